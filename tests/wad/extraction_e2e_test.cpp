// End to end: a generated level of every version loaded, converted and written as an object
// set, then read back and compared with the level it came from.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "support/colour.h"
#include "support/zlib_chunk.h"
#include "wad/extraction.h"
#include "wad/face_textures.h"
#include "wad/object_textures.h"
#include "wad/wad_animations.h"
#include "wad/wad_reader.h"
#include "wad_test_support.h"

using namespace vosk;
using namespace vosk::test;
namespace fs = std::filesystem;

namespace {

const fs::path kDataDir = VOSK_DATA_DIR;

// The converted size of a mesh, counted from the generated mesh itself: 2 filler bytes after
// an odd number of quads, textured and coloured.
std::size_t WadMeshSize(const gen::Mesh& m, LevelVersion v) {
    const bool classic = !sizes::IsTr4Family(v);
    std::size_t rects = m.rectangles.size() + (classic ? m.colouredRectangles.size() : 0);
    std::size_t tris = m.triangles.size() + (classic ? m.colouredTriangles.size() : 0);
    std::size_t normals = m.normals.empty() ? 2 * m.shades.size() : 6 * m.normals.size();
    return 10 + 2 + 6 * m.vertices.size() + 2 + normals + 2 + 14 * rects + 12 * tris + (rects % 2) * 2;
}

// Whether the set's polygon shows the level's face: its corners, turned some way, are the
// level's corners, each on the texel the level gave it.
template <class Face>
bool SameCornersOnSameTexels(const Face& face, const gen::ObjectTexture& t, const WadPolygon& p,
                             const TextureSample& s) {
    const int n = static_cast<int>(face.vertices.size());
    const auto texels = ReaderTexels(s, n == 4, p.texture);
    for (int turn = 0; turn < n; ++turn) {
        bool same = true;
        for (int i = 0; i < n; ++i) {
            const int c = (i + turn) % n;
            same = same && p.vertices[i] == face.vertices[c] &&
                   texels[i] == Texel{t.corners[c].xPixel, t.corners[c].yPixel};
        }
        if (same) return true;
    }
    return false;
}

// The animations a reader gives each moveable: up to the next moveable's first.
std::vector<std::pair<int, int>> ReaderRanges(const std::vector<MoveableRecord>& moveables, int count) {
    std::vector<std::pair<int, int>> ranges;
    for (std::size_t i = 0; i < moveables.size(); ++i) {
        ranges.emplace_back(moveables[i].animation, i + 1 < moveables.size() ? moveables[i + 1].animation : count);
    }
    return ranges;
}

// The level's: a moveable's animations run up to the next first animation of any moveable.
std::pair<int, int> LevelRange(const std::vector<gen::Moveable>& moveables, std::size_t i, int count) {
    int end = count;
    for (const auto& m : moveables) {
        if (m.animation > moveables[i].animation) end = std::min<int>(end, m.animation);
    }
    return {moveables[i].animation, end};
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

// Reads the set back as the format's readers do and checks it against the level it came from:
// counts, meshes (filler by quad count, every face corner on the level's texel), samples inside
// their pages, animations, keyframes and the moveables' animation ranges.
void CheckSetShowsLevel(const gen::Level& g, const WadContents& wad) {
    const LevelVersion v = g.version;
    const auto problems = CheckWadContents(wad);
    EXPECT_TRUE(problems.empty()) << problems.front();

    // Counts equal the level's.
    EXPECT_EQ(wad.samples.size(), g.objectTextures.size());
    EXPECT_EQ(wad.meshPointers.size(), g.meshPointers.size());
    EXPECT_EQ(wad.animations.count, g.animations.size() / sizes::Animation(v));
    EXPECT_EQ(wad.stateChanges.count, g.stateChanges.size() / sizes::kStateChange);
    EXPECT_EQ(wad.animDispatches.count, g.animDispatches.size() / sizes::kAnimDispatch);
    EXPECT_EQ(wad.animCommands.count, g.animCommands.size());
    EXPECT_EQ(wad.meshTrees.count, g.meshTrees.size());
    EXPECT_EQ(wad.frames.count, g.frames.size());
    EXPECT_EQ(wad.staticMeshes.size(), g.staticMeshes.size());

    // Samples: the pixel rectangle, inside the page, no mirror bytes.
    for (const auto& s : wad.samples) {
        EXPECT_LE(s.x + s.width, 255);
        EXPECT_LE(s.y + s.height, 255);
        EXPECT_EQ(s.flipX, 0);
        EXPECT_EQ(s.flipY, 0);
    }

    // Meshes back to back, each pointer at the start of its converted mesh.
    const std::vector<WadMesh> meshes = ReadWadMeshes(wad.meshData);
    ASSERT_EQ(meshes.size(), g.meshes.size());
    std::vector<std::uint32_t> levelStarts;
    std::uint32_t levelAt = 0;
    for (std::size_t k = 0; k < g.meshes.size(); ++k) {
        levelStarts.push_back(levelAt);
        levelAt += static_cast<std::uint32_t>(gen::MeshByteSize(g.meshes[k], v));
        EXPECT_EQ(meshes[k].size, WadMeshSize(g.meshes[k], v)) << "mesh " << k;
    }
    for (std::size_t i = 0; i < g.meshPointers.size(); ++i) {
        auto mesh = std::find(levelStarts.begin(), levelStarts.end(), g.meshPointers[i]);
        ASSERT_NE(mesh, levelStarts.end()) << "generated pointer " << i << " is not at a mesh";
        EXPECT_EQ(wad.meshPointers[i], meshes[mesh - levelStarts.begin()].offset) << "pointer " << i;
    }

    // Every textured face shows the level's texels; coloured faces (TR1-TR3) carry texture 0.
    std::set<std::uint16_t> triangleWords;  // shape and mirror bits seen on triangles
    int quadsMirrored = 0;
    for (std::size_t k = 0; k < g.meshes.size(); ++k) {
        const auto& m = g.meshes[k];
        const auto& polys = meshes[k].polygons;
        const bool classic = !sizes::IsTr4Family(v);
        ASSERT_EQ(polys.size(), m.rectangles.size() + m.triangles.size() +
                                    (classic ? m.colouredRectangles.size() + m.colouredTriangles.size() : 0));
        std::size_t at = 0;
        auto textured = [&](const auto& faces, std::uint16_t shape) {
            for (const auto& f : faces) {
                const WadPolygon& p = polys[at++];
                EXPECT_EQ(p.shape, shape);
                EXPECT_EQ(SampleIndexOf(p.texture), f.texture);
                EXPECT_TRUE(SameCornersOnSameTexels(f, g.objectTextures[f.texture], p, wad.samples[f.texture]))
                    << "mesh " << k << " shape " << shape << " with texture " << f.texture;
                if (shape == kShapeTriangle) triangleWords.insert(p.texture & 0xF000);
                if (shape == kShapeRectangle) quadsMirrored += (p.texture & kMirrorBit) != 0;
            }
        };
        textured(m.rectangles, kShapeRectangle);
        textured(m.triangles, kShapeTriangle);
        for (; at < polys.size(); ++at) EXPECT_EQ(polys[at].texture, 0);
    }
    // The generated level holds every triangle shape, mirrored and not, and mirrored quads.
    EXPECT_EQ(triangleWords, (std::set<std::uint16_t>{0x0000, 0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000}));
    EXPECT_GT(quadsMirrored, 0);

    // Moveables: those with meshes, each keeping the animations the level gives it.
    std::vector<gen::Moveable> kept;
    std::vector<std::pair<int, int>> levelRanges;
    const int animations = static_cast<int>(wad.animations.count);
    for (std::size_t i = 0; i < g.moveables.size(); ++i) {
        if (g.moveables[i].meshCount == 0) continue;
        kept.push_back(g.moveables[i]);
        levelRanges.push_back(LevelRange(g.moveables, i, animations));
    }
    ASSERT_EQ(wad.moveables.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(wad.moveables[i].objectId, kept[i].objectId);
        EXPECT_EQ(wad.moveables[i].frameOffset, kept[i].frameOffset);
    }
    EXPECT_EQ(ReaderRanges(wad.moveables, animations), levelRanges);

    // Animations: the level's records, widened to 40 bytes for TR1-TR3 (lateral speeds 0).
    const std::size_t levelRecord = sizes::Animation(v);
    for (int a = 0; a < animations; ++a) {
        const std::uint8_t* in = &g.animations[a * levelRecord];
        const std::uint8_t* out = &wad.animations.bytes[a * kWadAnimationBytes];
        if (levelRecord == kWadAnimationBytes) {
            EXPECT_TRUE(std::equal(in, in + levelRecord, out)) << "animation " << a;
            continue;
        }
        // The frame size byte too: the generated TR1 records hold the keyframe length already.
        EXPECT_TRUE(std::equal(in, in + 16, out)) << "animation " << a;
        EXPECT_EQ(std::vector<std::uint8_t>(out + 16, out + 24), std::vector<std::uint8_t>(8, 0));
        EXPECT_TRUE(std::equal(in + 16, in + 32, out + 24)) << "animation " << a;
    }

    // Keyframes: TR2 and later as the level holds them; TR1 in the later layout at the same
    // offsets (rotations high word first, a zero word where the count was).
    if (v != LevelVersion::Tr1 && v != LevelVersion::Tub) {
        EXPECT_EQ(wad.frames.bytes.size(), g.frames.size() * 2);
        for (std::size_t w = 0; w < g.frames.size(); ++w) ASSERT_EQ(LoadU16(&wad.frames.bytes[2 * w]), g.frames[w]);
        return;
    }
    for (int a = 0; a < animations; ++a) {
        const std::uint8_t* rec = &wad.animations.bytes[a * kWadAnimationBytes];
        const std::size_t start = LoadU32(rec) / 2, length = rec[5];
        const std::size_t keyframes = LoadU16(rec + 26) + 1u;  // frame rate 1, first frame 0
        const std::size_t rotations = g.frames[start + 9];
        ASSERT_EQ(length, 10 + 2 * rotations);
        for (std::size_t k = 0; k < keyframes; ++k) {
            const std::size_t at = start + k * length;
            auto word = [&](std::size_t w) { return LoadU16(&wad.frames.bytes[2 * (at + w)]); };
            for (std::size_t w = 0; w < 9; ++w) EXPECT_EQ(word(w), g.frames[at + w]);
            for (std::size_t r = 0; r < rotations; ++r) {
                EXPECT_EQ(word(9 + 2 * r), g.frames[at + 11 + 2 * r]);
                EXPECT_EQ(word(10 + 2 * r), g.frames[at + 10 + 2 * r]);
            }
            EXPECT_EQ(word(length - 1), 0);
        }
    }
}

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

    CheckSetShowsLevel(g, *wad);
    // TR5 levels hold a moveable without meshes; it is left out with a log line.
    if (v == LevelVersion::Tr5) {
        EXPECT_TRUE(r.rec.hasLine("Moveable 2 (slot 0) has no meshes: left out of the set"));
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
        if (m.meshCount == 0) continue;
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

TEST(Extraction, Tr5MarkerBytesOf127LeaveTheFacesOnTheirTexels) {
    // The game's own TR5 levels store 127 in every corner marker byte; the pixels decide.
    gen::Level g = gen::Generate({.version = LevelVersion::Tr5, .seed = 4});
    for (auto& t : g.objectTextures) {
        for (auto& c : t.corners) c.xCoordinate = c.yCoordinate = 127;
    }
    const fs::path dir = FreshDir("tr5_markers");
    Recorded r;
    Extraction x(kDataDir, dir, r.log);
    ASSERT_TRUE(x.Open(WriteLevel(g, dir, 4)));
    ASSERT_TRUE(x.Save((dir / "set.wad").string()));
    Recorded back;
    std::optional<WadContents> wad = ReadWad((dir / "set.wad").string(), back.log);
    ASSERT_TRUE(wad.has_value());
    CheckSetShowsLevel(g, *wad);
}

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
