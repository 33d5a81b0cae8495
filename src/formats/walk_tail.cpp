// The sections after the object block, per version: textures of objects and sprites, cameras,
// sounds, path-finding data, items and what follows them.

#include <algorithm>
#include <optional>
#include <span>

#include "formats/level_end.h"
#include "formats/record_sizes.h"
#include "formats/sound_map_length.h"
#include "formats/walk_parts.h"

namespace vosk::walk {

namespace {

// Boxes, overlaps and zones: the zones have no count of their own, one record per box.
void WalkBoxesToZones(StreamWalker& w) {
    const LevelVersion v = w.version();
    // The zones have no count of their own, so the box count that `counted` returns here is reused
    // below as the zone record count. Boxes, overlaps and zones must be walked in this order, and
    // a wrong box count shifts every section after the zones.
    std::uint64_t boxes = w.counted(section::kBoxes, 4, sizes::Box(v));
    w.counted(section::kOverlaps, 4, sizes::kOverlap);
    w.uncounted(section::kZones, boxes, sizes::Zone(v));
}

}  // namespace

// Any bytes between the reader and `samplesAt` are skipped first; a `samplesAt` at or behind the
// current position leaves the reader where it is. `finish` gets 4 for TR4 and 0 for every other
// version.
void WalkSampleSection(StreamWalker& w, std::string_view name, std::uint64_t samplesAt) {
    w.start(name);
    if (samplesAt > w.in().absolutePos()) w.in().skip(samplesAt - w.in().absolutePos());
    const std::uint64_t samples = WalkSamples(w.in(), w.version());
    w.finish(samples, w.version() == LevelVersion::Tr4 ? 4 : 0);
}

// The sound map's length is not fixed, so `SoundMapEntries` finds it from the bytes that follow.
// The search is limited to the bytes before `dataEnd`, clamped to what the reader still holds. For
// example, at 1000 with `dataEnd` 1600 and 500 bytes left, `end` is min(600, 500) = 500. A
// `dataEnd` at or behind the reader gives 0.
void WalkSoundMap(StreamWalker& w, std::uint64_t dataEnd) {
    w.start(section::kSoundMap);
    ByteReader& in = w.in();
    const std::span<const std::uint8_t> tail = in.data().subspan(in.pos());
    const std::uint64_t at = in.absolutePos();
    const std::uint64_t end = dataEnd > at ? std::min<std::uint64_t>(dataEnd - at, tail.size()) : 0;
    const std::optional<std::uint64_t> entries = SoundMapEntries(tail, end, w.version());
    if (!entries) {
        // The message names the game's usual entry count, which is half the fixed sound map size
        // because each entry is two bytes.
        Damaged(in, at,
                "the sound map has no length that fits: it goes on past the game's " +
                    std::to_string(sizes::SoundMap(w.version()) / 2) +
                    " entries, but the sound details and sample indices after its entries do not end where the "
                    "level data ends");
    }
    // Each entry is a two-byte word, so 10 entries take 20 bytes.
    in.skip(*entries * 2);
    w.finish(*entries, 0);
}

// The common end of TR1 to TR3 levels: optional cinematic frames, demo data with a two-byte count,
// and a sound map of fixed size whose reported count is half its bytes. Then come the sound
// details, the samples, and a warning for any bytes left after them.
void WalkClassicEnd(StreamWalker& w, ClassicEndFrom from) {
    if (from == ClassicEndFrom::CinematicFrames) w.counted(section::kCinematicFrames, 2, sizes::kCinematicFrame);
    w.counted(section::kDemoData, 2, 1);
    w.fixed(section::kSoundMap, sizes::SoundMap(w.version()), sizes::SoundMap(w.version()) / 2);
    w.counted(section::kSoundDetails, 4, sizes::kSoundDetail);
    WalkSampleSection(w, section::kSampleBlock);
    w.warnIfLeftOver();
}

// TR1 and Unfinished Business differ only in where the palette lies. Unfinished Business has it
// after the sprite sequences, and TR1 has it after the colour map.
void WalkTailTr1(StreamWalker& w) {
    const LevelVersion v = w.version();
    w.counted(section::kObjectTextures, 4, sizes::ObjectTexture(v));
    w.counted(section::kSpriteTextures, 4, sizes::kSpriteTexture);
    w.counted(section::kSpriteSequences, 4, sizes::kSpriteSequence);
    if (v == LevelVersion::Tub) w.fixed(section::kPalette, sizes::kPalette);
    w.counted(section::kCameras, 4, sizes::kCamera);
    w.counted(section::kSoundSources, 4, sizes::kSoundSource);
    WalkBoxesToZones(w);
    w.counted(section::kAnimatedTextures, 4, 2);
    w.counted(section::kItems, 4, sizes::Item(v));
    w.fixed(section::kColourMap, sizes::kColourMap);
    if (v == LevelVersion::Tr1) w.fixed(section::kPalette, sizes::kPalette);
    WalkClassicEnd(w, ClassicEndFrom::CinematicFrames);
}

// The two versions share every section but differ in where the object textures sit: TR2 has them
// before the sprite textures, and TR3 has them after the animated textures.
void WalkTailTr23(StreamWalker& w) {
    const LevelVersion v = w.version();
    if (v == LevelVersion::Tr2) w.counted(section::kObjectTextures, 4, sizes::ObjectTexture(v));
    w.counted(section::kSpriteTextures, 4, sizes::kSpriteTexture);
    w.counted(section::kSpriteSequences, 4, sizes::kSpriteSequence);
    w.counted(section::kCameras, 4, sizes::kCamera);
    w.counted(section::kSoundSources, 4, sizes::kSoundSource);
    WalkBoxesToZones(w);
    w.counted(section::kAnimatedTextures, 4, 2);
    if (v == LevelVersion::Tr3) w.counted(section::kObjectTextures, 4, sizes::ObjectTexture(v));
    w.counted(section::kItems, 4, sizes::Item(v));
    w.fixed(section::kColourMap, sizes::kColourMap);
    WalkClassicEnd(w, ClassicEndFrom::CinematicFrames);
}

// Besides what TR1 to TR3 hold, TR4 and TR5 add "SPR" and "TEX" markers of a version-dependent
// length, flyby cameras, a one-byte field after the animated textures, and AI objects. The tail
// ends with the sample indices rather than the samples. The sound map's length is found by
// searching up to `dataEnd`.
void WalkTailTr45(StreamWalker& w, std::uint64_t dataEnd) {
    const LevelVersion v = w.version();
    const std::uint32_t markerLength = sizes::MarkerLength(v);
    w.marker(section::kSpriteMarker, "SPR", markerLength);
    w.counted(section::kSpriteTextures, 4, sizes::kSpriteTexture);
    w.counted(section::kSpriteSequences, 4, sizes::kSpriteSequence);
    w.counted(section::kCameras, 4, sizes::kCamera);
    w.counted(section::kFlybyCameras, 4, sizes::kFlybyCamera);
    w.counted(section::kSoundSources, 4, sizes::kSoundSource);
    WalkBoxesToZones(w);
    w.counted(section::kAnimatedTextures, 4, 2);
    w.fixed(section::kAnimatedTextureUv, 1);
    w.marker(section::kTextureMarker, "TEX", markerLength);
    w.counted(section::kObjectTextures, 4, sizes::ObjectTexture(v));
    w.counted(section::kItems, 4, sizes::Item(v));
    w.counted(section::kAiObjects, 4, sizes::kAiObject);
    w.counted(section::kDemoData, 2, 1);
    WalkSoundMap(w, dataEnd);
    w.counted(section::kSoundDetails, 4, sizes::kSoundDetail);
    w.counted(section::kSampleIndices, 4, sizes::kSampleIndex);
}

}  // namespace vosk::walk
