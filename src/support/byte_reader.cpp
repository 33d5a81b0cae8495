#include "support/byte_reader.h"

namespace vosk {

ByteReader::ByteReader(std::span<const std::uint8_t> data, std::string file, std::uint64_t origin)
    : data_(data), file_(std::move(file)), origin_(origin) {}

void ByteReader::fail(ErrorKind kind, const std::string& detail) const {
    throw LevelError(kind, detail, place());
}

std::string ByteReader::ShortReadText(std::uint64_t needed, std::uint64_t left) {
    return "needs " + std::to_string(needed) + " bytes, " + std::to_string(left) + " left";
}

std::string ByteReader::CountPastEndText(std::uint64_t count, std::uint64_t recordSize, std::uint64_t left) {
    return "count " + std::to_string(count) + " of " + std::to_string(recordSize) + "-byte records needs more than the " +
           std::to_string(left) + " bytes left";
}

void ByteReader::need(std::uint64_t n) const {
    if (n > remaining()) fail(ErrorKind::ReadPastEnd, ShortReadText(n, remaining()));
}

std::uint8_t ByteReader::u8() {
    need(1);
    return data_[pos_++];
}

std::uint16_t ByteReader::u16() {
    need(2);
    std::uint16_t v = LoadU16(data_.data() + pos_);
    pos_ += 2;
    return v;
}

std::uint32_t ByteReader::u32() {
    need(4);
    std::uint32_t v = LoadU32(data_.data() + pos_);
    pos_ += 4;
    return v;
}

float ByteReader::f32() {
    std::uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::span<const std::uint8_t> ByteReader::bytes(std::uint64_t n) {
    need(n);
    auto view = data_.subspan(pos_, static_cast<std::size_t>(n));
    pos_ += static_cast<std::size_t>(n);
    return view;
}

void ByteReader::seek(std::uint64_t pos) {
    if (pos > data_.size()) {
        fail(ErrorKind::ReadPastEnd, "seek to " + std::to_string(origin_ + pos) + " past the end (" +
                                         std::to_string(origin_ + data_.size()) + ")");
    }
    pos_ = static_cast<std::size_t>(pos);
}

std::uint64_t ByteReader::requireRecords(std::uint64_t count, std::uint64_t recordSize) const {
    if (recordSize != 0 && count > remaining() / recordSize) {
        fail(ErrorKind::ReadPastEnd, CountPastEndText(count, recordSize, remaining()));
    }
    return count * recordSize;
}

ByteReader ByteReader::sub(std::uint64_t n, std::string section) {
    std::uint64_t start = absolutePos();
    auto view = bytes(n);
    ByteReader r(view, file_, start);
    r.setSection(std::move(section));
    return r;
}

}  // namespace vosk
