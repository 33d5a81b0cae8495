// Animations, keyframes and moveables as a set stores them.
#include <gtest/gtest.h>

#include <functional>

#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "support/log_sinks.h"
#include "wad/wad_animations.h"
#include "wad_test_support.h"

using namespace vosk;
using vosk::test::Recorded;

namespace {

// A 32-byte record: frame offset, then bytes 4-31 counting up from `fill`.
void PutClassicAnimation(std::vector<std::uint8_t>& out, std::uint32_t frameOffset, std::uint8_t fill) {
    ByteWriter w;
    w.u32(frameOffset);
    for (int i = 4; i < 32; ++i) w.u8(static_cast<std::uint8_t>(fill + i));
    out.insert(out.end(), w.data().begin(), w.data().end());
}

// A TR1 keyframe: box and offset 1-9, the count, and each rotation (x, y, z) low word first.
void PutTr1Keyframe(std::vector<std::uint16_t>& words, const std::vector<std::array<int, 3>>& rotations) {
    for (int i = 1; i <= 9; ++i) words.push_back(static_cast<std::uint16_t>(i));
    words.push_back(static_cast<std::uint16_t>(rotations.size()));
    for (auto [x, y, z] : rotations) {
        const std::uint32_t packed = std::uint32_t(x) << 20 | std::uint32_t(y) << 10 | std::uint32_t(z);
        words.push_back(static_cast<std::uint16_t>(packed));
        words.push_back(static_cast<std::uint16_t>(packed >> 16));
    }
}

RawRecords Words(const std::vector<std::uint16_t>& words) {
    ByteWriter w;
    for (auto v : words) w.u16(v);
    return {static_cast<std::uint32_t>(words.size()), w.take()};
}

std::uint16_t WordAt(const std::vector<std::uint8_t>& b, std::size_t word) { return LoadU16(&b[2 * word]); }

}  // namespace

TEST(WadAnimations, ClassicRecordsGainZeroLateralSpeedsLaterOnesStayAsTheyAre) {
    for (auto v : {LevelVersion::Tr2, LevelVersion::Tr3}) {
        LoadedLevel level;
        level.version = v;
        PutClassicAnimation(level.animations.bytes, 0, 0);
        PutClassicAnimation(level.animations.bytes, 8, 100);
        level.animations.count = 2;
        level.frames = Words({1, 2, 3, 4, 5, 6, 7, 8});
        Recorded r;
        const WadAnimations out = ConvertAnimations(level, r.log);
        ASSERT_EQ(out.records.size(), 80u);
        for (int a = 0; a < 2; ++a) {
            const std::uint8_t* in = &level.animations.bytes[32 * a];
            const std::uint8_t* rec = &out.records[40 * a];
            EXPECT_TRUE(std::equal(in, in + 16, rec));
            EXPECT_EQ(std::vector<std::uint8_t>(rec + 16, rec + 24), std::vector<std::uint8_t>(8, 0));
            EXPECT_TRUE(std::equal(in + 16, in + 32, rec + 24));
        }
        EXPECT_EQ(out.frames, level.frames.bytes);
        EXPECT_TRUE(r.rec.lines.empty());
    }
    LoadedLevel tr4;
    tr4.version = LevelVersion::Tr4;
    tr4.animations = {2, std::vector<std::uint8_t>(80, 0xAB)};
    tr4.frames = Words({1, 2, 3});
    Recorded r;
    const WadAnimations out = ConvertAnimations(tr4, r.log);
    EXPECT_EQ(out.records, tr4.animations.bytes);
    EXPECT_EQ(out.frames, tr4.frames.bytes);
}

TEST(WadAnimations, Tr1KeyframesTakeTheLaterLayoutAtTheirOwnOffsets) {
    for (auto v : {LevelVersion::Tr1, LevelVersion::Tub}) {
        LoadedLevel level;
        level.version = v;
        std::vector<std::uint16_t> words;
        // Animation 0: two keyframes of two rotations (14 words each); animation 1: three of one.
        PutTr1Keyframe(words, {{1, 2, 3}, {1023, 0, 1023}});
        PutTr1Keyframe(words, {{4, 5, 6}, {7, 8, 9}});
        words[14 + 13] |= 0xC000;  // bits 30 and 31 of the second rotation, which TR1 does not read
        const auto second = static_cast<std::uint32_t>(words.size() * 2);
        for (int k = 0; k < 3; ++k) PutTr1Keyframe(words, {{512, 256, k}});
        level.frames = Words(words);
        PutClassicAnimation(level.animations.bytes, 0, 0);
        PutClassicAnimation(level.animations.bytes, second, 50);
        PutClassicAnimation(level.animations.bytes, second, 90);  // sharing animation 1's keyframes
        level.animations.count = 3;
        level.moveables = {{0, 2, 0, 0, 0, 0}, {1, 1, 2, 0, second, 1}};

        Recorded r;
        const WadAnimations out = ConvertAnimations(level, r.log);
        EXPECT_TRUE(r.rec.lines.empty());
        ASSERT_EQ(out.frames.size(), level.frames.bytes.size());
        // Frame sizes: 10 + 2 x rotations words, the stride of the keyframes.
        EXPECT_EQ(out.records[5], 14);
        EXPECT_EQ(out.records[40 + 5], 12);
        EXPECT_EQ(out.records[80 + 5], 12);
        EXPECT_EQ(LoadU32(&out.records[40]), second);
        // Each keyframe: box and offset unchanged, rotations high word first, a zero word at the end.
        auto rotation = [&](std::size_t keyframe, std::size_t r) {
            return std::uint32_t(WordAt(out.frames, keyframe + 9 + 2 * r)) << 16 | WordAt(out.frames, keyframe + 10 + 2 * r);
        };
        for (std::size_t w = 0; w < 9; ++w) EXPECT_EQ(WordAt(out.frames, 14 + w), w + 1);
        EXPECT_EQ(rotation(0, 0), (1u << 20) | (2u << 10) | 3u);
        EXPECT_EQ(rotation(0, 1), (1023u << 20) | 1023u);
        EXPECT_EQ(rotation(14, 1), (7u << 20) | (8u << 10) | 9u);  // a three-axis rotation: top bits clear
        EXPECT_EQ(WordAt(out.frames, 13), 0);
        EXPECT_EQ(WordAt(out.frames, 27), 0);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(rotation(second / 2 + 12 * k, 0), (512u << 20) | (256u << 10) | k);
            EXPECT_EQ(WordAt(out.frames, second / 2 + 12 * k + 11), 0);
        }
    }
}

TEST(WadAnimations, Tr1AnimationThatCannotBeConvertedIsLeftOutAndSaysWhy) {
    struct Case {
        const char* what;
        std::uint32_t badOffset;
        std::function<void(std::vector<std::uint16_t>&)> damage;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"keyframes of different lengths", 24, [](auto& w) { w[12 + 12 + 9] = 2; }, "differ in rotation count"},
        {"frames outside the frames", 1000, [](auto&) {}, "lies outside the frames"},
        {"an odd frame offset", 25, [](auto&) {}, "lies outside the frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedLevel level;
        level.version = LevelVersion::Tr1;
        std::vector<std::uint16_t> words;
        for (int k = 0; k < 4; ++k) PutTr1Keyframe(words, {{1, 2, 3}});
        c.damage(words);
        level.frames = Words(words);
        PutClassicAnimation(level.animations.bytes, 0, 0);
        PutClassicAnimation(level.animations.bytes, c.badOffset, 0);
        level.animations.count = 2;
        Recorded r;
        const WadAnimations out = ConvertAnimations(level, r.log);
        EXPECT_EQ(out.records[5], 12);  // animation 0 converts
        EXPECT_EQ(std::vector<std::uint8_t>(out.records.begin() + 40, out.records.end()),
                  std::vector<std::uint8_t>(40, 0));
        ASSERT_EQ(r.rec.lines.size(), 1u);
        EXPECT_EQ(r.rec.messagesOnly()[0].rfind("Animation 1 left out: ", 0), 0u) << r.rec.messagesOnly()[0];
        EXPECT_NE(r.rec.messagesOnly()[0].find(c.reason), std::string::npos) << r.rec.messagesOnly()[0];
        // What animation 1 would have used stays as the level has it.
        if (c.badOffset == 24) {
            EXPECT_TRUE(std::equal(out.frames.begin() + 48, out.frames.end(), level.frames.bytes.begin() + 48));
        }
    }
}

TEST(WadAnimations, MoveablesWithoutMeshesAreLeftOutWithALogLine) {
    LoadedLevel level;
    level.animations.count = 9;
    // The TR5 case (every field 0) and one that starts animations of its own (6 to 7).
    level.moveables = {{0, 3, 0, 0, 0, 0}, {7, 1, 3, 0, 0, 4}, {}, {8, 0, 0, 0, 0, 6}, {9, 2, 4, 0, 0, 8}};
    Recorded r;
    const auto kept = SetMoveables(level, r.log);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].objectId, 7u);
    EXPECT_EQ(kept[2].objectId, 9u);
    EXPECT_EQ(r.rec.messagesOnly(), (std::vector<std::string>{"Moveable 2 (slot 0) has no meshes: left out of the set",
                                                               "Moveable 3 (slot 8) has no meshes: left out of the set"}));
}
