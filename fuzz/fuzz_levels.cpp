#include "fuzz/fuzz_levels.h"

#include <algorithm>

#include "formats/section_names.h"
#include "support/byte_writer.h"
#include "support/zlib_chunk.h"
#include "tools/levelgen/levelgen.h"

namespace vosk::fuzz {

namespace {

// Longer than the game's sound maps, and a TRNG block of a few tens of bytes.
constexpr int kTrngSoundMap = 1024;
constexpr int kTrngDataBytes = 64;

gen::Level SmallGenerated(LevelVersion version, std::uint32_t seed, int pages, bool trng = false) {
    gen::GenOptions o;
    if (trng) {
        o.soundMapEntries = kTrngSoundMap;
        if (version == LevelVersion::Tr4) o.trngDataBytes = kTrngDataBytes;
    }
    o.version = version;
    o.seed = seed;
    o.rooms = 2;
    o.pages = pages;
    o.items = 4;
    o.objectTextures = 8;
    o.meshes = 4;
    o.moveables = 2;
    o.staticMeshes = 1;
    o.flybyCameras = 3;
    o.boxes = 2;
    o.samples = 2;
    gen::Level level = gen::Generate(o);
    // One colour per page: the packed texture chunks of TR4 and TR5 shrink to a few hundred
    // bytes, so the fuzzer's inputs stay small.
    for (auto* list : {&level.pages, &level.miscPages}) {
        for (gen::TexturePage& page : *list) std::fill(page.pixels.begin(), page.pixels.end(), 0x8000 | 0x1234);
    }
    return level;
}

}  // namespace

std::vector<std::uint8_t> SmallLevel(LevelVersion version, std::uint32_t seed, int pages) {
    return gen::Serialize(SmallGenerated(version, seed, pages));
}

std::vector<std::uint8_t> SmallTrngLevel(LevelVersion version, std::uint32_t seed) {
    return gen::Serialize(SmallGenerated(version, seed, 1, true));
}

Tr4Parts SmallTr4Parts(std::uint32_t seed, bool trng) {
    const gen::Level level = SmallGenerated(LevelVersion::Tr4, seed, 1, trng);
    gen::SectionMap places;
    const std::vector<std::uint8_t> bytes = gen::Serialize(level, &places);
    Tr4Parts parts;
    parts.geometry = gen::SerializeGeometry(level);
    for (const gen::SectionPlace& p : places) {
        if (p.name != section::kGeometryChunk) continue;
        parts.before.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(p.offset));
        parts.after.assign(bytes.begin() + static_cast<std::ptrdiff_t>(p.offset + p.size), bytes.end());
    }
    return parts;
}

std::vector<std::uint8_t> PackTr4(const Tr4Parts& around, std::span<const std::uint8_t> geometry) {
    ByteWriter out;
    out.bytes(around.before);
    WriteChunk(out, geometry, 1);
    out.bytes(around.after);
    return out.take();
}

}  // namespace vosk::fuzz
