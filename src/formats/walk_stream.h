#pragma once
// Internal to the section walker: records sections as a walk passes over one byte stream (the
// level file or the TR4 geometry stream), so that each part of the walk only says what it
// reads.

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/level_map.h"
#include "support/byte_reader.h"

namespace vosk::walk {

class StreamWalker {
public:
    StreamWalker(ByteReader& in, Stream stream, LevelMap& map, const WalkOptions& options = {})
        : in_(in), stream_(stream), map_(map), options_(options) {}

    ByteReader& in() { return in_; }
    LevelMap& map() { return map_; }
    Stream stream() const { return stream_; }
    LevelVersion version() const { return map_.version; }
    const WalkOptions& options() const { return options_; }

    // Starts a section: reads from here on are blamed on it. Tells the options' onSection.
    void start(std::string_view name);
    // Tells the options' onSection that the walk has reached `point` (not a section).
    void reached(std::string_view point);
    // Records the section begun by start(), from its first byte to the reader's position.
    // Ends the walk (WalkEnded) when it is the options' last section.
    SectionInfo& finish(std::uint64_t count, std::uint32_t countBytes);

    // A count field (u16 or u32, `countBytes` wide), then that many records.
    std::uint64_t counted(std::string_view name, std::uint32_t countBytes, std::uint64_t recordSize);
    // Records without a count field of their own (zones, 16-bit pages); `count` is reported.
    void uncounted(std::string_view name, std::uint64_t count, std::uint64_t recordSize);
    // A block of fixed size; `count` is reported (the entries of a sound map).
    void fixed(std::string_view name, std::uint64_t size, std::uint64_t count = 0);
    // A marker of `length` bytes whose first letters must be `letters` (unless lenient).
    void marker(std::string_view name, std::string_view letters, std::uint32_t length);

    // Reports left-over bytes after the last section of the stream as a warning.
    void warnIfLeftOver();
    void warn(const std::string& text);
    // "<file> at offset N": where a warning points.
    std::string at(std::uint64_t offset) const;

private:
    ByteReader& in_;
    Stream stream_;
    LevelMap& map_;
    WalkOptions options_;
    std::string name_;
    std::uint64_t start_ = 0;
};

// Thrown by finish() after the options' last section; the walk that set it catches it.
struct WalkEnded {};

// Raised on a value that contradicts the layout (a lost marker, an inconsistent TR5 room).
[[noreturn]] void Damaged(const ByteReader& in, std::uint64_t offset, const std::string& detail);

}  // namespace vosk::walk
