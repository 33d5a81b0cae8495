/*
 * Tests the room texture ID builder and its lookups. The builder logs a line, lets an optional
 * callback add more numbers, then keeps the distinct non-negative numbers sorted by their decimal
 * text and gives them new IDs counting up from the base count. Lookups use the first matching
 * entry, and a missing or negative number falls back to entry 0. The helpers flatten the entries
 * into plain lists so each case can state its expected order as a vector. The overflow cases pin
 * the limits: at most 32767 entries, new IDs above 32767 failing only where they are used, and IDs
 * past the 32-bit range failing during the build.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "compiler/texture_ids.h"
#include "support/errors.h"
#include "support/log.h"
#include "test_support/recorder.h"

using namespace vosk;
using vosk::test::Recorder;

namespace {

// Numbers are added as given, duplicates and negatives included, since filtering them is the
// builder's job.
TextureNumberList ListOf(std::initializer_list<std::int32_t> numbers) {
    TextureNumberList list;
    for (auto n : numbers) list.add(n);
    return list;
}

std::vector<std::int32_t> SourceIds(const RoomTextureIds& ids) {
    std::vector<std::int32_t> out;
    for (const auto& e : ids.entries) out.push_back(e.sourceId);
    return out;
}

std::vector<std::int32_t> NewIds(const RoomTextureIds& ids) {
    std::vector<std::int32_t> out;
    for (const auto& e : ids.entries) out.push_back(e.newId);
    return out;
}

}  // namespace

TEST(TextOrder, ComparesLikeASortedListOfTexts) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"10", "9", true},   {"9", "10", false},  // text, not numeric value
        {"1", "10", true},   {"10", "1", false},  // a prefix sorts first
        {"-3", "0", true},   {"-3", "-12", false},  // the minus sign sorts before every digit
        {"32767", "a", true}, {"-1", "a", true},  // the end marker sorts after every number
        {"a", "B", true},    {"A", "a", false},   {"a", "A", false},  // letters ignore case
        {"7", "7", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextOrderLess(c.a, c.b), c.less) << c.a << " < " << c.b;
    }
}

TEST(TextureNumberList, SortsNumbersByTheirDecimalText) {
    auto list = ListOf({3, 3, 12, 7, -1, 100, 0, -20});
    // "-1" sorts before "-20" because '1' comes before '2' at the second character, and "100"
    // before "12" because '0' comes before '2'.
    EXPECT_EQ(list.sortedNumbers(), (std::vector<std::int32_t>{-1, -20, 0, 100, 12, 3, 3, 7}));
    EXPECT_EQ(list.numbers(), (std::vector<std::int32_t>{3, 3, 12, 7, -1, 100, 0, -20}));  // kept as added
}

TEST(RoomTextureIds, EntriesFollowTextOrderAndNewIdsCountUpFromTheBaseCount) {
    Recorder r;
    auto list = ListOf({3, 3, 12, 7});
    RoomTextureIds ids = BuildRoomTextureIds(list, 500, r.log);
    EXPECT_EQ(SourceIds(ids), (std::vector<std::int32_t>{12, 3, 7}));
    EXPECT_EQ(NewIds(ids), (std::vector<std::int32_t>{500, 501, 502}));
    EXPECT_EQ(ids.count(), 3);
    // The distinct trace ends with the end marker "a", which sorts after every number.
    EXPECT_EQ(ids.distinctTrace, (std::vector<std::string>{"12", "3", "7", "a"}));
    EXPECT_EQ(ids.newIdTrace, (std::vector<std::string>{"500", "501", "502"}));
    EXPECT_EQ(r.sink.messagesOnly(), std::vector<std::string>{"Building room texture IDs"});
    // FindTextureID returns the entry index, not the new ID: 12 is entry 0, and its new ID is 500.
    EXPECT_EQ(FindTextureID(ids, 12), 0);
    EXPECT_EQ(FindTextureID(ids, 3), 1);
    EXPECT_EQ(FindTextureID(ids, 7), 2);
}

TEST(RoomTextureIds, TextureZeroGetsItsOwnEntryInsteadOfBorrowingAnotherTexturesNumber) {
    Recorder r;
    auto list = ListOf({5, 0, 12, 0});
    RoomTextureIds ids = BuildRoomTextureIds(list, 40, r.log);
    // As text, "0" sorts before "12" and "5", so 0 takes entry 0 and the first new ID.
    EXPECT_EQ(SourceIds(ids), (std::vector<std::int32_t>{0, 12, 5}));
    EXPECT_EQ(NewIds(ids), (std::vector<std::int32_t>{40, 41, 42}));
    EXPECT_EQ(NewTextureWord(ids, 0, "face"), 40);
    EXPECT_EQ(NewTextureWord(ids, 12, "face"), 41);
    EXPECT_EQ(NewTextureWord(ids, 5, "face"), 42);
}

TEST(RoomTextureIds, NegativeNumbersGetNoEntryAndTakeEntryZerosNewId) {
    Recorder r;
    auto list = ListOf({-4, 9, -4, 15});
    RoomTextureIds ids = BuildRoomTextureIds(list, 7, r.log);
    EXPECT_EQ(SourceIds(ids), (std::vector<std::int32_t>{15, 9}));
    // -4 has no entry, so it falls back to entry 0, and its new ID 7 is the base count even though
    // that entry holds 15.
    EXPECT_EQ(FindTextureID(ids, -4), 0);
    EXPECT_EQ(NewTextureWord(ids, -4, "animated texture"), 7);
}

TEST(RoomTextureIds, MissingNumberTakesEntryZerosNewIdSilently) {
    Recorder r;
    auto list = ListOf({30, 4});
    RoomTextureIds ids = BuildRoomTextureIds(list, 1000, r.log);
    EXPECT_EQ(FindTextureID(ids, 99), 0);
    EXPECT_EQ(NewTextureWord(ids, 99, "face"), 1000);  // entry 0 holds 30
    EXPECT_EQ(r.sink.lines.size(), 1u);                 // nothing reported beyond the build line
}

TEST(RoomTextureIds, EmptyListGivesNoEntryAndTheSpareEntryMapsToZero) {
    Recorder r;
    TextureNumberList list;
    RoomTextureIds ids = BuildRoomTextureIds(list, 250, r.log);
    EXPECT_EQ(ids.count(), 0);
    EXPECT_EQ(ids.distinctTrace, std::vector<std::string>{"a"});
    EXPECT_TRUE(ids.newIdTrace.empty());
    // With no entries, NewIdAt(0) gives 0 rather than the base count 250, and so does any lookup.
    EXPECT_EQ(NewIdAt(ids, 0), 0);
    EXPECT_EQ(NewTextureWord(ids, 17, "face"), 0);
}

TEST(RoomTextureIds, AddedNumbersComeAfterTheLogLineAndSortIn) {
    Recorder r;
    auto list = ListOf({8});
    bool called = false;
    // The callback runs after the build line is logged, and its numbers join the sort: 8 added
    // again still gives one entry, and "77" sorts before "8".
    RoomTextureIds ids = BuildRoomTextureIds(list, 0, r.log, [&](TextureNumberList& more) {
        EXPECT_TRUE(r.sink.hasLine("Building room texture IDs"));
        more.add(77);
        more.add(8);
        called = true;
    });
    ASSERT_TRUE(called);
    EXPECT_EQ(SourceIds(ids), (std::vector<std::int32_t>{77, 8}));
    // The list grows from one number to three.
    EXPECT_EQ(list.size(), 3u);  // the collector keeps what was added
}

TEST(RoomTextureIds, FirstMatchingEntryWins) {
    RoomTextureIds ids;
    // The entries are set by hand with 5 twice; the lookup stops at the first match.
    ids.entries = {{4, 10}, {5, 20}, {5, 30}};
    EXPECT_EQ(FindTextureID(ids, 5), 1);
    EXPECT_EQ(FindTextureID(ids, 4), 0);
}

TEST(RoomTextureIds, MoreThan32767EntriesOverflow) {
    Recorder r;
    TextureNumberList all;
    // The numbers 0 through 32767 are 32768 distinct values, one past the limit, and the error
    // message names that count.
    for (std::int32_t v = 0; v <= 32767; ++v) all.add(v);  // 32768 distinct numbers
    try {
        BuildRoomTextureIds(all, 0, r.log);
        FAIL() << "expected the overflow error";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        EXPECT_NE(std::string(e.what()).find("32768"), std::string::npos) << e.what();
    }

    TextureNumberList most;
    // 1 through 32767 is exactly 32767 entries, the largest count that builds.
    for (std::int32_t v = 1; v <= 32767; ++v) most.add(v);
    RoomTextureIds ids = BuildRoomTextureIds(most, 0, r.log);
    EXPECT_EQ(ids.count(), 32767);
}

TEST(RoomTextureIds, NewIdAbove32767OverflowsWhereItIsUsed) {
    Recorder r;
    auto list = ListOf({1, 2});
    // A base of 32767 gives new IDs 32767 and 32768; only using the second throws, and the error
    // carries the offset passed in.
    RoomTextureIds ids = BuildRoomTextureIds(list, 32767, r.log);
    EXPECT_EQ(NewTextureWord(ids, 1, "face"), 32767);
    try {
        NewTextureWord(ids, 2, "face", ErrorPlace{"new level", "rooms", 1234});
        FAIL() << "expected the overflow error";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        EXPECT_EQ(e.place().offset, 1234u);
    }
}

TEST(RoomTextureIds, NewIdPastThe32BitRangeOverflowsWhileBuilding) {
    Recorder r;
    auto list = ListOf({1, 2});
    // A base of 2147483646 with two entries reaches 2147483647, the largest int32; a third entry
    // would need 2147483648, so that build throws.
    EXPECT_NO_THROW(BuildRoomTextureIds(list, 2147483646u, r.log));
    auto three = ListOf({1, 2, 3});
    EXPECT_THROW(BuildRoomTextureIds(three, 2147483646u, r.log), LevelError);
}
