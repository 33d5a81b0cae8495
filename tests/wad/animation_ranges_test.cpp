// The set's animations laid out so that a reader, counting each moveable's animations up to the
// next animated moveable's index, finds the ones the level gives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "wad/animation_ranges.h"
#include "wad_test_support.h"

using namespace vosk;
using vosk::test::Recorded;

namespace {

constexpr std::uint16_t kNone = 0xFFFF;

// One level animation: where its next animation and its one state change's dispatches lead.
struct Anim {
    std::uint16_t next = 0;
    std::vector<std::uint16_t> dispatches;  // next animation of each; none: no state change
};

// A TR4 level whose animation a has its frames at byte 1000 + a, so a copy shows its origin.
LoadedLevel LevelWith(const std::vector<Anim>& anims, const std::vector<std::pair<std::uint16_t, bool>>& moveables) {
    LoadedLevel level;
    level.version = LevelVersion::Tr4;
    ByteWriter records, changes, dispatches;
    std::uint16_t changeCount = 0, dispatchCount = 0;
    for (std::size_t a = 0; a < anims.size(); ++a) {
        records.u32(static_cast<std::uint32_t>(1000 + a));
        records.fill(24, 0);
        records.u16(anims[a].next);
        records.u16(0);
        const bool changing = !anims[a].dispatches.empty();
        records.u16(changing ? 1 : 0);
        records.u16(changeCount);
        records.u16(0), records.u16(0);  // no commands
        if (!changing) continue;
        changes.u16(static_cast<std::uint16_t>(7 + a));  // the state
        changes.u16(static_cast<std::uint16_t>(anims[a].dispatches.size()));
        changes.u16(dispatchCount);
        ++changeCount;
        for (auto next : anims[a].dispatches) {
            dispatches.u16(1), dispatches.u16(2), dispatches.u16(next), dispatches.u16(3);
            ++dispatchCount;
        }
    }
    level.animations = {static_cast<std::uint32_t>(anims.size()), records.take()};
    level.stateChanges = {changeCount, changes.take()};
    level.animDispatches = {dispatchCount, dispatches.take()};
    for (std::size_t i = 0; i < moveables.size(); ++i) {
        MoveableRecord m;
        m.objectId = static_cast<std::uint32_t>(10 + i);
        m.meshCount = moveables[i].second ? 1 : 0;
        m.animation = moveables[i].first;
        level.moveables.push_back(m);
    }
    return level;
}

std::vector<MoveableRecord> WithMeshes(const LoadedLevel& level) {
    std::vector<MoveableRecord> kept;
    for (const auto& m : level.moveables) {
        if (m.meshCount != 0) kept.push_back(m);
    }
    return kept;
}

// Reads the laid-out tables as a reader does and checks that each moveable of the set holds the
// animations the level gives it, with their state changes and dispatches, and that every next
// animation names the same animation (inside the moveable's own where the level's did).
void CheckEachMoveableKeepsItsOwn(const LoadedLevel& level, const SetAnimationTables& set) {
    const auto levelCount = static_cast<int>(level.animations.count);
    const auto setCount = static_cast<int>(set.records.size() / 40);
    auto origin = [&](int n) { return static_cast<int>(LoadU32(&set.records[std::size_t(n) * 40])) - 1000; };
    auto field = [&](int n, std::size_t at) { return LoadU16(&set.records[std::size_t(n) * 40 + at]); };
    const std::vector<MoveableRecord> kept = WithMeshes(level);
    ASSERT_EQ(set.moveables.size(), kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        SCOPED_TRACE("moveable " + std::to_string(k));
        EXPECT_EQ(set.moveables[k].objectId, kept[k].objectId);
        const int first = kept[k].animation;
        if (first >= levelCount) {
            EXPECT_EQ(set.moveables[k].animation, kNone);
            continue;
        }
        // The level's: up to the next greater index any moveable starts at.
        int end = levelCount;
        for (const auto& m : level.moveables) {
            if (m.animation > first) end = std::min<int>(end, m.animation);
        }
        // The reader's: up to the next moveable's index that is not 65535.
        const int setFirst = set.moveables[k].animation;
        int setEnd = setCount;
        for (std::size_t j = k + 1; j < set.moveables.size(); ++j) {
            if (set.moveables[j].animation != kNone) {
                setEnd = set.moveables[j].animation;
                break;
            }
        }
        ASSERT_EQ(setEnd - setFirst, end - first);
        auto same = [&](int levelAnimation, int setAnimation) {
            if (first <= levelAnimation && levelAnimation < end) return setAnimation == setFirst + levelAnimation - first;
            return setAnimation < setCount && origin(setAnimation) == levelAnimation;
        };
        const std::uint8_t* levelRecords = level.animations.bytes.data();
        for (int i = 0; i < end - first; ++i) {
            const int n = setFirst + i, a = first + i;
            EXPECT_EQ(origin(n), a);
            EXPECT_TRUE(same(LoadU16(levelRecords + a * 40 + 28), field(n, 28))) << "next animation of " << n;
            ASSERT_EQ(field(n, 32), LoadU16(levelRecords + a * 40 + 32));
            if (field(n, 32) == 0) continue;
            ASSERT_LT(field(n, 34), set.stateChanges.count);
            const std::uint8_t* change = &set.stateChanges.bytes[field(n, 34) * 6u];
            const std::uint8_t* levelChange = &level.stateChanges.bytes[LoadU16(levelRecords + a * 40 + 34) * 6u];
            EXPECT_EQ(LoadU16(change), LoadU16(levelChange));
            ASSERT_EQ(LoadU16(change + 2), LoadU16(levelChange + 2));
            for (int d = 0; d < LoadU16(change + 2); ++d) {
                ASSERT_LT(LoadU16(change + 4) + d, static_cast<int>(set.animDispatches.count));
                const std::uint8_t* dispatch = &set.animDispatches.bytes[(LoadU16(change + 4) + d) * 8u];
                const std::uint8_t* levelDispatch = &level.animDispatches.bytes[(LoadU16(levelChange + 4) + d) * 8u];
                EXPECT_EQ(LoadU16(dispatch), LoadU16(levelDispatch));
                EXPECT_EQ(LoadU16(dispatch + 6), LoadU16(levelDispatch + 6));
                EXPECT_TRUE(same(LoadU16(levelDispatch + 4), LoadU16(dispatch + 4))) << "dispatch of " << n;
            }
        }
    }
    // Nothing of the level is lost: every animation is in the set at least once.
    std::vector<bool> seen(static_cast<std::size_t>(levelCount), false);
    for (int n = 0; n < setCount; ++n) seen.at(static_cast<std::size_t>(origin(n))) = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
}

}  // namespace

TEST(AnimationRanges, EachMoveableKeepsTheAnimationsTheLevelGivesIt) {
    struct Case {
        const char* what;
        std::vector<Anim> anims;
        std::vector<std::pair<std::uint16_t, bool>> moveables;  // index, has meshes
        bool laidOut;
        std::size_t copies;
        std::vector<std::uint16_t> setIndices;  // the set's moveables' indices
    };
    const std::vector<Anim> six = {{0, {1}}, {0, {}}, {2, {3, 2}}, {3, {}}, {4, {5}}, {4, {}}};
    const std::vector<Case> cases = {
        {"indices that rise", six, {{0, true}, {2, true}, {4, true}}, false, 0, {0, 2, 4}},
        {"65535 between rising indices", six, {{0, true}, {kNone, true}, {2, true}}, false, 0, {0, kNone, 2}},
        {"two sharing a run", six, {{0, true}, {2, true}, {2, true}}, true, 4, {0, 2, 6}},
        {"an index that falls", six, {{0, true}, {4, true}, {2, true}}, true, 0, {0, 2, 4}},
        {"shared and falling with 65535 between", six, {{0, true}, {4, true}, {kNone, true}, {0, true}}, true, 4,
         {0, 4, kNone, 6}},
        // The left-out moveable's run (2-3) belongs to no moveable of the set: it goes first.
        {"a left-out moveable's own run", six, {{0, true}, {2, false}, {4, true}}, true, 0, {2, 4}},
        {"a next animation in another moveable's run", {{3, {1}}, {0, {3}}, {2, {}}, {2, {}}},
         {{0, true}, {2, true}, {0, true}}, true, 2, {0, 2, 4}},
        {"an index past the animations", six, {{0, true}, {9, true}}, true, 0, {0, kNone}},
        // A reader would run these from the index to a lower one or past the last animation.
        {"an index past the animations before a lower one", six, {{9, true}, {0, true}}, true, 0, {kNone, 0}},
        {"the only animated moveable's index past the animations", six, {{7, true}}, true, 0, {kNone}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedLevel level = LevelWith(c.anims, c.moveables);
        std::vector<std::uint8_t> records = level.animations.bytes;
        Recorded r;
        const SetAnimationTables set = LayOutAnimations(level, records, WithMeshes(level), r.log);
        EXPECT_EQ(set.laidOut, c.laidOut);
        EXPECT_EQ(set.copies, c.copies);
        std::vector<std::uint16_t> indices;
        for (const auto& m : set.moveables) indices.push_back(m.animation);
        EXPECT_EQ(indices, c.setIndices);
        EXPECT_EQ(set.records.size(), (c.anims.size() + c.copies) * 40);
        CheckEachMoveableKeepsItsOwn(level, set);
        if (c.laidOut) {
            EXPECT_EQ(r.rec.messagesOnly(),
                      (std::vector<std::string>{"Animations laid out again so that each moveable keeps its own: " +
                                                std::to_string(c.copies) + " copies made"}));
        } else {
            EXPECT_TRUE(r.rec.lines.empty());
            EXPECT_EQ(set.records, level.animations.bytes);
            EXPECT_EQ(set.stateChanges.bytes, level.stateChanges.bytes);
            EXPECT_EQ(set.animDispatches.bytes, level.animDispatches.bytes);
        }
    }
}

TEST(AnimationRanges, ALayoutThatCannotBeMadeIsRefused) {
    struct Case {
        const char* what;
        std::function<LoadedLevel()> level;
        ErrorKind kind;
        const char* detail;   // what the message says of the run
        const char* section;  // the table the error names
    };
    const std::vector<Case> cases = {
        {"two sharing 40000 animations: more than a 16-bit index reaches",
         [] { return LevelWith(std::vector<Anim>(40000), {{0, true}, {0, true}}); }, ErrorKind::Overflow,
         "animations: 80000 records", "animations"},
        {"a state change past the table",
         [] {
             LoadedLevel level = LevelWith({{0, {0}}, {0, {}}}, {{1, true}, {0, true}});
             level.stateChanges.count = 0;
             level.stateChanges.bytes.clear();
             return level;
         },
         ErrorKind::IndexOutOfRange, "animation 0 uses state changes 0 to 0 of 0", "state changes"},
        {"a dispatch past the table",
         [] {
             LoadedLevel level = LevelWith({{0, {0}}, {0, {}}}, {{1, true}, {0, true}});
             level.animDispatches.count = 0;
             level.animDispatches.bytes.clear();
             return level;
         },
         ErrorKind::IndexOutOfRange, "state change 0 uses dispatches 0 to 0 of 0", "animation dispatches"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedLevel level = c.level();
        Recorded r;
        try {
            LayOutAnimations(level, level.animations.bytes, WithMeshes(level), r.log);
            ADD_FAILURE() << "laid out";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.what();
            EXPECT_EQ(e.place().section, c.section);
        }
    }
}

// A level's range of a moveable ends at the next greater index any moveable starts at, or at
// the animation count: starts at or past the count (65535 among them) end nothing.
TEST(AnimationRanges, ALevelRangeEndsAtTheNextGreaterStartBelowTheCount) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> starts;
        std::uint32_t count, first, end;
    };
    const std::vector<Case> cases = {
        {"the next greater start", {0, 5, 3}, 10, 0, 3},
        {"the last start runs to the count", {0, 5, 3}, 10, 5, 10},
        {"repeated starts end it once", {2, 2, 7, 7}, 9, 2, 7},
        {"a first no moveable starts at", {0, 6}, 10, 3, 6},
        {"starts at or past the count end nothing", {1, 10, kNone}, 10, 1, 10},
        {"only 65535 after it", {4, kNone, kNone}, 65535, 4, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MoveableRecord> moveables(c.starts.size());
        for (std::size_t i = 0; i < c.starts.size(); ++i) moveables[i].animation = c.starts[i];
        EXPECT_EQ(LevelAnimationRanges(moveables, c.count).Of(c.first), (AnimationRange{c.first, c.end}));
    }
}

#ifndef _WIN32
// Runs the layout with the address space capped at 512 MiB and exits 0 when it is refused with
// the overflow error naming `detail`, 2 when memory runs out, 1 or 3 otherwise.
[[noreturn]] static void LayOutUnderCap(const LoadedLevel& level, const std::vector<MoveableRecord>& kept, const char* detail) {
    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = rlim_t{512} << 20;
    setrlimit(RLIMIT_AS, &cap);
    Recorded r;
    try {
        LayOutAnimations(level, level.animations.bytes, kept, r.log);
    } catch (const LevelError& e) {
        const bool named = e.kind() == ErrorKind::Overflow && e.detail().find(detail) != std::string::npos &&
                           e.place().section == "animations";
        std::exit(named ? 0 : 1);
    } catch (const std::bad_alloc&) {
        std::exit(2);
    }
    std::exit(3);
}

// Many moveables sharing one long run: the layout would hold moveables x animations records,
// far more than a 16-bit index reaches. The refusal must come before any of them is placed, so
// it is run in a child whose address space is capped well below what placing them would take.
TEST(AnimationRanges, AnOversizedLayoutIsRefusedBeforeItIsBuilt) {
    struct Case {
        const char* what;
        std::size_t animations, moveables;
        const char* detail;
    };
    const std::vector<Case> cases = {
        {"3000 moveables at 0 of 40000 animations", 40000, 3000, "animations: 120000000 records"},
        {"20000 moveables at 0 of 20000 animations", 20000, 20000, "animations: 400000000 records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadedLevel level =
            LevelWith(std::vector<Anim>(c.animations), std::vector<std::pair<std::uint16_t, bool>>(c.moveables, {0, true}));
        const std::vector<MoveableRecord> kept = WithMeshes(level);
        EXPECT_EXIT(LayOutUnderCap(level, kept, c.detail), ::testing::ExitedWithCode(0), "");
    }
}
#endif
