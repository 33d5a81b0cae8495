// Generate: the parts in dependency order, each from its own random stream so that the size
// of one part does not shift the values of the others.

#include <stdexcept>

#include "formats/record_sizes.h"
#include "tools/levelgen/gen_parts.h"
#include "tools/levelgen/write_parts.h"

namespace vosk::gen {

using namespace detail;

namespace {

// Each part's stream is seeded from the seed shifted up 16 bits, the version shifted up 8 and the
// part number, all combined with XOR. Part numbers here run from 1 to 17, so they stay below the
// version's shift, and every (seed, version, part) triple gets its own stream.
Rng PartRng(std::uint32_t seed, LevelVersion v, std::uint64_t part) {
    return Rng((std::uint64_t{seed} << 16) ^ (static_cast<std::uint64_t>(v) << 8) ^ part);
}

}  // namespace

// Each part takes its stream by part number and not by its place in the call order. Calls can
// therefore be reordered for their dependencies without changing any part's values.
Level Generate(const GenOptions& o) {
    Level level;
    level.version = o.version;
    level.versionWord = VersionWord(o.version);
    level.tr5GameRoomLayout = o.tr5GameRoomLayout;
    // Only the two TR3 version words are accepted. Anything else throws std::invalid_argument
    // before any part is generated.
    if (o.version == LevelVersion::Tr3) {
        if (o.tr3Word != kVersionWordTr3a && o.tr3Word != kVersionWordTr3b)
            throw std::invalid_argument("levelgen: not a TR3 version word");
        level.versionWord = o.tr3Word;
    }
    level.compressionLevel = o.compressionLevel;
    auto part = [&](std::uint64_t n) { return PartRng(o.seed, o.version, n); };

    GenerateTextures(level, o, part(1));
    GenerateObjectTextures(level, o, part(2));
    GenerateSpriteTables(level, part(3));
    GenerateMeshes(level, o, part(4));
    GenerateAnimatedObjects(level, o, part(5));
    GenerateStaticMeshes(level, o, part(6));
    GenerateBoxes(level, o, part(7));
    GenerateSounds(level, o, part(9));
    GenerateRooms(level, o, part(10));
    // Floor data runs after the rooms, although its stream is part 8, because it walks the rooms'
    // sectors. It also lowers the floors and raises the ceilings of the sectors it slopes.
    GenerateFloorData(level, part(8));
    GenerateItems(level, o, part(11));
    GenerateCameras(level, o, part(12));
    GenerateAnimatedTextures(level, part(13));
    GenerateClassicTail(level, part(14));
    GenerateAnimatingObjects(level, o, part(16));
    // Part 17 is drawn only when editor floor data is asked for, so switching it on leaves every
    // other part's values as they were.
    if (o.editorFloorData) AddEditorFloorData(level, o.damagedFloorData, part(17));
    ApplyObjectSource(level, o);

    // The misc stream feeds the level-data lead first. TR5 then takes two more draws from it, for
    // the Lara and weather types.
    Rng misc = part(15);
    level.levelDataLead = static_cast<std::uint32_t>(misc.next());
    if (o.version == LevelVersion::Tr5) {
        level.laraType = static_cast<std::uint16_t>(misc.irange(0, 4));
        level.weatherType = static_cast<std::uint16_t>(misc.irange(0, 2));
    }
    return level;
}

std::vector<std::uint8_t> GenerateLevel(const GenOptions& options) { return Serialize(Generate(options)); }

std::string DefaultFileName(LevelVersion version, std::uint32_t seed) {
    return "sample" + std::to_string(seed) + UsualExtension(version);
}

// The mesh is written to a scratch writer, so the size is the serialiser's own byte count, filler
// included.
std::size_t MeshByteSize(const Mesh& mesh, LevelVersion version) {
    ByteWriter w;
    WriteMesh(w, mesh, version);
    return w.pos();
}

// Each pointer is the running sum of the sizes before it: meshes of 40 and 64 bytes give pointers
// 0 and 40.
void RecomputeMeshPointers(Level& level) {
    level.meshPointers.clear();
    std::uint32_t at = 0;
    for (const auto& m : level.meshes) {
        level.meshPointers.push_back(at);
        at += static_cast<std::uint32_t>(MeshByteSize(m, level.version));
    }
}

}  // namespace vosk::gen
