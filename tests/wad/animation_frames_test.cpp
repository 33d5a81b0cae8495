// Keyframes that follow animation records laid out again: each record's own, in record order.
#include <gtest/gtest.h>

#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "wad/animation_frames.h"

using namespace vosk;

namespace {

// 40-byte records with the given frame offsets and keyframe sizes; the rest 0.
std::vector<std::uint8_t> Records(const std::vector<std::pair<std::uint32_t, std::uint8_t>>& offsetAndSize) {
    ByteWriter w;
    for (auto [offset, size] : offsetAndSize) {
        w.u32(offset);
        w.u8(1), w.u8(size);
        w.fill(34, 0);
    }
    return w.take();
}

// Frames whose word w holds w, so a copy shows where it came from.
std::vector<std::uint8_t> CountingFrames(std::size_t words) {
    ByteWriter w;
    for (std::size_t i = 0; i < words; ++i) w.u16(static_cast<std::uint16_t>(i));
    return w.take();
}

std::uint32_t OffsetOf(const std::vector<std::uint8_t>& records, std::size_t n) { return LoadU32(&records[n * 40]); }

}  // namespace

// A level's keyframes of each animation: up to the next greater offset any animation starts at
// (its neighbour in the table or not), whole keyframes only; none for a size of 0 or an offset
// outside the frames.
TEST(AnimationFrames, LevelSpansEndAtTheNextGreaterOffsetInWholeKeyframes) {
    const auto records = Records({{40, 10}, {0, 10}, {20, 10}, {0, 10}, {70, 4}, {96, 0}, {99, 10}, {500, 10}});
    const std::vector<KeyframeSpan> spans = LevelKeyframeSpans(records, 100);
    const std::vector<KeyframeSpan> expected = {
        {20, 10},  // words 20-34 up to offset 70: one whole keyframe of 10
        {0, 10},   // up to offset 20, which a later record starts at
        {10, 10},  // up to offset 40
        {0, 10},   // the same keyframes as the second record
        {35, 12},  // words 35-47 up to offset 96: three keyframes of 4
        {},        // keyframe size 0
        {},        // an odd offset
        {},        // past the frames
    };
    EXPECT_EQ(spans, expected);
}

TEST(AnimationFrames, RecordsLaidOutAgainCarryTheirOwnKeyframesInRecordOrder) {
    const auto level = Records({{0, 2}, {8, 2}, {16, 3}, {0, 0}});
    const std::vector<std::uint8_t> frames = CountingFrames(14);
    const std::vector<KeyframeSpan> spans = LevelKeyframeSpans(level, frames.size());
    SetAnimationTables tables;
    tables.laidOut = true;
    // The set's records: animation 2, then 0 and 1, a copy of 0 and the record of size 0.
    tables.origins = {2, 0, 1, 0, 3};
    for (std::uint32_t o : tables.origins) {
        tables.records.insert(tables.records.end(), level.begin() + o * 40, level.begin() + o * 40 + 40);
    }
    MoveableRecord first, copy, none, stray;
    first.animation = 1, first.frameOffset = 0;
    copy.animation = 3, copy.frameOffset = 0;
    none.animation = 0xFFFF, none.frameOffset = 8;    // at animation 1's keyframes in the level
    stray.animation = 0xFFFF, stray.frameOffset = 6;  // at no animation's
    tables.moveables = {first, copy, none, stray};

    const std::vector<std::uint8_t> out = FollowFrames(tables, spans, frames);
    // Animation 2's 6 words (two keyframes of 3), then 0's and 1's 4 each, 0's again, none.
    std::vector<std::uint16_t> words;
    for (std::size_t w = 0; w < out.size() / 2; ++w) words.push_back(LoadU16(&out[2 * w]));
    EXPECT_EQ(words, (std::vector<std::uint16_t>{8, 9, 10, 11, 12, 13, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3}));
    std::vector<std::uint32_t> offsets;
    for (std::size_t n = 0; n < 5; ++n) offsets.push_back(OffsetOf(tables.records, n));
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 12, 20, 28, 36}));
    // Moveables point at their first record's keyframes; one without animations at the first
    // copy of what it pointed at, or where it was when that is no animation's.
    EXPECT_EQ(tables.moveables[0].frameOffset, 12u);
    EXPECT_EQ(tables.moveables[1].frameOffset, 28u);
    EXPECT_EQ(tables.moveables[2].frameOffset, 20u);
    EXPECT_EQ(tables.moveables[3].frameOffset, 6u);
}

TEST(AnimationFrames, KeptRecordsKeepTheFramesAsTheyAre) {
    const auto level = Records({{8, 2}, {0, 2}});
    const std::vector<std::uint8_t> frames = CountingFrames(8);
    SetAnimationTables tables;
    tables.records = level;
    tables.origins = {0, 1};
    tables.moveables.resize(1);
    tables.moveables[0].frameOffset = 8;
    EXPECT_EQ(FollowFrames(tables, LevelKeyframeSpans(level, frames.size()), frames), frames);
    EXPECT_EQ(tables.records, level);
    EXPECT_EQ(tables.moveables[0].frameOffset, 8u);
}

// Copies whose keyframes together pass what a 32-bit offset reaches are refused before any is
// copied (the spans here lie far past the few frames given).
TEST(AnimationFrames, FramesPastThirtyTwoBitsAreAnOverflow) {
    SetAnimationTables tables;
    tables.laidOut = true;
    tables.records = Records({{0, 200}, {0, 200}, {0, 200}});
    tables.origins = {0, 0, 0};
    const std::vector<KeyframeSpan> spans = {{0, 0x60000000}};
    try {
        FollowFrames(tables, spans, CountingFrames(4));
        ADD_FAILURE() << "laid out";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        EXPECT_NE(e.detail().find("frames: 9663676416 bytes"), std::string::npos) << e.what();
        EXPECT_EQ(e.place().section, "frames");
    }
}
