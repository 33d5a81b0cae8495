/*
 * Records the sections of one byte stream into the shared LevelMap. start() notes the section's
 * name and starting offset and sets the reader's section; finish() measures from that offset to
 * the reader's position and adds a SectionInfo, so every finish() must follow its own start().
 * counted, uncounted, fixed and marker each wrap one start-read-finish cycle. Warnings collect in
 * the map's warnings, and Damaged throws a LevelError that carries the reader's file and section
 * with the given offset.
 */
#include "formats/walk_stream.h"

namespace vosk::walk {

void StreamWalker::start(std::string_view name) {
    reached(name);
    name_ = std::string(name);
    start_ = in_.absolutePos();
    in_.setSection(name_);
}

void StreamWalker::reached(std::string_view point) {
    if (options_.onSection) options_.onSection(point, map_);
}

SectionInfo& StreamWalker::finish(std::uint64_t count, std::uint32_t countBytes) {
    SectionInfo s;
    s.name = name_;
    s.stream = stream_;
    s.offset = start_;
    s.count = count;
    s.size = in_.absolutePos() - start_;
    s.countBytes = countBytes;
    map_.sections.push_back(std::move(s));
    // The throw comes after the push, so the requested last section is still in the map.
    if (!options_.lastSection.empty() && name_ == options_.lastSection) throw WalkEnded{};
    return map_.sections.back();
}

std::uint64_t StreamWalker::counted(std::string_view name, std::uint32_t countBytes, std::uint64_t recordSize) {
    start(name);
    // Any width other than 2 reads a 32-bit count.
    std::uint64_t count = countBytes == 2 ? in_.u16() : in_.u32();
    // requireRecords checks that the records fit before any bytes are skipped.
    in_.skip(in_.requireRecords(count, recordSize));
    finish(count, countBytes);
    return count;
}

void StreamWalker::uncounted(std::string_view name, std::uint64_t count, std::uint64_t recordSize) {
    start(name);
    in_.skip(in_.requireRecords(count, recordSize));
    finish(count, 0);
}

void StreamWalker::fixed(std::string_view name, std::uint64_t size, std::uint64_t count) {
    start(name);
    in_.skip(size);
    finish(count, 0);
}

void StreamWalker::marker(std::string_view name, std::string_view letters, std::uint32_t length) {
    start(name);
    std::uint64_t at = in_.absolutePos();
    auto got = in_.bytes(length);
    // Only the first letters.size() bytes are compared, so length must be at least as long as
    // letters. Lenient walks accept any bytes here.
    if (!options_.lenient && !std::equal(letters.begin(), letters.end(), got.begin())) {
        std::string seen;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            char c = static_cast<char>(got[i]);
            // Bytes outside printable ASCII are shown as '?' in the error text.
            seen += (c >= 0x20 && c < 0x7F) ? c : '?';
        }
        Damaged(in_, at, "marker \"" + std::string(letters) + "\" not found (read \"" + seen + "\")");
    }
    finish(0, 0);
}

void StreamWalker::warnIfLeftOver() {
    // A stream that ends exactly after its last section gives no warning.
    if (in_.remaining() == 0) return;
    warn(std::to_string(in_.remaining()) + " bytes left over after the last section (" + at(in_.absolutePos()) +
         ")");
}

void StreamWalker::warn(const std::string& text) { map_.warnings.push_back(text); }

std::string StreamWalker::at(std::uint64_t offset) const {
    return in_.file() + " at offset " + std::to_string(offset);
}

void Damaged(const ByteReader& in, std::uint64_t offset, const std::string& detail) {
    throw LevelError(ErrorKind::DamagedData, detail, {in.file(), in.section(), offset});
}

}  // namespace vosk::walk
