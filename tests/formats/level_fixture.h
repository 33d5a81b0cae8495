#pragma once
// Small hand-made levels of every version for the section walker's tests. The layout is
// written out here with literal record sizes, independently of the walker's size table, and
// every section's place is noted so the walk can be compared with what was written.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/level_map.h"

namespace vosk::fixture {

struct Mark {
    std::string name;
    Stream stream = Stream::File;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    std::uint64_t end() const { return offset + size; }
};

// What the fixture's single room holds (TR1-TR4 layouts; TR5 adds fog bulbs).
struct RoomCounts {
    std::uint16_t vertices = 3, rectangles = 1, triangles = 3, sprites = 1, portals = 1;
    std::uint16_t zSectors = 2, xSectors = 3, lights = 2, fogBulbs = 1, staticMeshes = 1;
};

struct Options {
    std::uint32_t tr3Word = kVersionWordTr3b;
    RoomCounts room;
    int geometryLeftOver = 0;   // TR4: bytes appended to the geometry stream
    int levelDataPadding = 0;   // TR5: bytes between the sample indices and the sample block
};

struct Level {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> geometry;  // TR4: the geometry stream before packing
    std::vector<Mark> marks;             // in walk order
    std::string path;                    // a file name with the version's usual extension
    std::uint64_t roomOffset = 0;        // first byte of room 0 in its stream
    std::uint64_t meshSize[2] = {0, 0};  // the two meshes' sizes
    const Mark& mark(std::string_view name) const;
};

Level Build(LevelVersion v, const Options& options = {});

// TR4: the file around a (possibly changed) geometry stream, packed anew.
std::vector<std::uint8_t> PackTr4(const std::vector<std::uint8_t>& geometry);

// The bytes of the fixture's two meshes in the layout of v (first with normals, second with
// shade words), as written into the mesh data.
std::vector<std::uint8_t> MeshBytes(LevelVersion v, std::uint64_t* size0 = nullptr, std::uint64_t* size1 = nullptr);

}  // namespace vosk::fixture
