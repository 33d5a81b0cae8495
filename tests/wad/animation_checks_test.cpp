// What a reader makes of a set's animation records: where their keyframes stop a load, and the
// damaged records it would clamp or skip, named one line per moveable.
#include <gtest/gtest.h>

#include "support/byte_writer.h"
#include "wad/animation_checks.h"

using namespace vosk;

namespace {

// The fields of a 40-byte record these rules read; the rest are 0.
struct Rec {
    std::uint32_t frameOffset = 0;
    std::uint8_t rate = 1, size = 11;
    std::uint16_t start = 0, end = 0, next = 0, commands = 0, firstCommand = 0;
};

struct Set {
    std::vector<std::uint8_t> records, commands, frames;
    std::vector<MoveableRecord> moveables;
    SetAnimationView view() const { return {records, commands, frames, moveables}; }
};

// One keyframe: box and offset 1-9, then one three-axis rotation (two words, top bits clear)
// per mesh.
void PutKeyframe(ByteWriter& w, int meshes) {
    for (int i = 1; i <= 9; ++i) w.u16(static_cast<std::uint16_t>(i));
    for (int m = 0; m < meshes; ++m) w.u16(0x0123), w.u16(0x4567);
}

Set Make(const std::vector<Rec>& recs, std::vector<std::uint16_t> commands, std::size_t keyframes,
         const std::vector<std::pair<std::uint16_t, std::uint16_t>>& moveables /* index, meshes */) {
    Set s;
    ByteWriter r;
    for (const Rec& x : recs) {
        r.u32(x.frameOffset);
        r.u8(x.rate), r.u8(x.size);
        r.fill(18, 0);  // state, speeds
        r.u16(x.start), r.u16(x.end), r.u16(x.next), r.u16(0);
        r.u16(0), r.u16(0);  // no state changes
        r.u16(x.commands), r.u16(x.firstCommand);
    }
    s.records = r.take();
    ByteWriter c;
    for (auto w : commands) c.u16(w);
    s.commands = c.take();
    ByteWriter f;
    for (std::size_t k = 0; k < keyframes; ++k) PutKeyframe(f, 1);
    s.frames = f.take();
    for (std::size_t i = 0; i < moveables.size(); ++i) {
        MoveableRecord m;
        m.objectId = static_cast<std::uint32_t>(20 + i);
        m.animation = moveables[i].first;
        m.meshCount = moveables[i].second;
        s.moveables.push_back(m);
    }
    return s;
}

// One keyframe of 11 words (22 bytes) each.
constexpr std::uint32_t kKey = 22;

}  // namespace

TEST(AnimationChecks, DamagedRecordsAreNamedOneLinePerMoveable) {
    // A sound command (type 5, frame, sound) and a jump (type 2, two words): 6 command words.
    const std::vector<std::uint16_t> commands = {5, 1, 40, 2, 10, 20};
    struct Case {
        const char* what;
        std::vector<Rec> records;  // two keyframes each unless said
        std::vector<std::pair<std::uint16_t, std::uint16_t>> moveables;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"sound records whole", {{0, 1, 11, 0, 1, 0, 2, 0}, {2 * kKey, 1, 11, 0, 1, 1, 1, 3}}, {{0, 1}}, {}},
        {"a command count of 65535 past the command table",
         {{0, 1, 11, 0, 1, 0, 65535, 0}, {2 * kKey, 1, 11, 0, 1, 1}},
         {{0, 1}},
         {"Warning: moveable 0 (slot 20) animation 0: 65535 commands from word 0 run past the 6 command words"}},
        {"a command count of 43690 from the second command",
         {{0, 1, 11, 0, 1, 0}, {2 * kKey, 1, 11, 0, 1, 1, 43690, 3}},
         {{0, 1}},
         {"Warning: moveable 0 (slot 20) animation 1: 43690 commands from word 3 run past the 6 command words"}},
        {"a first command past the table", {{0, 1, 11, 0, 1, 0, 1, 9}, {2 * kKey, 1, 11, 0, 1, 1}}, {{0, 1}},
         {"Warning: moveable 0 (slot 20) animation 0: 1 commands from word 9 run past the 6 command words"}},
        {"an end frame of 65535 over one keyframe", {{0, 1, 11, 0, 65535, 0}, {kKey, 1, 11, 0, 1, 1}}, {{0, 1}},
         {"Warning: moveable 0 (slot 20) animation 0: end frame 65535 (from 0 at rate 1) over 1 keyframe"}},
        {"an end frame the rate reaches", {{0, 2, 11, 4, 7, 0}, {2 * kKey, 1, 11, 0, 1, 1}}, {{0, 1}}, {}},
        {"frames that run backwards", {{0, 1, 11, 5, 1, 0}, {2 * kKey, 1, 11, 0, 1, 1}}, {{0, 1}},
         {"Warning: moveable 0 (slot 20) animation 0: frames 5 to 1 run backwards"}},
        {"frame rate 0", {{0, 0, 11, 0, 1, 0}, {2 * kKey, 1, 11, 0, 1, 1}}, {{0, 1}},
         {"Warning: moveable 0 (slot 20) animation 0: frame rate 0"}},
        {"a next animation in the other moveable's",
         {{0, 1, 11, 0, 1, 1}, {2 * kKey, 1, 11, 0, 1, 0}},
         {{0, 1}, {1, 1}},
         {"Warning: moveable 0 (slot 20) animation 0: next animation 1 of the set lies outside the moveable's 0 to 0",
          "Warning: moveable 1 (slot 21) animation 0: next animation 0 of the set lies outside the moveable's 1 to 1"}},
        {"two damaged records of one moveable on one line, several faults of one joined",
         {{0, 1, 11, 0, 1, 0, 65535, 0}, {2 * kKey, 1, 11, 0, 9, 7}},
         {{0, 1}},
         {"Warning: moveable 0 (slot 20) animation 0: 65535 commands from word 0 run past the 6 command words; "
          "animation 1: end frame 9 (from 0 at rate 1) over 2 keyframes, next animation 7 of the set lies outside "
          "the moveable's 0 to 1"}},
        {"a record no moveable holds is no object's", {{0, 1, 11, 0, 1, 0, 65535, 0}, {2 * kKey, 1, 11, 0, 1, 1}},
         {{1, 1}}, {}},
        {"65535: no animations", {{0, 1, 11, 0, 1, 0, 65535, 0}, {2 * kKey, 1, 11, 0, 1, 1}}, {{0xFFFF, 1}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Set s = Make(c.records, commands, 4, c.moveables);
        EXPECT_EQ(DamagedAnimationLines(s.view()), c.lines);
        EXPECT_TRUE(KeyframeProblems(s.view()).empty()) << KeyframeProblems(s.view()).front();
    }
}

TEST(AnimationChecks, KeyframesAReaderCannotTakeStopTheCheck) {
    struct Case {
        const char* what;
        std::vector<Rec> records;
        std::size_t keyframes;  // of 11 words, one rotation each
        std::uint16_t meshes;   // of the one moveable, which has every record
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {"records and keyframes in the same order", {{0}, {2 * kKey}, {3 * kKey}}, 4, 1, {}},
        {"a record before another with the same offset holds none", {{0}, {0}, {kKey}}, 2, 1, {}},
        // A copied record pointing back at an earlier run's keyframes: the record before it
        // gets a span below zero, which wraps to millions of keyframes.
        {"a span wrapped below zero", {{0}, {2 * kKey}, {kKey}}, 3, 1,
         {"animation 1: 195225785 keyframes of 11 words from word 22 run past the 33 words of frames"}},
        // The second record's offset past the frames is the set check's own fault to name.
        {"a record before one whose offset lies past the frames", {{0}, {5 * kKey}}, 4, 1,
         {"animation 0: 5 keyframes of 11 words from word 0 run past the 44 words of frames"}},
        {"a keyframe size of 0 over keyframe bytes", {{0, 1, 0}, {kKey}}, 2, 1,
         {"animation 0 has a keyframe size of 0 over 22 bytes of keyframes"}},
        {"keyframes too short for the moveable's meshes", {{0}, {2 * kKey}}, 4, 3,
         {"animation 0 of moveable 0 has keyframes of 11 words, too few for the box, the offset and 3 meshes",
          "animation 1 of moveable 0 has keyframes of 11 words, too few for the box, the offset and 3 meshes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Set s = Make(c.records, {}, c.keyframes, {{0, c.meshes}});
        EXPECT_EQ(KeyframeProblems(s.view()), c.problems);
    }
}

TEST(AnimationChecks, RotationsRunningPastTheFramesStopTheCheck) {
    // A keyframe of 11 words whose two meshes' three-axis rotations need 13: the last keyframe's
    // run past the frames.
    Set s = Make({{0}}, {}, 2, {{0, 2}});
    EXPECT_EQ(KeyframeProblems(s.view()),
              (std::vector<std::string>{"animation 0 of moveable 0: the rotations of keyframe 1 run past the 22 words "
                                        "of frames"}));
    // The same keyframes read with one-word rotations (a top bit set) fit.
    for (std::size_t k = 0; k < 2; ++k) s.frames[2 * (11 * k + 9) + 1] = 0x80;
    EXPECT_TRUE(KeyframeProblems(s.view()).empty());
}
