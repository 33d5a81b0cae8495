// Cross-check with the section walker: every generated level is walked from its first byte to
// its last, and the walk finds exactly the sections, places and rooms the generator wrote.

#include <gtest/gtest.h>

#include "formats/level_map.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;
using vosk::gen::GenOptions;

namespace {

// One generated level per case; rooms of 0 drives the readers' error paths, and pages is passed to
// the generator unchanged.
struct Case {
    LevelVersion version;
    std::uint32_t seed;
    int rooms;
    int pages;
};

constexpr Case kCases[] = {
    {LevelVersion::Tr1, 1, 3, 2}, {LevelVersion::Tr1, 9, 7, 1}, {LevelVersion::Tub, 2, 4, 2},
    {LevelVersion::Tr2, 3, 3, 2}, {LevelVersion::Tr2, 11, 6, 3}, {LevelVersion::Tr3, 4, 3, 2},
    {LevelVersion::Tr3, 12, 5, 1}, {LevelVersion::Tr4, 5, 3, 2}, {LevelVersion::Tr4, 13, 8, 4},
    {LevelVersion::Tr5, 6, 3, 2}, {LevelVersion::Tr5, 14, 7, 3},
    // Levels without rooms, for the error paths of the readers.
    {LevelVersion::Tr1, 21, 0, 1}, {LevelVersion::Tr4, 22, 0, 1}, {LevelVersion::Tr5, 23, 0, 1},
};

// GoogleTest finds this PrintTo by argument-dependent lookup and uses it to print a failing case's
// parameters instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << VersionName(c.version) << " seed " << c.seed << ", " << c.rooms << " rooms, " << c.pages << " pages";
}

class GeneratedLevelWalk : public ::testing::TestWithParam<Case> {};

TEST_P(GeneratedLevelWalk, WalkerReadsEveryLevelExactlyToItsEnd) {
    const Case c = GetParam();
    GenOptions o;
    o.version = c.version;
    o.seed = c.seed;
    o.rooms = c.rooms;
    o.pages = c.pages;
    // Generation and serialization come from the same options, so the map that Serialize fills
    // records the offset, size and stream of each section as it writes it.
    const gen::Level level = gen::Generate(o);
    gen::SectionMap written;
    const std::vector<std::uint8_t> bytes = gen::Serialize(level, &written);

    WalkOptions wo;
    wo.walkMeshes = true;
    // walkMeshes is set so the walker also reports mesh offsets and sizes, which are compared with
    // the generator's pointers below.
    const LevelMap map = WalkLevel(bytes, gen::DefaultFileName(c.version, c.seed), "level", wo);
    EXPECT_EQ(map.version, c.version);
    EXPECT_EQ(map.fileSize, bytes.size());
    // Each walker warning is reported as its own failure, so a level that walks cleanly must
    // produce no warnings at all.
    for (const auto& w : map.warnings) ADD_FAILURE() << "walker warning: " << w;

    // ASSERT rather than EXPECT stops the test here on a count mismatch, so map.sections[i] below
    // stays in range.
    ASSERT_EQ(map.sections.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const SectionInfo& s = map.sections[i];
        const gen::SectionPlace& p = written[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(s.name, p.name);
        // The walker's stream enum is reduced to a bool so it can be compared with the generator's
        // inGeometry flag.
        EXPECT_EQ(s.stream == Stream::Geometry, p.inGeometry);
        EXPECT_EQ(s.offset, p.offset);
        EXPECT_EQ(s.size, p.size);
    }
    EXPECT_EQ(map.levelDataLead, level.levelDataLead);

    ASSERT_EQ(map.rooms.size(), level.rooms.size());
    for (std::size_t i = 0; i < level.rooms.size(); ++i) {
        const RoomInfo& r = map.rooms[i];
        const gen::Room& g = level.rooms[i];
        SCOPED_TRACE("room " + std::to_string(i));
        EXPECT_EQ(r.vertices, g.vertices.size());
        EXPECT_EQ(r.rectangles, g.rectangles.size());
        EXPECT_EQ(r.triangles, g.triangles.size());
        EXPECT_EQ(r.portals, g.portals.size());
        EXPECT_EQ(r.lights, g.lights.size());
        EXPECT_EQ(r.staticMeshes, g.staticMeshes.size());
        EXPECT_EQ(r.alternateRoom, g.alternateRoom);
        // Sprite counts are compared for every version except Tr5.
        if (c.version != LevelVersion::Tr5) {
            EXPECT_EQ(r.sprites, g.sprites.size());
        }
    }

    ASSERT_EQ(map.meshes.size(), level.meshes.size());
    for (std::size_t i = 0; i < level.meshes.size(); ++i) {
        EXPECT_EQ(map.meshes[i].offset, level.meshPointers[i]);
        EXPECT_EQ(map.meshes[i].size, gen::MeshByteSize(level.meshes[i], c.version));
    }
}

INSTANTIATE_TEST_SUITE_P(AllVersions, GeneratedLevelWalk, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names join version, seed and room count; the seeds in kCases
                             // are all distinct, so every name is unique.
                             return std::string(VersionName(info.param.version)) + "_seed" +
                                    std::to_string(info.param.seed) + "_rooms" + std::to_string(info.param.rooms);
                         });

}  // namespace
