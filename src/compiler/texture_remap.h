#pragma once
// Rewrites, in the new level already assembled in memory, the texture word of every room face
// from its source texture number to its new object texture number. Records keep their length
// and place, so every recorded position and size in the room block stays valid. Bit 15 of a
// texture word (face drawn from both sides) is kept.

#include <cstddef>
#include <cstdint>
#include <span>

#include "compiler/texture_ids.h"
#include "support/log.h"

namespace vosk {

// TR1 to TR3 rooms: `roomFacePos`[r] is the position of room r's 16-bit rectangle count; the
// rectangles (10 bytes, texture word at byte 8) follow it, then the 16-bit triangle count and
// the triangles (8 bytes, texture word at byte 6). Logs "Remapping TR2/3 texture IDs" and
// appends "========" to the new-number trace. Returns the position after the last face
// rewritten (or count read).
std::size_t RemapTr23TextureIds(std::span<std::uint8_t> level, std::span<const std::size_t> roomFacePos,
                                RoomTextureIds& ids, Reporter& log);

// TR5 rooms keep their face counts in the room header, so each room comes with its counts.
struct Tr5RoomFaces {
    std::size_t firstRectanglePos = 0;  // position of the first 12-byte rectangle record
    std::uint32_t numRectangles = 0;
    std::uint32_t numTriangles = 0;     // 10-byte records right after the rectangles
};

// TR5 rooms: rectangles (texture word at byte 8), then triangles (texture word at byte 6);
// the filler after an odd triangle count is not touched. Logs "Remapping TR5 texture IDs" and
// appends "========" to the new-number trace. Returns the position after the last face.
std::size_t RemapTr5TextureIds(std::span<std::uint8_t> level, std::span<const Tr5RoomFaces> rooms,
                               RoomTextureIds& ids, Reporter& log);

}  // namespace vosk
