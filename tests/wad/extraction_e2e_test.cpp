// End to end: a generated level of every version loaded, converted and written as an object
// set, then read back and compared with the level it came from.
#include <gtest/gtest.h>

#include <algorithm>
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
// an odd number of quads, textured and coloured; a shade per vertex where the level gives
// neither normals nor shades.
std::size_t WadMeshSize(const gen::Mesh& m, LevelVersion v) {
    const bool classic = !sizes::IsTr4Family(v);
    std::size_t rects = m.rectangles.size() + (classic ? m.colouredRectangles.size() : 0);
    std::size_t tris = m.triangles.size() + (classic ? m.colouredTriangles.size() : 0);
    std::size_t normals = !m.normals.empty() ? 6 * m.normals.size()
                          : !m.shades.empty() ? 2 * m.shades.size()
                                              : 2 * m.vertices.size();
    return 10 + 2 + 6 * m.vertices.size() + 2 + normals + 2 + 14 * rects + 12 * tris + (rects % 2) * 2;
}

// A face's texture word as the format's readers take it: a triangle's sample in the low 12
// bits, its corner order in bits 12-14 and the mirror flag in bit 15; a rectangle's sample is
// the absolute value of the word read as a signed number, mirrored when negative, and 0x8000
// stops the reader.
struct ReaderWord {
    bool readable = true;
    int sample = 0, shape = 0;
    bool mirrored = false;
};
ReaderWord ReadAsReadersDo(bool quad, std::uint16_t word) {
    if (!quad) return {true, word & 0x0FFF, (word >> 12) & 7, (word & 0x8000) != 0};
    if (word == 0x8000) return {false};
    const int value = static_cast<std::int16_t>(word);
    return {true, value < 0 ? -value : value, 0, value < 0};
}

// The readers' table of sample corners (0 north-west, 1 north-east, 2 south-east, 3 south-west)
// for each corner of a face as written: quads [mirrored], triangles [shape / 2][mirrored].
constexpr int kReaderQuad[2][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}};
constexpr int kReaderTriangle[4][2][3] = {
    {{0, 1, 3}, {1, 0, 2}}, {{1, 2, 0}, {0, 3, 1}}, {{2, 3, 1}, {3, 2, 0}}, {{3, 0, 2}, {2, 1, 3}}};

Texel SampleCorner(const TextureSample& s, int corner) {
    return {s.x + (corner == 1 || corner == 2 ? s.width : 0), s.y + (corner >= 2 ? s.height : 0)};
}

// Whether the set's polygon shows the level's face as a reader draws it: its corners, turned
// some way, are the level's corners, each on the texel the level gave it.
template <class Face>
bool SameCornersOnSameTexels(const Face& face, const gen::ObjectTexture& t, const WadPolygon& p,
                             const std::vector<TextureSample>& samples) {
    const int n = static_cast<int>(face.vertices.size());
    const ReaderWord w = ReadAsReadersDo(n == 4, p.texture);
    if (!w.readable || w.sample >= static_cast<int>(samples.size()) || w.shape % 2 != 0) return false;
    const TextureSample& s = samples[static_cast<std::size_t>(w.sample)];
    for (int turn = 0; turn < n; ++turn) {
        bool same = true;
        for (int i = 0; i < n; ++i) {
            const int c = (i + turn) % n;
            const int corner = n == 4 ? kReaderQuad[w.mirrored][i] : kReaderTriangle[w.shape / 2][w.mirrored][i];
            same = same && p.vertices[i] == face.vertices[c] &&
                   SampleCorner(s, corner) == Texel{t.corners[c].xPixel, t.corners[c].yPixel};
        }
        if (same) return true;
    }
    return false;
}

constexpr std::uint16_t kNone = 0xFFFF;  // a moveable without animations

// The animations a reader gives each moveable of the set: from its index up to the next
// index that is not 65535 (or the count); none for 65535.
std::vector<std::pair<int, int>> ReaderRanges(const std::vector<MoveableRecord>& moveables, int count) {
    std::vector<std::pair<int, int>> ranges;
    for (std::size_t i = 0; i < moveables.size(); ++i) {
        if (moveables[i].animation == kNone) {
            ranges.emplace_back(0, 0);
            continue;
        }
        int end = count;
        for (std::size_t j = i + 1; j < moveables.size(); ++j) {
            if (moveables[j].animation != kNone) {
                end = moveables[j].animation;
                break;
            }
        }
        ranges.emplace_back(moveables[i].animation, end);
    }
    return ranges;
}

// The level's: a moveable's animations run up to the next greater first animation of any
// moveable; none for 65535.
std::pair<int, int> LevelRange(const std::vector<gen::Moveable>& moveables, std::size_t i, int count) {
    if (moveables[i].animation == kNone) return {0, 0};
    int end = count;
    for (const auto& m : moveables) {
        if (m.animation > moveables[i].animation) end = std::min<int>(end, m.animation);
    }
    return {moveables[i].animation, end};
}

// A level animation record widened to the set's 40 bytes (TR1-TR3: lateral speeds 0).
std::vector<std::uint8_t> Widened(const gen::Level& g, int a) {
    const std::size_t size = sizes::Animation(g.version);
    const std::uint8_t* in = &g.animations[static_cast<std::size_t>(a) * size];
    if (size == kWadAnimationBytes) return {in, in + size};
    std::vector<std::uint8_t> out(in, in + 16);
    out.resize(24, 0);
    out.insert(out.end(), in + 16, in + 32);
    return out;
}

constexpr std::size_t kNextAnimation = 28, kStateChangeCount = 32, kFirstStateChange = 34;

// The record without the three fields a layout renumbers: where its keyframes start, its next
// animation and where its state changes start.
std::vector<std::uint8_t> Unnumbered(std::vector<std::uint8_t> rec) {
    for (std::size_t b : {kNextAnimation, kNextAnimation + 1, kFirstStateChange, kFirstStateChange + 1}) rec[b] = 0;
    std::fill_n(rec.begin(), 4, 0);
    return rec;
}

// Checks that the set's animations of each moveable are the level's: the same records in the
// same order, the same state changes and dispatches, and every next animation pointing at
// the same animation (inside the moveable's own animations where the level's did).
void CheckAnimationsOfEachMoveable(const gen::Level& g, const WadContents& wad, const std::vector<std::size_t>& kept) {
    const int levelCount = static_cast<int>(g.animations.size() / sizes::Animation(g.version));
    const int setCount = static_cast<int>(wad.animations.count);
    const auto readers = ReaderRanges(wad.moveables, setCount);
    auto setRecord = [&](int n) {
        const std::uint8_t* r = &wad.animations.bytes[static_cast<std::size_t>(n) * kWadAnimationBytes];
        return std::vector<std::uint8_t>(r, r + kWadAnimationBytes);
    };
    auto word = [](const std::vector<std::uint8_t>& b, std::size_t at) { return LoadU16(&b[at]); };
    int owned = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        SCOPED_TRACE("moveable " + std::to_string(kept[k]));
        const auto [first, end] = LevelRange(g.moveables, kept[k], levelCount);
        const auto [setFirst, setEnd] = readers[k];
        ASSERT_EQ(setEnd - setFirst, end - first);
        owned += end - first;
        // Where the set holds the animation the level numbers `a`, seen from this moveable.
        auto sameAnimation = [&](int a, int n) {
            if (first <= a && a < end) return n == setFirst + (a - first);
            return n < setCount && Unnumbered(setRecord(n)) == Unnumbered(Widened(g, a));
        };
        for (int i = 0; i < end - first; ++i) {
            const std::vector<std::uint8_t> level = Widened(g, first + i), set = setRecord(setFirst + i);
            EXPECT_EQ(Unnumbered(set), Unnumbered(level)) << "animation " << first + i;
            EXPECT_TRUE(sameAnimation(word(level, kNextAnimation), word(set, kNextAnimation)));
            const int changes = word(level, kStateChangeCount);
            for (int c = 0; c < changes; ++c) {
                const std::uint8_t* ls = &g.stateChanges[(word(level, kFirstStateChange) + c) * sizes::kStateChange];
                const std::uint8_t* ss =
                    &wad.stateChanges.bytes[(word(set, kFirstStateChange) + c) * sizes::kStateChange];
                ASSERT_LE(word(set, kFirstStateChange) + changes, static_cast<int>(wad.stateChanges.count));
                EXPECT_EQ(LoadU16(ls), LoadU16(ss));          // state
                EXPECT_EQ(LoadU16(ls + 2), LoadU16(ss + 2));  // dispatch count
                for (int d = 0; d < LoadU16(ls + 2); ++d) {
                    const std::uint8_t* ld = &g.animDispatches[(LoadU16(ls + 4) + d) * sizes::kAnimDispatch];
                    const std::uint8_t* sd = &wad.animDispatches.bytes[(LoadU16(ss + 4) + d) * sizes::kAnimDispatch];
                    EXPECT_EQ(LoadU16(ld), LoadU16(sd));          // low frame
                    EXPECT_EQ(LoadU16(ld + 2), LoadU16(sd + 2));  // high frame
                    EXPECT_EQ(LoadU16(ld + 6), LoadU16(sd + 6));  // next frame
                    EXPECT_TRUE(sameAnimation(LoadU16(ld + 4), LoadU16(sd + 4)));
                }
            }
        }
    }
    // Every level animation at least once, each moveable's own copy of what two share.
    EXPECT_EQ(setCount, owned);
    EXPECT_GT(setCount, levelCount);
    EXPECT_EQ(wad.animCommands.count, g.animCommands.size());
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
// counts, meshes (filler by quad count, a shade per vertex where the level gives no normals or
// shades, every face corner on the level's texel), samples inside their pages, each moveable's
// animations and the keyframes.
void CheckSetShowsLevel(const gen::Level& g, const WadContents& wad) {
    const LevelVersion v = g.version;
    const auto problems = CheckWadContents(wad);
    EXPECT_TRUE(problems.empty()) << problems.front();

    // Counts equal the level's; one sample more, the copy of sample 0 that mirrored
    // rectangles on it use.
    ASSERT_EQ(wad.samples.size(), g.objectTextures.size() + 1);
    EXPECT_EQ(wad.samples.back(), wad.samples.front());
    EXPECT_EQ(wad.meshPointers.size(), g.meshPointers.size());
    EXPECT_EQ(wad.meshTrees.count, g.meshTrees.size());
    // The frames: the level's, and a copy of the keyframes of each copied record.
    EXPECT_GT(wad.frames.count, g.frames.size());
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
    int givenShades = 0;
    for (std::size_t k = 0; k < g.meshes.size(); ++k) {
        const gen::Mesh& m = g.meshes[k];
        levelStarts.push_back(levelAt);
        levelAt += static_cast<std::uint32_t>(gen::MeshByteSize(m, v));
        EXPECT_EQ(meshes[k].size, WadMeshSize(m, v)) << "mesh " << k;
        // Normals and shades as the level gives them; a full-light shade (0) per vertex where
        // it gives neither.
        const int vertices = static_cast<int>(m.vertices.size());
        const int expected = !m.normals.empty() ? static_cast<int>(m.normals.size()) : -vertices;
        EXPECT_EQ(meshes[k].normalCount, expected) << "mesh " << k;
        if (m.normals.empty() && m.shades.empty() && vertices > 0) {
            ++givenShades;
            const std::size_t shadesAt = meshes[k].offset + 10 + 2 + 6 * m.vertices.size() + 2;
            for (int i = 0; i < vertices; ++i) EXPECT_EQ(LoadU16(&wad.meshData[shadesAt + 2 * i]), 0) << "mesh " << k;
        }
    }
    EXPECT_GT(givenShades, 0);
    for (std::size_t i = 0; i < g.meshPointers.size(); ++i) {
        auto mesh = std::find(levelStarts.begin(), levelStarts.end(), g.meshPointers[i]);
        ASSERT_NE(mesh, levelStarts.end()) << "generated pointer " << i << " is not at a mesh";
        EXPECT_EQ(wad.meshPointers[i], meshes[mesh - levelStarts.begin()].offset) << "pointer " << i;
    }

    // Every textured face shows the level's texels as a reader decodes its word; coloured faces
    // (TR1-TR3) carry texture 0.
    std::set<std::uint16_t> triangleWords;  // shape and mirror bits seen on triangles
    int quadsMirrored = 0, quadsMirroredOnZero = 0;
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
                EXPECT_TRUE(SameCornersOnSameTexels(f, g.objectTextures[f.texture], p, wad.samples))
                    << "mesh " << k << " shape " << shape << " with texture " << f.texture << " word " << std::hex
                    << p.texture;
                const ReaderWord w = ReadAsReadersDo(shape == kShapeRectangle, p.texture);
                if (shape == kShapeTriangle) {
                    EXPECT_EQ(w.sample, f.texture);
                    triangleWords.insert(p.texture & 0xF000);
                    continue;
                }
                quadsMirrored += w.mirrored;
                // The one sample no negative word names, 0, lies mirrored through its copy.
                const bool onCopy = w.mirrored && f.texture == 0;
                quadsMirroredOnZero += onCopy;
                EXPECT_EQ(w.sample, onCopy ? static_cast<int>(g.objectTextures.size()) : f.texture);
            }
        };
        textured(m.rectangles, kShapeRectangle);
        textured(m.triangles, kShapeTriangle);
        for (; at < polys.size(); ++at) EXPECT_EQ(polys[at].texture, 0);
    }
    // The generated level holds every triangle shape, mirrored and not, and mirrored quads,
    // some on sample 0.
    EXPECT_EQ(triangleWords, (std::set<std::uint16_t>{0x0000, 0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000}));
    EXPECT_GT(quadsMirrored, quadsMirroredOnZero);
    EXPECT_GT(quadsMirroredOnZero, 0);

    // Moveables: those with meshes, in level order, 65535 kept as "no animations", each with
    // the animations the level gives it.
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < g.moveables.size(); ++i) {
        if (g.moveables[i].meshCount != 0) kept.push_back(i);
    }
    ASSERT_EQ(wad.moveables.size(), kept.size());
    int none = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const gen::Moveable& m = g.moveables[kept[i]];
        EXPECT_EQ(wad.moveables[i].objectId, m.objectId);
        if (m.animation != kNone) {
            EXPECT_EQ(wad.moveables[i].frameOffset,
                      LoadU32(&wad.animations.bytes[std::size_t{wad.moveables[i].animation} * kWadAnimationBytes]));
        }
        EXPECT_EQ(wad.moveables[i].animation == kNone, m.animation == kNone);
        none += m.animation == kNone;
    }
    EXPECT_EQ(none, 1);
    CheckAnimationsOfEachMoveable(g, wad, kept);

    // Keyframes, each record's own after its frame offset: TR2 and later as the level holds
    // them; TR1 in the later layout (rotations high word first, a zero word where the count was).
    const int levelCount = static_cast<int>(g.animations.size() / sizes::Animation(v));
    const auto readers = ReaderRanges(wad.moveables, static_cast<int>(wad.animations.count));
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const auto [first, end] = LevelRange(g.moveables, kept[k], levelCount);
        for (int i = 0; i < end - first; ++i) {
            const std::size_t n = static_cast<std::size_t>(readers[k].first + i);
            const std::uint8_t* rec = &wad.animations.bytes[n * kWadAnimationBytes];
            const std::vector<std::uint8_t> levelRec = Widened(g, first + i);
            const std::size_t start = LoadU32(rec) / 2, levelStart = LoadU32(levelRec.data()) / 2, length = rec[5];
            const std::size_t keyframes = LoadU16(rec + 26) + 1u;  // frame rate 1, first frame 0
            ASSERT_LE(start + keyframes * length, wad.frames.count);
            auto word = [&](std::size_t at) { return LoadU16(&wad.frames.bytes[2 * (start + at)]); };
            if (v != LevelVersion::Tr1 && v != LevelVersion::Tub) {
                ASSERT_EQ(length, levelRec[5]);
                for (std::size_t w = 0; w < keyframes * length; ++w) ASSERT_EQ(word(w), g.frames[levelStart + w]);
                continue;
            }
            const std::size_t rotations = g.frames[levelStart + 9];
            ASSERT_EQ(length, 10 + 2 * rotations);
            for (std::size_t f = 0; f < keyframes; ++f) {
                const std::size_t at = f * length, levelAt = levelStart + f * length;
                for (std::size_t w = 0; w < 9; ++w) EXPECT_EQ(word(at + w), g.frames[levelAt + w]);
                for (std::size_t r = 0; r < rotations; ++r) {
                    EXPECT_EQ(word(at + 9 + 2 * r), g.frames[levelAt + 11 + 2 * r]);
                    EXPECT_EQ(word(at + 10 + 2 * r), g.frames[levelAt + 10 + 2 * r]);
                }
                EXPECT_EQ(word(at + length - 1), 0);
            }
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
    // Each mend says what it did.
    const int copies = static_cast<int>(wad->animations.count - g.animations.size() / sizes::Animation(v));
    EXPECT_TRUE(r.rec.hasLine("Animations laid out again so that each moveable keeps its own: " +
                              std::to_string(copies) + " copies made"));
    const auto messages = r.rec.messagesOnly();
    const std::string copyOfZero = " (they use its copy, texture sample " + std::to_string(g.objectTextures.size()) + ")";
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
        return m.rfind("Mirrored rectangles on texture sample 0: ", 0) == 0 && m.ends_with(copyOfZero);
    }));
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
