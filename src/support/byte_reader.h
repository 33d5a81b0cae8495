#pragma once
// A bounds-checked little-endian reader over bytes held in memory. Every read checks what is
// left; every count is checked against the remaining bytes before a caller sizes anything.
// Errors name the file role, the current section and the absolute offset of the failure.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "support/errors.h"

namespace vosk {

class ByteReader {
public:
    // `origin` is the offset of data[0] within the named file or stream, so that sub-readers
    // report absolute positions.
    ByteReader(std::span<const std::uint8_t> data, std::string file, std::uint64_t origin = 0);

    std::size_t pos() const noexcept { return pos_; }
    std::uint64_t absolutePos() const noexcept { return origin_ + pos_; }
    std::size_t size() const noexcept { return data_.size(); }
    std::size_t remaining() const noexcept { return data_.size() - pos_; }
    bool atEnd() const noexcept { return pos_ == data_.size(); }
    const std::string& file() const noexcept { return file_; }
    const std::string& section() const noexcept { return section_; }
    std::span<const std::uint8_t> data() const noexcept { return data_; }

    // Names the section that following reads belong to (for error messages).
    void setSection(std::string section) { section_ = std::move(section); }

    std::uint8_t u8();
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::uint16_t u16();
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32();

    // A view of the next n bytes; the position moves past them.
    std::span<const std::uint8_t> bytes(std::uint64_t n);
    void skip(std::uint64_t n) { (void)bytes(n); }
    void seek(std::uint64_t pos);

    // Throws unless count records of recordSize bytes fit in what is left. Returns
    // count * recordSize, computed without overflow.
    std::uint64_t requireRecords(std::uint64_t count, std::uint64_t recordSize) const;

    // A reader over the next n bytes (a chunk, a room with a declared size); this reader
    // moves past them.
    ByteReader sub(std::uint64_t n, std::string section);

    ErrorPlace place() const { return {file_, section_, absolutePos()}; }
    // The place of position `pos` of this reader, for a fault raised after reading on.
    ErrorPlace placeAt(std::uint64_t pos) const { return {file_, section_, origin_ + pos}; }
    [[noreturn]] void fail(ErrorKind kind, const std::string& detail) const;

    // The details of the reader's own ReadPastEnd errors, for a reader that notes a fault and
    // leaves its caller to raise it: a read of `needed` bytes, a count of records.
    static std::string ShortReadText(std::uint64_t needed, std::uint64_t left);
    static std::string CountPastEndText(std::uint64_t count, std::uint64_t recordSize, std::uint64_t left);

private:
    void need(std::uint64_t n) const;

    std::span<const std::uint8_t> data_;
    std::string file_;
    std::string section_;
    std::uint64_t origin_;
    std::size_t pos_ = 0;
};

// Little-endian loads from raw memory, for code that patches or scans buffers.
inline std::uint16_t LoadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t LoadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace vosk
