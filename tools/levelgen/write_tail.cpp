// The sections from the animated textures to the sample indices.

#include "formats/record_sizes.h"
#include "formats/section_names.h"
#include "tools/levelgen/write_common.h"
#include "tools/levelgen/write_parts.h"

namespace vosk::gen::detail {

void WriteAnimatedTextures(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.u32(Count32(level.animatedTextures.size()));
    for (auto w : level.animatedTextures) out.u16(w);
    places.add(section::kAnimatedTextures, at, out.pos());
}

void WriteUvAndTextureMarker(ByteWriter& out, const Level& level, const Places& places) {
    std::size_t at = out.pos();
    out.u8(level.animatedTextureUv);
    places.add(section::kAnimatedTextureUv, at, out.pos());
    at = out.pos();
    out.text("TEX");
    if (level.version == LevelVersion::Tr5) out.u8(level.textureMarkerByte);
    places.add(section::kTextureMarker, at, out.pos());
}

void WriteItems(ByteWriter& out, const Level& level, const Places& places) {
    const bool tr1 = sizes::IsTr1Family(level.version);
    const std::size_t at = out.pos();
    out.u32(Count32(level.items.size()));
    for (const auto& it : level.items) {
        out.i16(it.objectId);
        out.i16(it.room);
        out.i32(it.x);
        out.i32(it.y);
        out.i32(it.z);
        out.i16(it.angle);
        out.i16(it.intensity1);
        if (!tr1) out.i16(it.intensity2);  // TR1 items have one intensity word
        out.u16(it.flags);
    }
    places.add(section::kItems, at, out.pos());
}

void WriteAiObjects(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.u32(Count32(WholeRecords(level.aiObjects.size(), sizes::kAiObject, "AI objects")));
    out.bytes(level.aiObjects);
    places.add(section::kAiObjects, at, out.pos());
}

void WriteColourMap(ByteWriter& out, const Level& level, const Places& places) {
    if (level.colourMap.size() != sizes::kColourMap) throw std::invalid_argument("levelgen: wrong size of the colour map");
    const std::size_t at = out.pos();
    out.bytes(level.colourMap);
    places.add(section::kColourMap, at, out.pos());
}

void WriteCinematicFrames(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.u16(Count16(WholeRecords(level.cinematicFrames.size(), sizes::kCinematicFrame, "cinematic frames"),
                    "cinematic frames"));
    out.bytes(level.cinematicFrames);
    places.add(section::kCinematicFrames, at, out.pos());
}

void WriteDemoData(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.u16(Count16(level.demoData.size(), "demo data bytes"));
    out.bytes(level.demoData);
    places.add(section::kDemoData, at, out.pos());
}

void WriteSoundMap(ByteWriter& out, const Level& level, const Places& places) {
    const bool anyLength = level.version == LevelVersion::Tr4 || level.version == LevelVersion::Tr5;
    if (anyLength ? level.soundMap.empty() : level.soundMap.size() * 2 != sizes::SoundMap(level.version))
        throw std::invalid_argument("levelgen: wrong number of sound map entries for the version");
    const std::size_t at = out.pos();
    for (auto e : level.soundMap) out.i16(e);
    places.add(section::kSoundMap, at, out.pos());
}

void WriteSoundDetails(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.u32(Count32(WholeRecords(level.soundDetails.size(), sizes::kSoundDetail, "sound details")));
    out.bytes(level.soundDetails);
    places.add(section::kSoundDetails, at, out.pos());
}

void WriteSampleIndices(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.u32(Count32(level.sampleIndices.size()));
    for (auto i : level.sampleIndices) out.u32(i);
    places.add(section::kSampleIndices, at, out.pos());
}

}  // namespace vosk::gen::detail
