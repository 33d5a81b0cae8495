#include "fuzz/fuzz_levels.h"

#include <algorithm>

#include "tools/levelgen/levelgen.h"

namespace vosk::fuzz {

std::vector<std::uint8_t> SmallLevel(LevelVersion version, std::uint32_t seed, int pages) {
    gen::GenOptions o;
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
    for (auto* pages : {&level.pages, &level.miscPages}) {
        for (gen::TexturePage& page : *pages) std::fill(page.pixels.begin(), page.pixels.end(), 0x8000 | 0x1234);
    }
    return gen::Serialize(level);
}

}  // namespace vosk::fuzz
