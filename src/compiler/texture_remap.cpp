#include "compiler/texture_remap.h"

#include <string>

#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "support/errors.h"

namespace vosk {
namespace {

constexpr const char* kFile = "new level";
constexpr const char* kSection = "rooms";

ErrorPlace At(std::uint64_t offset) { return ErrorPlace{kFile, kSection, offset}; }

// Throws unless `count` records of `size` bytes starting at `at` lie inside the level.
void RequireInside(std::span<const std::uint8_t> level, std::uint64_t at, std::uint64_t count, std::uint64_t size,
                   const char* what) {
    const std::uint64_t len = count * size;  // counts are at most 32 bits, sizes 12: no overflow
    if (at > level.size() || len > level.size() - at) {
        throw LevelError(ErrorKind::ReadPastEnd,
                         std::string(what) + ": " + std::to_string(count) + " records of " + std::to_string(size) +
                             " bytes do not fit in the " + std::to_string(level.size()) + " bytes written",
                         At(at));
    }
}

// Rewrites the texture word at `wordOffset` of each of `count` records, keeping bit 15.
std::size_t RemapFaces(std::span<std::uint8_t> level, std::size_t at, std::uint64_t count, std::size_t recordSize,
                       std::size_t wordOffset, const RoomTextureIds& ids, const char* what) {
    RequireInside(level, at, count, recordSize, what);
    for (std::uint64_t k = 0; k < count; ++k, at += recordSize) {
        std::uint8_t* word = level.data() + at + wordOffset;
        const std::uint16_t old = LoadU16(word);
        const std::uint16_t doubleSided = old & 0x8000u;
        const auto number = static_cast<std::int16_t>(old & 0x7FFFu);
        const std::uint16_t fresh = NewTextureWord(ids, number, what, At(at + wordOffset));
        StoreU16(word, static_cast<std::uint16_t>(fresh | doubleSided));
    }
    return at;
}

std::uint16_t ReadCount(std::span<const std::uint8_t> level, std::size_t at, const char* what) {
    RequireInside(level, at, 1, 2, what);
    return LoadU16(level.data() + at);
}

}  // namespace

std::size_t RemapTr23TextureIds(std::span<std::uint8_t> level, std::span<const std::size_t> roomFacePos,
                                RoomTextureIds& ids, Reporter& log) {
    ids.newIdTrace.emplace_back("========");
    log.WriteLog("Remapping TR2/3 texture IDs");
    std::size_t at = 0;
    for (std::size_t pos : roomFacePos) {
        at = pos;
        const std::uint16_t rectangles = ReadCount(level, at, "rectangle count");
        at = RemapFaces(level, at + 2, rectangles, 10, 8, ids, "rectangles");
        const std::uint16_t triangles = ReadCount(level, at, "triangle count");
        at = RemapFaces(level, at + 2, triangles, 8, 6, ids, "triangles");
    }
    return at;
}

std::size_t RemapTr5TextureIds(std::span<std::uint8_t> level, std::span<const Tr5RoomFaces> rooms,
                               RoomTextureIds& ids, Reporter& log) {
    ids.newIdTrace.emplace_back("========");
    log.WriteLog("Remapping TR5 texture IDs");
    std::size_t at = 0;
    for (const Tr5RoomFaces& room : rooms) {
        at = room.firstRectanglePos;
        at = RemapFaces(level, at, room.numRectangles, 12, 8, ids, "rectangles");
        at = RemapFaces(level, at, room.numTriangles, 10, 6, ids, "triangles");
    }
    return at;
}

}  // namespace vosk
