// The container of each version: which sections follow each other, in file order.

#include <stdexcept>

#include "formats/record_sizes.h"
#include "formats/section_names.h"
#include "support/zlib_chunk.h"
#include "tools/levelgen/write_common.h"
#include "tools/levelgen/write_parts.h"

namespace vosk::gen {

using namespace detail;

namespace {

void WriteVersionWord(ByteWriter& out, const Level& level, const Places& places) {
    out.u32(level.versionWord);
    places.add(section::kVersionWord, 0, 4);
}

void WriteSampleBlock(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.bytes(level.samples);
    places.add(section::kSampleBlock, at, out.pos());
}

// TR1, Unfinished Business, TR2 and TR3 share one order; they differ in the texture sections,
// where the object textures and the second palette stand.
void SerializeClassic(ByteWriter& out, const Level& level, const Places& places) {
    const LevelVersion v = level.version;
    if (sizes::IsTr1Family(v))
        WriteTexturesTr1(out, level, places);
    else
        WriteTexturesTr23(out, level, places);
    WriteRoomBlock(out, level, places);
    WriteObjectBlock(out, level, places);
    if (v != LevelVersion::Tr3) WriteObjectTextures(out, level, places);
    WriteSprites(out, level, places);
    if (v == LevelVersion::Tub) WritePalette(out, level, places);
    WriteCameras(out, level, places);
    WriteSoundSources(out, level, places);
    WriteBoxes(out, level, places);
    WriteAnimatedTextures(out, level, places);
    if (v == LevelVersion::Tr3) WriteObjectTextures(out, level, places);
    WriteItems(out, level, places);
    WriteColourMap(out, level, places);
    if (v == LevelVersion::Tr1) WritePalette(out, level, places);
    WriteCinematicFrames(out, level, places);
    WriteDemoData(out, level, places);
    WriteSoundMap(out, level, places);
    WriteSoundDetails(out, level, places);
    WriteSampleBlock(out, level, places);
}

// TR4 geometry stream and TR5 level data share everything after the room block.
void WriteLevelData(ByteWriter& out, const Level& level, const Places& places) {
    WriteRoomBlock(out, level, places);
    WriteObjectBlock(out, level, places);
    WriteSpriteMarker(out, level, places);
    WriteSprites(out, level, places);
    WriteCameras(out, level, places);
    WriteFlybyCameras(out, level, places);
    WriteSoundSources(out, level, places);
    WriteBoxes(out, level, places);
    WriteAnimatedTextures(out, level, places);
    WriteUvAndTextureMarker(out, level, places);
    WriteObjectTextures(out, level, places);
    WriteItems(out, level, places);
    WriteAiObjects(out, level, places);
    WriteDemoData(out, level, places);
    WriteSoundMap(out, level, places);
    WriteSoundDetails(out, level, places);
    WriteSampleIndices(out, level, places);
}

void SerializeTr4(ByteWriter& out, const Level& level, const Places& places, SectionMap* map) {
    WriteTexturesTr45(out, level, places);
    std::size_t at = out.pos();
    // The chunk's own place goes before the places of the sections inside it.
    const std::size_t slot = map ? map->size() : 0;
    WriteChunk(out, SerializeGeometry(level, map), level.compressionLevel);
    if (map) map->insert(map->begin() + static_cast<std::ptrdiff_t>(slot),
                         SectionPlace{std::string(section::kGeometryChunk), at, out.pos() - at, false});
    at = out.pos();
    out.u32(level.sampleCount);
    out.bytes(level.samples);
    places.add(section::kSamples, at, out.pos());
    if (!level.trngData.empty()) {
        at = out.pos();
        out.bytes(level.trngData);
        places.add(section::kTrngData, at, out.pos());
    }
}

void SerializeTr5(ByteWriter& out, const Level& level, const Places& places) {
    WriteTexturesTr45(out, level, places);
    const std::size_t header = out.pos();
    out.u16(level.laraType);
    out.u16(level.weatherType);
    out.bytes(level.tr5Filler);
    out.u32(0);  // the two level data size words, known at the end
    out.u32(0);
    places.add(section::kTr5Header, header, out.pos());
    const std::size_t dataStart = out.pos();
    WriteLevelData(out, level, places);
    // The size counts from the byte after the second size word up to the sample block.
    const auto size = static_cast<std::uint32_t>(out.pos() - dataStart);
    out.patchU32(header + sizes::kTr5HeaderFlags, size);
    out.patchU32(header + sizes::kTr5HeaderFlags + 4, size);
    WriteSampleBlock(out, level, places);
}

}  // namespace

std::vector<std::uint8_t> SerializeGeometry(const Level& level, SectionMap* map) {
    if (level.version != LevelVersion::Tr4) throw std::invalid_argument("levelgen: only TR4 levels have a geometry stream");
    ByteWriter out;
    WriteLevelData(out, level, Places(map, true));
    return out.take();
}

std::vector<std::uint8_t> Serialize(const Level& level, SectionMap* map) {
    ByteWriter out;
    const Places places(map, false);
    WriteVersionWord(out, level, places);
    switch (level.version) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub:
        case LevelVersion::Tr2:
        case LevelVersion::Tr3: SerializeClassic(out, level, places); break;
        case LevelVersion::Tr4: SerializeTr4(out, level, places, map); break;
        case LevelVersion::Tr5: SerializeTr5(out, level, places); break;
    }
    return out.take();
}

}  // namespace vosk::gen
