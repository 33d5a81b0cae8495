// End to end: a generated level of every version loaded, converted and written as an object
// set, then read back and compared with the level it came from.
#include <gtest/gtest.h>

#include <fstream>

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "support/colour.h"
#include "support/zlib_chunk.h"
#include "wad/extraction.h"
#include "wad/object_textures.h"
#include "wad/wad_reader.h"
#include "wad_test_support.h"

using namespace vosk;
using namespace vosk::test;
namespace fs = std::filesystem;

namespace {

const fs::path kDataDir = VOSK_DATA_DIR;

// The converted size of a mesh, counted from the generated mesh itself.
std::size_t WadMeshSize(const gen::Mesh& m, LevelVersion v) {
    const bool classic = !sizes::IsTr4Family(v);
    std::size_t rects = m.rectangles.size() + (classic ? m.colouredRectangles.size() : 0);
    std::size_t tris = m.triangles.size() + (classic ? m.colouredTriangles.size() : 0);
    std::size_t normals = m.normals.empty() ? 2 * m.shades.size() : 6 * m.normals.size();
    return 10 + 2 + 6 * m.vertices.size() + 2 + normals + 2 + 14 * rects + 12 * tris + (m.rectangles.size() % 2) * 2;
}

ObjectTexture Unified(const gen::ObjectTexture& t) {
    ObjectTexture u;
    u.tile = t.tile;
    for (int c = 0; c < 4; ++c) {
        u.corners[c] = {t.corners[c].xCoordinate, t.corners[c].xPixel, t.corners[c].yCoordinate, t.corners[c].yPixel};
    }
    return u;
}

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

std::string Trim(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

}  // namespace

class ExtractionEndToEnd : public ::testing::TestWithParam<LevelVersion> {};

TEST_P(ExtractionEndToEnd, SetReadsBackWithTheLevelsObjects) {
    const LevelVersion v = GetParam();
    const gen::Level g = gen::Generate({.version = v, .seed = 11});
    const fs::path dir = FreshDir(std::string("e2e_") + VersionName(v));
    const std::string levelPath = WriteLevel(g, dir, 11);
    const std::vector<std::uint8_t> levelBytes = gen::Serialize(g);

    Recorded r;
    Extraction x(kDataDir, dir, r.log);
    ASSERT_TRUE(x.Open(levelPath));
    ASSERT_TRUE(x.Save((dir / "set.wad").string())) << r.rec.messagesOnly().back();
    EXPECT_TRUE(r.rec.messages.empty());

    Recorded back;
    std::optional<WadContents> wad = ReadWad((dir / "set.wad").string(), back.log);
    ASSERT_TRUE(wad.has_value()) << back.rec.messagesOnly().back();
    EXPECT_EQ(wad->version, 129u);
    EXPECT_TRUE(CheckWadContents(*wad).empty());

    // Counts equal the level's.
    EXPECT_EQ(wad->samples.size(), g.objectTextures.size());
    EXPECT_EQ(wad->meshPointers.size(), g.meshPointers.size());
    EXPECT_EQ(wad->animations.count, g.animations.size() / sizes::Animation(v));
    EXPECT_EQ(wad->stateChanges.count, g.stateChanges.size() / sizes::kStateChange);
    EXPECT_EQ(wad->animDispatches.count, g.animDispatches.size() / sizes::kAnimDispatch);
    EXPECT_EQ(wad->animCommands.count, g.animCommands.size());
    EXPECT_EQ(wad->meshTrees.count, g.meshTrees.size());
    EXPECT_EQ(wad->frames.count, g.frames.size());
    EXPECT_EQ(wad->moveables.size(), g.moveables.size());
    EXPECT_EQ(wad->staticMeshes.size(), g.staticMeshes.size());
    if (sizes::IsTr4Family(v)) {
        EXPECT_EQ(wad->animations.bytes, g.animations);
    } else {
        EXPECT_EQ(wad->animations.bytes, std::vector<std::uint8_t>(wad->animations.count * 40, 0));
    }

    // The mesh data: half its bytes in words, each pointer at the start of its converted mesh.
    std::vector<std::size_t> levelStarts, wadStarts;
    std::size_t levelAt = 0, wadAt = 0;
    for (const auto& m : g.meshes) {
        levelStarts.push_back(levelAt);
        wadStarts.push_back(wadAt);
        levelAt += gen::MeshByteSize(m, v);
        wadAt += WadMeshSize(m, v);
    }
    EXPECT_EQ(std::size_t{wad->meshDataWords} * 2, wadAt);
    EXPECT_EQ(wad->meshData.size(), wadAt);
    for (std::size_t i = 0; i < g.meshPointers.size(); ++i) {
        auto mesh = std::find(levelStarts.begin(), levelStarts.end(), g.meshPointers[i]);
        ASSERT_NE(mesh, levelStarts.end()) << "generated pointer " << i << " is not at a mesh";
        EXPECT_EQ(wad->meshPointers[i], wadStarts[mesh - levelStarts.begin()]) << "pointer " << i;
    }

    // Triangle texture words: the orientation code in bits 12-14 for TR5, unchanged otherwise.
    std::vector<ObjectTexture> unified;
    for (const auto& t : g.objectTextures) unified.push_back(Unified(t));
    int codedTriangles = 0;
    for (std::size_t k = 0; k < g.meshes.size(); ++k) {
        const auto& m = g.meshes[k];
        std::size_t at = wadStarts[k] + 12 + 6 * m.vertices.size();
        at += 2 + (m.normals.empty() ? 2 * m.shades.size() : 6 * m.normals.size()) + 2;
        at += 14 * m.rectangles.size();
        for (const auto& tri : m.triangles) {
            const std::uint16_t code = ClassifyObjectTexture(unified[tri.texture], v);
            codedTriangles += code != 0;
            EXPECT_EQ(LoadU16(&wad->meshData[at]), kShapeTriangle);
            EXPECT_EQ(LoadU16(&wad->meshData[at + 8]), tri.texture ^ (code * 4096));
            at += 12;
        }
    }
    if (v == LevelVersion::Tr5) {
        EXPECT_GT(codedTriangles, 0);
    }

    // The texture map: its size, and one pixel from the level's own pages.
    const LevelMap map = WalkLevel(levelBytes, levelPath);
    const std::size_t pixel = 65536 + 256 * 17 + 33;  // page 1, row 17, column 33
    if (sizes::IsTr4Family(v)) {
        const SectionInfo& s = map.at(section::kChunk32);
        ByteReader in(levelBytes, "level");
        in.seek(s.offset);
        const auto pages = UncompressChunk(ReadChunk(in, "32-bit"), "level", "32-bit");
        ASSERT_EQ(wad->textureMap.size(), pages.size() / 4 * 3);
        EXPECT_EQ(wad->textureMap[3 * pixel], pages[4 * pixel + 2]);
        EXPECT_EQ(wad->textureMap[3 * pixel + 1], pages[4 * pixel + 1]);
        EXPECT_EQ(wad->textureMap[3 * pixel + 2], pages[4 * pixel]);
    } else {
        ASSERT_EQ(wad->textureMap.size(), g.pages.size() * 196608);
        std::array<std::uint8_t, 3> expected{0, 0, 0};  // TR1 and Unfinished Business: no colour pages
        if (v == LevelVersion::Tr2 || v == LevelVersion::Tr3) {
            const auto pages16 = map.bytes(map.at(section::kPages16), levelBytes);
            const std::uint16_t w = LoadU16(&pages16[2 * pixel]);
            expected = {static_cast<std::uint8_t>(((w >> 10) & 31) * 8), static_cast<std::uint8_t>(((w >> 5) & 31) * 8),
                        static_cast<std::uint8_t>((w & 31) * 8)};
            EXPECT_NE(expected, (std::array<std::uint8_t, 3>{0, 0, 0}));
        }
        EXPECT_EQ((std::array<std::uint8_t, 3>{wad->textureMap[3 * pixel], wad->textureMap[3 * pixel + 1],
                                               wad->textureMap[3 * pixel + 2]}),
                  expected);
    }

    // The .was: one line per moveable, then per static mesh, in table order.
    const ObjectNames names = ReadObjectNames(kDataDir / kObjectNamesFile);
    std::vector<std::string> expectedLines;
    for (const auto& m : g.moveables) {
        const std::string n = Trim(names.moveables.at(m.objectId));
        expectedLines.push_back(n + ":Z:\\WADEXT\\" + n + ".prk");
    }
    for (const auto& s : g.staticMeshes) {
        const std::string n = Trim(names.statics.at(s.staticId));
        expectedLines.push_back(n + ":Z:\\WADEXT\\" + n + ".prk");
    }
    EXPECT_EQ(Lines(dir / "set.was"), expectedLines);
    EXPECT_EQ(expectedLines.front(), "LARA:Z:\\WADEXT\\LARA.prk");

    // The sound files are the templates.
    for (const char* ext : {"sfx", "swd", "sam"}) {
        EXPECT_EQ(ReadWholeFile(dir / (std::string("set.") + ext), "t"),
                  ReadWholeFile(kDataDir / (std::string("wad.") + ext), "t"));
    }
}

INSTANTIATE_TEST_SUITE_P(AllVersions, ExtractionEndToEnd, ::testing::ValuesIn(kAllVersions),
                         [](const auto& info) { return std::string(VersionName(info.param)); });

TEST(Extraction, SaveWithoutALevelSaysSo) {
    const fs::path dir = FreshDir("nolevel");
    Recorded r;
    Extraction x(kDataDir, dir, r.log);
    EXPECT_FALSE(x.Save((dir / "set.wad").string()));
    ASSERT_EQ(r.rec.messages.size(), 1u);
    EXPECT_NE(r.rec.messages[0].text.find("No level is loaded"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(Extraction, FailedLoadLeavesNoLevelToSave) {
    const fs::path dir = FreshDir("failedload");
    Recorded r;
    Extraction x(kDataDir, dir, r.log);
    ASSERT_TRUE(x.Open(WriteLevel(gen::Generate({.version = LevelVersion::Tr3}), dir)));
    EXPECT_FALSE(x.Open((dir / "missing.tr2").string()));
    EXPECT_EQ(x.level(), nullptr);
    EXPECT_FALSE(x.Save((dir / "set.wad").string()));
    EXPECT_FALSE(fs::exists(dir / "set.wad"));
}

TEST(Extraction, InconsistentLevelOrMissingNamesWritesNoFile) {
    struct Case {
        const char* what;
        bool withNames;
        std::function<void(gen::Level&)> change;
    };
    const std::vector<Case> cases = {
        {"no object names beside the program", false, [](gen::Level&) {}},
        {"a triangle texture outside the object textures", true,
         [](gen::Level& g) { g.meshes[0].triangles.push_back({{0, 0, 0}, 999, 0}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = FreshDir("refused");
        const fs::path data = dir / "data";
        fs::create_directories(data);
        for (const char* f : {kSfxTemplate, kSwdTemplate, kSamTemplate}) fs::copy(kDataDir / f, data / f);
        if (c.withNames) fs::copy(kDataDir / kObjectNamesFile, data / kObjectNamesFile);
        gen::Level g = gen::Generate({.version = LevelVersion::Tr5});
        c.change(g);
        gen::RecomputeMeshPointers(g);
        Recorded r;
        Extraction x(data, {}, r.log);
        ASSERT_TRUE(x.Open(WriteLevel(g, dir)));
        EXPECT_FALSE(x.Save((dir / "set.wad").string()));
        ASSERT_EQ(r.rec.messages.size(), 1u);
        EXPECT_EQ(r.rec.messages[0].title, "Error");
        EXPECT_EQ(r.rec.messagesOnly().back().find("() -> Error: "), r.rec.messagesOnly().back().find("()"));
        for (const char* ext : {".wad", ".was", ".sfx", ".swd", ".sam"}) {
            EXPECT_FALSE(fs::exists(dir / (std::string("set") + ext))) << ext;
        }
    }
}
