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

constexpr std::size_t kItem = 24;           // a TR4 source item
constexpr std::size_t kPage16 = 131072;     // 256 x 256 16-bit pixels
constexpr std::size_t kPage8 = 65536;       // 256 x 256 palette indices

}  // namespace

Bytes WalkedLevel::inflated(std::string_view chunk) const {
    ByteReader in(bytes, "level");
    in.seek(map.at(chunk).offset);
    return UncompressChunk(ReadChunk(in, "chunk"), "level", "chunk");
}

WalkedLevel WalkBytes(Bytes bytes, const std::string& path, const ConsistencyOptions& consistency) {
    WalkedLevel l;
    l.bytes = std::move(bytes);
    l.map = WalkLevel(l.bytes, path, path);
    const auto findings = ConsistencyFindings(l.bytes, path, consistency);
    EXPECT_TRUE(findings.empty()) << path << " names what it does not hold:\n" << Describe(findings);
    return l;
}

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
    std::vector<std::uint16_t> slots;
    for (const auto& s : base.staticMeshes) slots.push_back(static_cast<std::uint16_t>(s.staticId));
    std::erase_if(source.staticMeshes, [&](const gen::StaticMesh& s) {
        return std::find(slots.begin(), slots.end(), s.staticId) != slots.end();
    });
    std::size_t k = 0;
    for (auto& room : source.rooms) {
        if (slots.empty()) room.staticMeshes.clear();
        for (auto& s : room.staticMeshes) s.meshId = slots[k++ % slots.size()];
    }
}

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
        EXPECT_EQ(ToBytes(out.section(name)), ToBytes(origin.section(name))) << name;
    }
}

void ForEachAnimatedTextureGroup(const std::vector<std::uint16_t>& words,
                                 const std::function<void(std::size_t at, std::size_t n)>& group) {
    for (std::size_t i = 1; i < words.size();) {
        std::size_t n = words[i] + 1u;
        group(i, n);
        i += n + 1;
    }
}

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

std::uint32_t CheckObjectTextureCounts(const WalkedLevel& out, const WalkedLevel& base, const gen::Level& source) {
    View baseTextures = base.records(sec::kObjectTextures);
    View textures = out.records(sec::kObjectTextures);
    const auto baseCount = static_cast<std::uint32_t>(base.count(sec::kObjectTextures));
    EXPECT_EQ(ToBytes(textures.first(baseTextures.size())), ToBytes(baseTextures));
    EXPECT_EQ(out.count(sec::kObjectTextures), baseCount + UsedSourceTextures(source).size());
    return baseCount;
}

void TextureCheck::word(std::uint16_t newWord, std::uint16_t sourceWord, bool keepsFlag) const {
    if (keepsFlag) {
        EXPECT_EQ(newWord & 0x8000, sourceWord & 0x8000);
    }
    std::uint32_t n = keepsFlag ? newWord & 0x7FFFu : newWord;
    std::uint32_t s = keepsFlag ? sourceWord & 0x7FFFu : sourceWord;
    ASSERT_GE(n, baseCount) << "a room texture points into the base's textures";
    ASSERT_LE((std::size_t{n} + 1) * recordSize, newTextures.size());
    ASSERT_LT(s, sourceCount);
    EXPECT_EQ(ToBytes(newTextures.subspan(std::size_t{n} * recordSize, recordSize)), expected(s))
        << "new texture " << n << " is not source texture " << s;
}

void CheckAnimatedTextures(View newWords, const std::vector<std::uint16_t>& sourceWords, const TextureCheck& check) {
    ASSERT_EQ(newWords.size(), 2 * sourceWords.size());
    ForEachAnimatedTextureGroup(sourceWords, [&](std::size_t at, std::size_t n) {
        EXPECT_EQ(LoadU16(newWords.data() + 2 * at), sourceWords[at]);
        for (std::size_t j = 1; j <= n; ++j) {
            check.word(LoadU16(newWords.data() + 2 * (at + j)), sourceWords[at + j], false);
        }
    });
}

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

void CheckPages16(const WalkedLevel& out, const WalkedLevel& base, const WalkedLevel& src, int pages) {
    View pages16 = out.records(sec::kPages16);
    View basePages16 = base.records(sec::kPages16);
    EXPECT_EQ(ToBytes(pages16.first(basePages16.size())), ToBytes(basePages16));
    Bytes sourcePages16 = src.inflated(sec::kChunk16);
    EXPECT_EQ(ToBytes(pages16.subspan(basePages16.size())),
              ToBytes(View(sourcePages16).first(kPage16 * static_cast<std::size_t>(pages))));
}

void CheckPages8(const WalkedLevel& out, const WalkedLevel& base, const WalkedLevel& src, int pages) {
    View pages8 = out.records(sec::kPages8);
    View basePages8 = base.records(sec::kPages8);
    ASSERT_EQ(pages8.size(), basePages8.size() + kPage8 * static_cast<std::size_t>(pages));
    EXPECT_EQ(ToBytes(pages8.first(basePages8.size())), ToBytes(basePages8));

    View palette = base.section(sec::kPalette);
    auto distance = [&](std::uint16_t texel, std::size_t entry) {
        const int texelRgb[3] = {(texel >> 10 & 31) * 8, (texel >> 5 & 31) * 8, (texel & 31) * 8};
        int d = 0;
        for (int k = 0; k < 3; ++k) {
            const int diff = texelRgb[k] - 4 * palette[3 * entry + static_cast<std::size_t>(k)];
            d += diff * diff;
        }
        return d;
    };
    std::vector<int> verdict(32768, -1);  // per colour: the index once checked
    Bytes sourcePages16 = src.inflated(sec::kChunk16);
    View mapped = pages8.subspan(basePages8.size());
    int wrong = 0;
    for (std::size_t i = 0; i < mapped.size() && wrong < 5; ++i) {
        const auto texel = static_cast<std::uint16_t>(sourcePages16[2 * i] | sourcePages16[2 * i + 1] << 8);
        const std::uint8_t got = mapped[i];
        bool right;
        if ((texel & 0x8000) == 0) {
            right = got == 0;
        } else if (verdict[texel & 0x7FFF] >= 0) {
            right = verdict[texel & 0x7FFF] == got;
        } else {
            right = got != 0;
            for (std::size_t e = 1; e < 256 && right; ++e) {
                const int d = distance(texel, e), mine = distance(texel, got);
                right = e < got ? d > mine : d >= mine;
            }
            if (right) verdict[texel & 0x7FFF] = got;
        }
        if (!right) {
            ++wrong;
            ADD_FAILURE() << "texel " << i << " (0x" << std::hex << texel << std::dec << ") got index " << int(got);
        }
    }
}

gen::Item CinematicPlayer(const gen::Level& source, bool eraseItems) {
    gen::Item player{};
    for (const auto& it : source.items) {
        if (it.objectId != 0) continue;
        player = it;
        if (eraseItems) break;  // the player kept is the first one
    }
    return player;
}

bool GameHasSlotFor(LevelVersion v, std::int32_t object) { return object >= 0 && object < GameObjectTable(v); }

Bytes ItemsWithSlots(View sourceItems, LevelVersion v) {
    Bytes kept;
    for (std::size_t i = 0; i + kItem <= sourceItems.size(); i += kItem) {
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
    return {};
}

void CheckCinematicFrames(const WalkedLevel& out, const WalkedLevel& src, const gen::Item& player) {
    Log quiet;
    auto frames = BuildCinematicFrames(ReadFlybyCameras(src.records(sec::kFlybyCameras)),
                                       {player.x, player.y, player.z}, quiet);
    ByteWriter expected;
    WriteCinematicFrames(expected, frames);
    EXPECT_FALSE(frames.empty());
    EXPECT_EQ(ToBytes(out.section(sec::kCinematicFrames)), expected.data());
}

}  // namespace vosk::test
