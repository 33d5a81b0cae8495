/*
 * Shared checks for the end-to-end conversion tests. They walk written levels into section maps
 * and reshape generated source and base models before a conversion. They then compare the
 * converted level's pages, object textures, rooms, animated textures, items and cinematic frames
 * with what the base, the source or a conversion should give. WalkBytes comes first, since every
 * other check reads a WalkedLevel's map and bytes. TextureCheck pairs the new object-texture
 * records with an optional draws-same callback built by SameTexelsCheck, which measures records
 * with DrawnByRecord and DrawnBySource and matches texels with IsPaletteMatch. Texel comparisons
 * stop after three or five mismatches, so one bad page does not flood the output.
 */
#include "e2e_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "compiler/cinematics.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "support/log.h"
#include "support/zlib_chunk.h"

namespace vosk::test {

namespace sec = vosk::section;

namespace {

// The stride ItemsWithSlots and FirstPlayerItem step by; a trailing part-record shorter than this
// is never read.
constexpr std::size_t kItem = 24;           // a TR4 source item
constexpr std::size_t kPage16 = 131072;     // 256 x 256 16-bit pixels
constexpr std::size_t kPage8 = 65536;       // 256 x 256 palette indices

}  // namespace

// Seeks to the chunk's offset in this level's map, reads the compressed chunk there and returns it
// uncompressed; the chunk must be in the map.
Bytes WalkedLevel::inflated(std::string_view chunk) const {
    ByteReader in(bytes, "level");
    in.seek(map.at(chunk).offset);
    return UncompressChunk(ReadChunk(in, "chunk"), "level", "chunk");
}

// Takes ownership of the bytes and maps their sections. Consistency findings only record a
// non-fatal failure, so the level is still returned and later checks still run.
WalkedLevel WalkBytes(Bytes bytes, const std::string& path, const ConsistencyOptions& consistency) {
    WalkedLevel l;
    l.bytes = std::move(bytes);
    l.map = WalkLevel(l.bytes, path, path);
    const auto findings = ConsistencyFindings(l.bytes, path, consistency);
    EXPECT_TRUE(findings.empty()) << path << " names what it does not hold:\n" << Describe(findings);
    return l;
}

// Each wanted line must equal a whole line, in order but not necessarily adjacent, and each match
// consumes that line. For lines {a, b, a}: wanted {a, a} gives true, while wanted {b, b} gives
// false with missing set to b.
bool HasInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted, std::string* missing) {
    std::size_t at = 0;
    for (const std::string& w : wanted) {
        while (at < lines.size() && lines[at] != w) ++at;
        if (at == lines.size()) {
            if (missing) *missing = w;
            return false;
        }
        ++at;
    }
    return true;
}

void PlaceBaseStatics(gen::Level& source, const gen::Level& base) {
    // The items of the source's own moveables (not the player's, not decorative ones) take the
    // base's objects in turn; items of objects the source does not define stay as they are.
    std::set<std::int16_t> own;
    // Own is taken from the source's moveables as they stand before UseObjectsOf runs, leaving out
    // object 0 and ids 427 to 458.
    for (const gen::Moveable& m : source.moveables)
        if (m.objectId != 0 && (m.objectId < 427 || m.objectId > 458)) own.insert(static_cast<std::int16_t>(m.objectId));
    gen::UseObjectsOf(source, base);
    std::vector<std::int16_t> baseObjects;
    for (const gen::Moveable& m : base.moveables)
        if (m.objectId != 0) baseObjects.push_back(static_cast<std::int16_t>(m.objectId));
    std::size_t next = 0;
    for (gen::Item& item : source.items)
        if (own.count(item.objectId) && !baseObjects.empty()) item.objectId = baseObjects[next++ % baseObjects.size()];
    std::vector<std::uint16_t> slots;
    for (const auto& s : base.staticMeshes) slots.push_back(static_cast<std::uint16_t>(s.staticId));
    // Source static meshes whose id the base also defines are dropped.
    std::erase_if(source.staticMeshes, [&](const gen::StaticMesh& s) {
        return std::find(slots.begin(), slots.end(), s.staticId) != slots.end();
    });
    std::size_t k = 0;
    for (auto& room : source.rooms) {
        // With no base statics every room loses its statics, which also keeps the modulo below
        // from dividing by zero.
        if (slots.empty()) room.staticMeshes.clear();
        // Room statics take the base's ids in turn, with k running on across rooms rather than
        // restarting in each.
        for (auto& s : room.staticMeshes) s.meshId = slots[k++ % slots.size()];
    }
}

// Clones the first base moveable that is not object 0 and has an animation (not 0xFFFF) once for
// each object that a source item uses and the base lacks. Object 0, kept objects and objects
// without a slot in the base's game are skipped. held.insert returning false skips duplicates, so
// each object is added at most once. Without such a model the base is left unchanged.
void HoldSourceObjects(gen::Level& base, const gen::Level& source, const std::vector<std::int32_t>& keep) {
    std::set<std::int32_t> held;
    for (const auto& m : base.moveables) held.insert(static_cast<std::int32_t>(m.objectId));
    for (const auto& q : base.spriteSequences) held.insert(q.objectId);
    const auto model = std::find_if(base.moveables.begin(), base.moveables.end(),
                                    [](const gen::Moveable& m) { return m.objectId != 0 && m.animation != 0xFFFF; });
    if (model == base.moveables.end()) return;
    const gen::Moveable copy = *model;
    for (const auto& it : source.items) {
        const bool kept = std::find(keep.begin(), keep.end(), it.objectId) != keep.end();
        if (it.objectId == 0 || kept || !GameHasSlotFor(base.version, it.objectId) || !held.insert(it.objectId).second)
            continue;
        gen::Moveable m = copy;
        m.objectId = static_cast<std::uint32_t>(it.objectId);
        base.moveables.push_back(m);
    }
}

void ExpectSectionsAsIn(const WalkedLevel& out, const WalkedLevel& origin,
                        std::initializer_list<std::string_view> names) {
    for (auto name : names) {
        // Byte-for-byte equality; the section name is streamed so a failure says which one
        // differs.
        EXPECT_EQ(ToBytes(out.section(name)), ToBytes(origin.section(name))) << name;
    }
}

// Word 0 is skipped. Each group is a word holding its length minus one, followed by that many
// texture numbers, and the callback gets the count word's index and the length. For {2, 1, 7, 8,
// 0, 9}: at 1 with n=2 (7, 8), then at 4 with n=1 (9), then i=6 ends the loop.
void ForEachAnimatedTextureGroup(const std::vector<std::uint16_t>& words,
                                 const std::function<void(std::size_t at, std::size_t n)>& group) {
    for (std::size_t i = 1; i < words.size();) {
        std::size_t n = words[i] + 1u;
        group(i, n);
        i += n + 1;
    }
}

// Face words lose bit 15, the triangle flag, and animated numbers are taken whole. The set counts
// each number once, which is how many source textures the new level must append.
std::set<std::uint16_t> UsedSourceTextures(const gen::Level& source) {
    std::set<std::uint16_t> used;
    for (const auto& r : source.rooms) {
        for (const auto& f : r.rectangles) used.insert(f.texture & 0x7FFF);
        for (const auto& f : r.triangles) used.insert(f.texture & 0x7FFF);
    }
    const auto& anim = source.animatedTextures;
    ForEachAnimatedTextureGroup(anim, [&](std::size_t at, std::size_t n) {
        for (std::size_t j = 0; j < n; ++j) used.insert(anim[at + 1 + j]);
    });
    return used;
}

// The base's records must lead the new section unchanged, followed by one record per used source
// number. The returned base count is the first index a source texture may take.
std::uint32_t CheckObjectTextureCounts(const WalkedLevel& out, const WalkedLevel& base, const gen::Level& source) {
    View baseTextures = base.records(sec::kObjectTextures);
    View textures = out.records(sec::kObjectTextures);
    const auto baseCount = static_cast<std::uint32_t>(base.count(sec::kObjectTextures));
    EXPECT_EQ(ToBytes(textures.first(baseTextures.size())), ToBytes(baseTextures));
    EXPECT_EQ(out.count(sec::kObjectTextures), baseCount + UsedSourceTextures(source).size());
    return baseCount;
}

// keepsFlag is for face words, whose bit 15 must survive while the rest is compared as a number.
// Animated-texture numbers use all 16 bits. The new number must fall past the base's records and
// inside the section, and the source number inside the source's list.
void TextureCheck::word(std::uint16_t newWord, std::uint16_t sourceWord, bool keepsFlag) const {
    if (keepsFlag) {
        EXPECT_EQ(newWord & 0x8000, sourceWord & 0x8000);
    }
    std::uint32_t n = keepsFlag ? newWord & 0x7FFFu : newWord;
    std::uint32_t s = keepsFlag ? sourceWord & 0x7FFFu : sourceWord;
    ASSERT_GE(n, baseCount) << "a room texture points into the base's textures";
    ASSERT_LE((std::size_t{n} + 1) * recordSize, newTextures.size());
    ASSERT_LT(s, sourceCount);
    View record = newTextures.subspan(std::size_t{n} * recordSize, recordSize);
    Bytes got = ToBytes(record), want = expected(s);
    if (drawsSame) {
        // Page word and corner texel bytes aside: the texels drawn are compared instead.
        for (std::size_t at : {2, 3, 5, 7, 9, 11, 13, 15, 17, 19}) got[at] = want[at] = 0;
        drawsSame(record, s);
    }
    EXPECT_EQ(got, want) << "new texture " << n << " is not source texture " << s;
}

void CheckAnimatedTextures(View newWords, const std::vector<std::uint16_t>& sourceWords, const TextureCheck& check) {
    // The section is measured in bytes, so equal word counts mean twice the source's size.
    ASSERT_EQ(newWords.size(), 2 * sourceWords.size());
    ForEachAnimatedTextureGroup(sourceWords, [&](std::size_t at, std::size_t n) {
        // Count words are copied as they are; only the texture numbers after them are remapped.
        EXPECT_EQ(LoadU16(newWords.data() + 2 * at), sourceWords[at]);
        for (std::size_t j = 1; j <= n; ++j) {
            check.word(LoadU16(newWords.data() + 2 * (at + j)), sourceWords[at + j], false);
        }
    });
}

// Fields a conversion must pass through; face texture words go through TextureCheck with their
// flag kept.
void CheckKeptRoomFields(const Tr4Room& got, const gen::Room& src, const TextureCheck& textures) {
    EXPECT_EQ(got.X, src.x);
    EXPECT_EQ(got.Z, src.z);
    EXPECT_EQ(got.YBottom, src.yBottom);
    EXPECT_EQ(got.YTop, src.yTop);
    ASSERT_EQ(got.Rectangles.size(), src.rectangles.size());
    for (std::size_t i = 0; i < src.rectangles.size(); ++i) {
        EXPECT_EQ(got.Rectangles[i].Vertices, src.rectangles[i].vertices);
        textures.word(got.Rectangles[i].Texture, src.rectangles[i].texture, true);
    }
    ASSERT_EQ(got.Triangles.size(), src.triangles.size());
    for (std::size_t i = 0; i < src.triangles.size(); ++i) {
        EXPECT_EQ(got.Triangles[i].Vertices, src.triangles[i].vertices);
        textures.word(got.Triangles[i].Texture, src.triangles[i].texture, true);
    }
    ASSERT_EQ(got.Sprites.size(), src.sprites.size());
    for (std::size_t i = 0; i < src.sprites.size(); ++i) {
        EXPECT_EQ(got.Sprites[i], (RoomSprite{src.sprites[i].vertex, src.sprites[i].texture}));
    }
    ASSERT_EQ(got.Portals.size(), src.portals.size());
    for (std::size_t i = 0; i < src.portals.size(); ++i) {
        EXPECT_EQ(got.Portals[i].AdjoiningRoom, src.portals[i].adjoiningRoom);
        EXPECT_EQ(got.Portals[i].Normal, src.portals[i].normal);
        EXPECT_EQ(got.Portals[i].Corners, src.portals[i].corners);
    }
    EXPECT_EQ(got.NumZSectors, src.numZSectors);
    EXPECT_EQ(got.NumXSectors, src.numXSectors);
    EXPECT_EQ(got.AlternateRoom, src.alternateRoom);
    EXPECT_EQ(got.Flags, src.flags);
}

ClassicPages ClassicPagesOf(const WalkedLevel& level) {
    ClassicPages p;
    p.pages8 = level.records(sec::kPages8);
    // pages16 stays empty without a 16-bit page section, and ExpectSameRectTexels then checks only
    // the 8-bit indices.
    if (level.map.find(sec::kPages16)) p.pages16 = level.records(sec::kPages16);
    p.palette = level.section(sec::kPalette);
    return p;
}

DrawnRect DrawnByRecord(View record, bool triangle) {
    // Starts at 255 and 0 so the first corner sets both bounds. Corners with x 10, 40, 40, 10 and
    // y 0, 0, 31, 31 give x 10..40 and y 0..31.
    DrawnRect r{LoadU16(record.data() + 2), 255, 255, 0, 0};
    for (std::size_t k = 0; k < (triangle ? 3u : 4u); ++k) {
        const std::uint8_t* c = record.data() + 4 + 4 * k;
        r.x0 = std::min<int>(r.x0, c[1]);
        r.x1 = std::max<int>(r.x1, c[1]);
        r.y0 = std::min<int>(r.y0, c[3]);
        r.y1 = std::max<int>(r.y1, c[3]);
    }
    return r;
}

DrawnRect DrawnBySource(const gen::ObjectTexture& t) {
    // Same box from the model, with bit 15 of tile marking a triangle and masked off the page.
    DrawnRect r{static_cast<std::uint32_t>(t.tile & 0x7FFF), 255, 255, 0, 0};
    for (std::size_t k = 0; k < ((t.tile & 0x8000) ? 3u : 4u); ++k) {
        r.x0 = std::min<int>(r.x0, t.corners[k].xPixel);
        r.x1 = std::max<int>(r.x1, t.corners[k].xPixel);
        r.y0 = std::min<int>(r.y0, t.corners[k].yPixel);
        r.y1 = std::max<int>(r.y1, t.corners[k].yPixel);
    }
    return r;
}

bool IsPaletteMatch(View palette, std::uint16_t texel, std::uint8_t index) {
    // A texel with bit 15 clear must map to index 0, and an opaque texel never may.
    if ((texel & 0x8000) == 0) return index == 0;
    if (index == 0) return false;
    auto distance = [&](std::size_t entry) {
        // The 5-bit channels times 8 and the palette's 6-bit entries times 4 share one 0..255
        // scale: red 31 gives 248, as does entry 62.
        const int texelRgb[3] = {(texel >> 10 & 31) * 8, (texel >> 5 & 31) * 8, (texel & 31) * 8};
        int d = 0;
        for (int k = 0; k < 3; ++k) {
            const int diff = texelRgb[k] - 4 * palette[3 * entry + static_cast<std::size_t>(k)];
            d += diff * diff;
        }
        return d;
    };
    const int mine = distance(index);
    for (std::size_t e = 1; e < 256; ++e) {
        const int d = distance(e);
        // An index passes only if it is the lowest of the nearest entries: no lower entry as close
        // and no higher entry closer.
        if (e < index ? d <= mine : d < mine) return false;
    }
    return true;
}

namespace {

std::uint16_t Texel16(View pages16, std::uint32_t page, int x, int y) {
    // Little-endian texel at page times 131072 plus twice (y times 256 plus x).
    const std::size_t at = page * kPage16 + static_cast<std::size_t>(y * 256 + x) * 2;
    return static_cast<std::uint16_t>(pages16[at] | pages16[at + 1] << 8);
}

}  // namespace

void ExpectSameRectTexels(const ClassicPages& out, std::uint32_t basePages, const DrawnRect& got, View sourcePages16,
                      const DrawnRect& want) {
    ASSERT_GE(got.page, basePages) << "a source texture draws from the base's pages";
    ASSERT_LT(std::size_t{got.page} * kPage8, out.pages8.size());
    ASSERT_EQ(got.x1 - got.x0, want.x1 - want.x0);
    ASSERT_EQ(got.y1 - got.y0, want.y1 - want.y0);
    ASSERT_LT(std::size_t{want.page} * kPage16, sourcePages16.size());
    int wrong = 0;
    // Bounds are inclusive, so both boxes must have equal spans and are walked from their top-left
    // corners.
    for (int y = 0; y <= want.y1 - want.y0 && wrong < 3; ++y)
        for (int x = 0; x <= want.x1 - want.x0 && wrong < 3; ++x) {
            const std::uint16_t texel = Texel16(sourcePages16, want.page, want.x0 + x, want.y0 + y);
            const int gx = got.x0 + x, gy = got.y0 + y;
            const std::uint8_t index = out.pages8[got.page * kPage8 + static_cast<std::size_t>(gy * 256 + gx)];
            bool right = IsPaletteMatch(out.palette, texel, index);
            // When 16-bit pages exist the converted texel must also equal the source texel
            // exactly.
            if (!out.pages16.empty()) right = right && Texel16(out.pages16, got.page, gx, gy) == texel;
            if (!right) {
                ++wrong;
                ADD_FAILURE() << "page " << got.page << " texel " << gx << "," << gy << " is not source page "
                              << want.page << " texel " << want.x0 + x << "," << want.y0 + y;
            }
        }
}

std::uint32_t CheckBasePagesFirst(const WalkedLevel& out, const WalkedLevel& base) {
    const auto basePages = static_cast<std::uint32_t>(base.count(sec::kPages8));
    View pages8 = out.records(sec::kPages8), basePages8 = base.records(sec::kPages8);
    EXPECT_EQ(ToBytes(pages8.first(basePages8.size())), ToBytes(basePages8));
    // The base's 8-bit pages, and its 16-bit pages if it has them, must lead the output unchanged.
    if (!base.map.find(sec::kPages16)) return basePages;
    View pages16 = out.records(sec::kPages16), basePages16 = base.records(sec::kPages16);
    EXPECT_EQ(ToBytes(pages16.first(basePages16.size())), ToBytes(basePages16));
    // Both kinds of page hold the same picture.
    View palette = base.section(sec::kPalette);
    // verdict ties each 16-bit colour to the index first accepted for it. If the first index fails
    // IsPaletteMatch the entry stays -1 and that texel fails; later texels of that colour must use
    // the remembered index.
    std::vector<int> verdict(65536, -1);  // per texel: the index once checked
    int wrong = 0;
    for (std::size_t i = basePages8.size(); i < pages8.size() && wrong < 5; ++i) {
        const auto texel = static_cast<std::uint16_t>(pages16[2 * i] | pages16[2 * i + 1] << 8);
        int& known = verdict[texel];
        if (known < 0 && IsPaletteMatch(palette, texel, pages8[i])) known = pages8[i];
        if (known != pages8[i]) {
            ++wrong;
            ADD_FAILURE() << "8-bit texel " << i << " (0x" << std::hex << texel << std::dec << ") got index "
                          << int(pages8[i]);
        }
    }
    return basePages;
}

std::uint32_t PackedPagesLogged(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (!line.starts_with("Texture pages: ")) continue;
        const std::size_t at = line.find(" from the base, ");
        // 16 is the length of " from the base, "; without that phrase the search gives up, reports
        // a failure and returns 0.
        if (at == std::string::npos) break;
        return static_cast<std::uint32_t>(std::stoul(line.substr(at + 16)));
    }
    ADD_FAILURE() << "no \"Texture pages: \" line";
    return 0;
}

std::function<void(View, std::size_t)> SameTexelsCheck(const WalkedLevel& out, std::uint32_t basePages,
                                                       const gen::Level& source, View sourcePages16) {
    // Pages are copied in, but source is held by reference and sourcePages16 as a view, so both
    // must outlive the returned function.
    return [pages = ClassicPagesOf(out), basePages, &source, sourcePages16](View record, std::size_t s) {
        const gen::ObjectTexture& t = source.objectTextures[s];
        ExpectSameRectTexels(pages, basePages, DrawnByRecord(record, (t.tile & 0x8000) != 0), sourcePages16,
                         DrawnBySource(t));
    };
}

gen::Item CinematicPlayer(const gen::Level& source, bool eraseItems) {
    gen::Item player{};
    for (const auto& it : source.items) {
        if (it.objectId != 0) continue;
        player = it;
        // Keeps the last player item, or the first when items are erased, matching
        // FirstPlayerItem. With no player the item is value-initialised at the origin.
        if (eraseItems) break;  // the player kept is the first one
    }
    return player;
}

// Object numbers from 0 to below GameObjectTable(v); a word of 0xFFFF read as int16 gives -1 and
// is rejected.
bool GameHasSlotFor(LevelVersion v, std::int32_t object) { return object >= 0 && object < GameObjectTable(v); }

Bytes ItemsWithSlots(View sourceItems, LevelVersion v) {
    Bytes kept;
    for (std::size_t i = 0; i + kItem <= sourceItems.size(); i += kItem) {
        // Whole 24-byte records are kept in source order.
        if (GameHasSlotFor(v, static_cast<std::int16_t>(LoadU16(sourceItems.data() + i))))
            kept.insert(kept.end(), sourceItems.begin() + static_cast<std::ptrdiff_t>(i),
                        sourceItems.begin() + static_cast<std::ptrdiff_t>(i + kItem));
    }
    return kept;
}

Bytes FirstPlayerItem(View sourceItems) {
    for (std::size_t i = 0; i + kItem <= sourceItems.size(); i += kItem) {
        if (LoadU16(sourceItems.data() + i) == 0) return ToBytes(sourceItems.subspan(i, kItem));
    }
    // Empty when no record has object 0.
    return {};
}

void CheckCinematicFrames(const WalkedLevel& out, const WalkedLevel& src, const gen::Item& player) {
    Log quiet;
    // Expected frames are rebuilt with the same BuildCinematicFrames from the source's flyby
    // cameras and the player's position; their log messages are discarded.
    auto frames = BuildCinematicFrames(ReadFlybyCameras(src.records(sec::kFlybyCameras)),
                                       {player.x, player.y, player.z}, quiet);
    ByteWriter expected;
    WriteCinematicFrames(expected, frames);
    EXPECT_FALSE(frames.empty());
    EXPECT_EQ(ToBytes(out.section(sec::kCinematicFrames)), expected.data());
}

}  // namespace vosk::test
