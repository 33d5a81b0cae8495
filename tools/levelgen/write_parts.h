#pragma once
// Internal: the pieces of the serialiser, one per concern. Each appends one part of the level
// in the layout of level.version and records the places of the sections it wrote.

#include <cstddef>
#include <string_view>

#include "support/byte_writer.h"
#include "tools/levelgen/levelgen.h"

namespace vosk::gen::detail {

// Records section places into an optional map.
class Places {
public:
    Places(SectionMap* map, bool inGeometry) : map_(map), inGeometry_(inGeometry) {}
    void add(std::string_view name, std::size_t begin, std::size_t end) const {
        if (map_) map_->push_back({std::string(name), begin, end - begin, inGeometry_});
    }

private:
    SectionMap* map_;
    bool inGeometry_;
};

// Throws std::invalid_argument unless `bytes` holds whole records of `recordSize`.
std::size_t WholeRecords(std::size_t bytes, std::size_t recordSize, const char* section);

// Textures: TR1/TUB 8-bit pages; TR2/TR3 palettes and both page runs; TR4/TR5 page counts
// and the three chunks.
void WriteTexturesTr1(ByteWriter& out, const Level& level, const Places& places);
void WriteTexturesTr23(ByteWriter& out, const Level& level, const Places& places);
void WriteTexturesTr45(ByteWriter& out, const Level& level, const Places& places);
void WritePalette(ByteWriter& out, const Level& level, const Places& places);

// Room block, lead word and count included, in the layout of level.version.
void WriteRoomBlock(ByteWriter& out, const Level& level, const Places& places);
void WriteRoomClassic(ByteWriter& out, const Room& room, LevelVersion v);  // TR1-TR4
// gameLayout: the vertex section ends with the vertices, as in the game's own levels; otherwise
// two filler bytes follow them and the vertex data size counts them, as earlier compilers wrote.
void WriteRoomTr5(ByteWriter& out, const Room& room, bool gameLayout);

// Object block O1 to O11.
void WriteMesh(ByteWriter& out, const Mesh& mesh, LevelVersion v);
void WriteObjectBlock(ByteWriter& out, const Level& level, const Places& places);

// The sections after the object block, each on its own.
void WriteObjectTextures(ByteWriter& out, const Level& level, const Places& places);
void WriteSpriteMarker(ByteWriter& out, const Level& level, const Places& places);
void WriteSprites(ByteWriter& out, const Level& level, const Places& places);
void WriteCameras(ByteWriter& out, const Level& level, const Places& places);
void WriteFlybyCameras(ByteWriter& out, const Level& level, const Places& places);
void WriteSoundSources(ByteWriter& out, const Level& level, const Places& places);
void WriteBoxes(ByteWriter& out, const Level& level, const Places& places);  // boxes, overlaps, zones
void WriteAnimatedTextures(ByteWriter& out, const Level& level, const Places& places);
void WriteUvAndTextureMarker(ByteWriter& out, const Level& level, const Places& places);
void WriteItems(ByteWriter& out, const Level& level, const Places& places);
void WriteAiObjects(ByteWriter& out, const Level& level, const Places& places);
void WriteColourMap(ByteWriter& out, const Level& level, const Places& places);
void WriteCinematicFrames(ByteWriter& out, const Level& level, const Places& places);
void WriteDemoData(ByteWriter& out, const Level& level, const Places& places);
void WriteSoundMap(ByteWriter& out, const Level& level, const Places& places);
void WriteSoundDetails(ByteWriter& out, const Level& level, const Places& places);
void WriteSampleIndices(ByteWriter& out, const Level& level, const Places& places);

}  // namespace vosk::gen::detail
