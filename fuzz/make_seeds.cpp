// make_seeds FOLDER: writes the seed corpora of the fuzz targets, one folder per target, from
// levels made by the sample-level generator (no game data). The first byte of a level seed
// picks the level's name as the targets expect.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/convert/gui/settings_file.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_levels.h"
#include "support/log.h"
#include "wad/extraction.h"

namespace fs = std::filesystem;
using namespace vosk;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The name index (fuzz_common.h) of each version, and of each compiler target.
int NameIndex(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1: return 0;
        case LevelVersion::Tub: return 1;
        case LevelVersion::Tr2: return 2;
        case LevelVersion::Tr3: return 3;
        case LevelVersion::Tr4: return 4;
        case LevelVersion::Tr5: return 5;
    }
    return 0;
}

Bytes Prefixed(std::uint8_t first, const Bytes& rest) {
    Bytes b{first};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

void Seed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    fuzz::WriteFile(folder / name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    const LevelVersion all[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5};
    for (LevelVersion v : all) {
        const Bytes level = fuzz::SmallLevel(v, 3);
        const std::string name = std::string(VersionName(v)) + ".lvl";
        const Bytes prefixed = Prefixed(static_cast<std::uint8_t>(NameIndex(v)), level);
        Seed(out / "walker", name, prefixed);
        Seed(out / "extractor", name, prefixed);
        Seed(out / "level_scene", name, prefixed);
        Seed(out / "object_preview", name, prefixed);
        if (v < LevelVersion::Tr4) {
            // Without pages the older layouts are a few kilobytes: many more runs per second.
            const Bytes small = Prefixed(static_cast<std::uint8_t>(NameIndex(v)), fuzz::SmallLevel(v, 7, 0));
            Seed(out / "walker", "small" + name, small);
            Seed(out / "extractor", "small" + name, small);
            Seed(out / "level_scene", "small" + name, small);
            Seed(out / "object_preview", "small" + name, small);
        }
        if (v >= LevelVersion::Tr4) {
            // Built as with TRNG: a longer sound map, and for TR4 the TRNG block at the end.
            const Bytes trng = Prefixed(static_cast<std::uint8_t>(NameIndex(v)), fuzz::SmallTrngLevel(v, 3));
            for (const char* target : {"walker", "extractor", "level_scene", "object_preview"})
                Seed(out / target, "trng" + name, trng);
        }
        if (v == LevelVersion::Tr4) {
            // The geometry stream of a level built as with TRNG: its sound map is in the stream.
            const Bytes trngGeometry = fuzz::SmallTr4Parts(fuzz::kTr4Seed, true).geometry;
            Seed(out / "walker", "trnggeometry" + name, Prefixed(128, trngGeometry));
            Seed(out / "object_preview", "trnggeometry" + name, Prefixed(128, trngGeometry));
            Seed(out / "tr4_reader", "trng" + name, trngGeometry);
            Seed(out / "tr4_reader", name, fuzz::SmallTr4Parts(fuzz::kTr4Seed).geometry);
            // From 128 on the first byte asks for the geometry stream packed into a TR4 level.
            Seed(out / "object_preview", "geometry" + name, Prefixed(128, fuzz::SmallTr4Parts(fuzz::kTr4Seed).geometry));
        }
    }
    for (int t = 0; t < fuzz::kTargetCount; ++t) {
        const std::string name = std::string(VersionName(fuzz::kTargets[t])) + ".lvl";
        Seed(out / "compiler_base", name, Prefixed(static_cast<std::uint8_t>(t), fuzz::SmallLevel(fuzz::kTargets[t], 4)));
        if (fuzz::kTargets[t] == LevelVersion::Tr5) {
            Seed(out / "compiler_base", "trng" + name,
                 Prefixed(static_cast<std::uint8_t>(t), fuzz::SmallTrngLevel(fuzz::kTargets[t], 4)));
        }
        if (fuzz::kTargets[t] < LevelVersion::Tr4) {
            Seed(out / "compiler_base", "small" + name,
                 Prefixed(static_cast<std::uint8_t>(t), fuzz::SmallLevel(fuzz::kTargets[t], 8, 0)));
        }
        Seed(out / "compiler_source", name, Prefixed(static_cast<std::uint8_t>(t), fuzz::SmallTr4Parts(fuzz::kTr4Seed).geometry));
    }

    // Object sets: the extractor's own output for a TR4 and a TR2 level.
    const fs::path scratch = fuzz::ScratchFolder();
    for (LevelVersion v : {LevelVersion::Tr4, LevelVersion::Tr2}) {
        const fs::path level = scratch / ("level" + std::string(UsualExtension(v)));
        fuzz::WriteFile(level, fuzz::SmallLevel(v, 6));
        fuzz::WriteExtractorData(scratch);
        Log quiet;
        Extraction x(scratch, "", quiet);
        const fs::path wad = scratch / "set.wad";
        if (!x.Open(level.string()) || !x.Save(wad.string())) {
            std::fprintf(stderr, "make_seeds: the %s object set was not written\n", VersionName(v));
            return 1;
        }
        fs::create_directories(out / "wad_reader");
        fs::copy_file(wad, out / "wad_reader" / (std::string(VersionName(v)) + ".wad"),
                      fs::copy_options::overwrite_existing);
    }

    // Settings files with no, one and three listed levels.
    for (std::size_t n : {0u, 1u, 3u}) {
        gui::Settings s;
        for (std::size_t i = 0; i < n; ++i) gui::AddLevel(s, "level " + std::to_string(i));
        Seed(out / "settings", "levels" + std::to_string(n) + ".dat", gui::EncodeSettings(s));
    }
    return 0;
}
