// Animations and their keyframes through an object set: generated levels of every version,
// written as sets and read back the way the editor's reader reads them, each record compared
// field by field with the level record it came from and each keyframe word by word.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "formats/record_sizes.h"
#include "support/byte_reader.h"
#include "wad/extraction.h"
#include "wad/wad_reader.h"
#include "wad_test_support.h"

using namespace vosk;
using namespace vosk::test;
namespace fs = std::filesystem;

namespace {

const fs::path kDataDir = VOSK_DATA_DIR;
constexpr std::uint16_t kNone = 0xFFFF;
constexpr std::size_t kRecord = 40;

// The fields of a 40-byte record.
struct Record {
    std::uint32_t frameOffset = 0;
    int rate = 0, size = 0, state = 0;
    std::int32_t speed = 0, acceleration = 0, lateralSpeed = 0, lateralAcceleration = 0;
    int frameStart = 0, frameEnd = 0, next = 0, nextFrame = 0, changes = 0, firstChange = 0, commands = 0,
        firstCommand = 0;
};

Record SetRecord(std::span<const std::uint8_t> records, std::size_t n) {
    const std::uint8_t* r = &records[n * kRecord];
    auto i32 = [r](int at) { return static_cast<std::int32_t>(LoadU32(r + at)); };
    return {LoadU32(r), r[4], r[5], LoadU16(r + 6), i32(8), i32(12), i32(16), i32(20), LoadU16(r + 24),
            LoadU16(r + 26), LoadU16(r + 28), LoadU16(r + 30), LoadU16(r + 32), LoadU16(r + 34), LoadU16(r + 36),
            LoadU16(r + 38)};
}

// A level record: TR1-TR3 have no lateral speeds (32 bytes), TR4 and TR5 the set's 40.
Record LevelRecord(const gen::Level& g, std::size_t a) {
    const std::size_t size = sizes::Animation(g.version);
    const std::uint8_t* r = &g.animations[a * size];
    if (size == kRecord) return SetRecord({r, kRecord}, 0);
    auto i32 = [r](int at) { return static_cast<std::int32_t>(LoadU32(r + at)); };
    return {LoadU32(r), r[4], r[5], LoadU16(r + 6), i32(8), i32(12), 0, 0, LoadU16(r + 16),
            LoadU16(r + 18), LoadU16(r + 20), LoadU16(r + 22), LoadU16(r + 24), LoadU16(r + 26), LoadU16(r + 28),
            LoadU16(r + 30)};
}

std::size_t LevelCount(const gen::Level& g) { return g.animations.size() / sizes::Animation(g.version); }

// The editor's reader: animation i's keyframes start at word KeyFrameOffset(i) / 2 and number
// (KeyFrameOffset(i + 1) - KeyFrameOffset(i)) / (2 * KeyFrameSize(i)), unsigned 32-bit, the
// last record's counted up to twice the number of keyframe words. Every word of every keyframe
// must lie inside the keyframe words. Gives the keyframes' words, or fails.
std::vector<std::vector<std::uint16_t>> ReaderKeyframes(const WadContents& wad, std::size_t i) {
    const std::uint32_t words = wad.frames.count;
    const std::uint32_t offset = LoadU32(&wad.animations.bytes[i * kRecord]);
    const std::uint32_t next =
        i + 1 < wad.animations.count ? LoadU32(&wad.animations.bytes[(i + 1) * kRecord]) : 2 * words;
    const std::uint32_t size = wad.animations.bytes[i * kRecord + 5];
    std::vector<std::vector<std::uint16_t>> keyframes;
    if (size == 0) {
        EXPECT_EQ(next, offset) << "animation " << i << " has keyframe bytes but a keyframe size of 0";
        return keyframes;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(next - offset) / (2 * size);
    if (!(std::uint64_t{offset} / 2 + std::uint64_t{count} * size <= words)) {
        ADD_FAILURE() << "animation " << i << ": " << count << " keyframes of " << size << " words from word "
                      << offset / 2 << " run past the " << words << " keyframe words";
        return keyframes;
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        std::vector<std::uint16_t> keyframe;
        for (std::uint32_t w = 0; w < size; ++w) {
            keyframe.push_back(LoadU16(&wad.frames.bytes[2 * (offset / 2 + k * size + w)]));
        }
        keyframes.push_back(keyframe);
    }
    return keyframes;
}

// The level's keyframes of animation a in the set's layout: from its frame offset to the next
// greater one. TR1 keyframes become the later layout: the rotation count dropped, each
// rotation's two words swapped, its top two bits (which TR1 does not read, and which the later
// layout reads as a one-axis rotation) clear, a zero word at the end.
std::vector<std::vector<std::uint16_t>> LevelKeyframes(const gen::Level& g, std::size_t a) {
    const Record r = LevelRecord(g, a);
    std::uint32_t next = static_cast<std::uint32_t>(2 * g.frames.size());
    for (std::size_t b = 0; b < LevelCount(g); ++b) {
        const std::uint32_t o = LevelRecord(g, b).frameOffset;
        if (o > r.frameOffset) next = std::min(next, o);
    }
    const std::size_t size = static_cast<std::size_t>(r.size);
    std::vector<std::vector<std::uint16_t>> keyframes;
    for (std::size_t at = r.frameOffset / 2; at + size <= next / 2; at += size) {
        std::vector<std::uint16_t> k(g.frames.begin() + static_cast<std::ptrdiff_t>(at),
                                     g.frames.begin() + static_cast<std::ptrdiff_t>(at + size));
        if (sizes::IsTr1Family(g.version)) {
            std::vector<std::uint16_t> later(k.begin(), k.begin() + 9);
            for (std::size_t w = 10; w + 1 < size; w += 2) {
                later.insert(later.end(), {static_cast<std::uint16_t>(k[w + 1] & 0x3FFF), k[w]});
            }
            later.push_back(0);
            k = later;
        }
        keyframes.push_back(k);
    }
    return keyframes;
}

// Reader ranges of the set's moveables: up to the next moveable whose index is not 65535.
std::pair<std::size_t, std::size_t> ReaderRange(const WadContents& wad, std::size_t k) {
    std::size_t end = wad.animations.count;
    for (std::size_t j = k + 1; j < wad.moveables.size(); ++j) {
        if (wad.moveables[j].animation != kNone) {
            end = wad.moveables[j].animation;
            break;
        }
    }
    return {wad.moveables[k].animation, end};
}

// The level's range of moveable i: up to the next greater index any moveable starts at.
std::pair<std::size_t, std::size_t> LevelRange(const gen::Level& g, std::size_t i) {
    std::size_t end = LevelCount(g);
    for (const auto& m : g.moveables) {
        if (m.animation > g.moveables[i].animation) end = std::min<std::size_t>(end, m.animation);
    }
    return {g.moveables[i].animation, end};
}

// Compares every set record a reader gives each moveable with the level record it came from,
// its state changes, dispatches and keyframes. Counts the set records the moveables own.
void CompareEachMoveablesAnimations(const gen::Level& g, const WadContents& wad, std::size_t& owned) {
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < g.moveables.size(); ++i) {
        if (g.moveables[i].meshCount != 0) kept.push_back(i);
    }
    EXPECT_EQ(wad.moveables.size(), kept.size());
    owned = 0;
    for (std::size_t k = 0; k < kept.size() && k < wad.moveables.size(); ++k) {
        SCOPED_TRACE("moveable " + std::to_string(k));
        const std::size_t i = kept[k];
        if (g.moveables[i].animation == kNone || g.moveables[i].animation >= LevelCount(g)) {
            EXPECT_EQ(wad.moveables[k].animation, kNone);
            continue;
        }
        const auto [first, end] = LevelRange(g, i);
        const auto [setFirst, setEnd] = ReaderRange(wad, k);
        EXPECT_EQ(wad.moveables[k].frameOffset, SetRecord(wad.animations.bytes, setFirst).frameOffset);
        ASSERT_EQ(setEnd - setFirst, end - first);
        owned += end - first;
        for (std::size_t n = 0; n < end - first; ++n) {
            SCOPED_TRACE("animation " + std::to_string(first + n));
            const Record l = LevelRecord(g, first + n), s = SetRecord(wad.animations.bytes, setFirst + n);
            EXPECT_EQ(s.rate, l.rate);
            EXPECT_EQ(s.size, l.size);
            EXPECT_EQ(s.state, l.state);
            EXPECT_EQ(s.speed, l.speed);
            EXPECT_EQ(s.acceleration, l.acceleration);
            EXPECT_EQ(s.lateralSpeed, l.lateralSpeed);
            EXPECT_EQ(s.lateralAcceleration, l.lateralAcceleration);
            EXPECT_EQ(s.frameStart, l.frameStart);
            EXPECT_EQ(s.frameEnd, l.frameEnd);
            EXPECT_EQ(s.nextFrame, l.nextFrame);
            EXPECT_EQ(s.commands, l.commands);
            EXPECT_EQ(s.firstCommand, l.firstCommand);  // the commands are the level's
            // The level's next animations lie inside their moveable's animations.
            ASSERT_GE(static_cast<std::size_t>(l.next), first);
            EXPECT_EQ(static_cast<std::size_t>(s.next), setFirst + (static_cast<std::size_t>(l.next) - first));
            ASSERT_EQ(s.changes, l.changes);
            ASSERT_LE(s.firstChange + s.changes, static_cast<int>(wad.stateChanges.count));
            for (int c = 0; c < s.changes; ++c) {
                const std::uint8_t* lc = &g.stateChanges[static_cast<std::size_t>(l.firstChange + c) * 6];
                const std::uint8_t* sc = &wad.stateChanges.bytes[static_cast<std::size_t>(s.firstChange + c) * 6];
                EXPECT_EQ(LoadU16(sc), LoadU16(lc));  // state
                ASSERT_EQ(LoadU16(sc + 2), LoadU16(lc + 2));
                ASSERT_LE(LoadU16(sc + 4) + LoadU16(sc + 2), static_cast<int>(wad.animDispatches.count));
                for (int d = 0; d < LoadU16(sc + 2); ++d) {
                    const std::size_t levelAt = static_cast<std::size_t>(LoadU16(lc + 4) + d) * 8;
                    const std::size_t setAt = static_cast<std::size_t>(LoadU16(sc + 4) + d) * 8;
                    const std::uint8_t* ld = &g.animDispatches[levelAt];
                    const std::uint8_t* sd = &wad.animDispatches.bytes[setAt];
                    EXPECT_EQ(LoadU16(sd), LoadU16(ld));          // low frame
                    EXPECT_EQ(LoadU16(sd + 2), LoadU16(ld + 2));  // high frame
                    EXPECT_EQ(LoadU16(sd + 4), setFirst + (LoadU16(ld + 4) - first));
                    EXPECT_EQ(LoadU16(sd + 6), LoadU16(ld + 6));  // next frame
                }
            }
            const auto keyframes = ReaderKeyframes(wad, setFirst + n);
            EXPECT_EQ(keyframes, LevelKeyframes(g, first + n));
            EXPECT_EQ(keyframes.size(), static_cast<std::size_t>(l.frameEnd - l.frameStart) / l.rate + 1);
        }
    }
}

struct Case {
    const char* name;
    gen::GenOptions options;
};

// Every version with moveables sharing animations and indices that fall, and TR1 with Lara's
// index 4, the second moveable's 5 and the third's 0 (its range runs backwards for a reader).
const Case kCases[] = {
    {"Tr1", {.version = LevelVersion::Tr1, .seed = 11}},
    {"Tub", {.version = LevelVersion::Tub, .seed = 11}},
    {"Tr2", {.version = LevelVersion::Tr2, .seed = 11}},
    {"Tr3", {.version = LevelVersion::Tr3, .seed = 11}},
    {"Tr4", {.version = LevelVersion::Tr4, .seed = 11}},
    {"Tr5", {.version = LevelVersion::Tr5, .seed = 11}},
    {"Tr1ThirdMoveableFirst",
     {.version = LevelVersion::Tr1, .seed = 3, .moveables = 3, .animationCounts = {1, 2, 4},
      .lastMoveableAnimatedFirst = true, .tr1RotationTopBits = true}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AnimationRoundTrip : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(AnimationRoundTrip, EveryRecordAndKeyframeReadsBackAsTheLevelHoldsIt) {
    const Case& c = GetParam();
    const gen::Level g = gen::Generate(c.options);
    const fs::path dir = FreshDir(std::string("round_trip_") + c.name);
    Recorded r;
    Extraction x(kDataDir, dir, r.log);
    ASSERT_TRUE(x.Open(WriteLevel(g, dir, c.options.seed)));
    ASSERT_TRUE(x.Save((dir / "set.wad").string()));
    for (const std::string& line : r.rec.messagesOnly()) EXPECT_NE(line.rfind("Animation ", 0), 0u) << line;
    EXPECT_TRUE(r.rec.hasLine("Animations laid out again so that each moveable keeps its own: " +
                              std::to_string(x.prepared()->animations.size() / kRecord - LevelCount(g)) +
                              " copies made"));

    Log quiet;
    const std::optional<WadContents> wad = ReadWad((dir / "set.wad").string(), quiet);
    ASSERT_TRUE(wad.has_value());
    const std::vector<std::string> problems = CheckWadContents(*wad);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(DamagedAnimations(*wad).empty()) << DamagedAnimations(*wad).front();
    // Every record of the set is some moveable's, each with its own keyframes, in record order.
    std::size_t owned = 0;
    CompareEachMoveablesAnimations(g, *wad, owned);
    EXPECT_EQ(owned, wad->animations.count);
    for (std::size_t n = 1; n < wad->animations.count; ++n) {
        EXPECT_GT(SetRecord(wad->animations.bytes, n).frameOffset, SetRecord(wad->animations.bytes, n - 1).frameOffset);
    }
}

INSTANTIATE_TEST_SUITE_P(GeneratedLevels, AnimationRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A level whose moveables' indices rise needs no layout: the set holds its records and frames
// byte for byte.
TEST(AnimationRoundTrip, RecordsKeptAsTheLevelGivesThemKeepTheirFramesByteForByte) {
    for (LevelVersion v : {LevelVersion::Tr2, LevelVersion::Tr4}) {
        SCOPED_TRACE(VersionName(v));
        const gen::Level g = gen::Generate({.version = v, .seed = 4, .moveables = 3});
        const fs::path dir = FreshDir(std::string("kept_") + VersionName(v));
        Recorded r;
        Extraction x(kDataDir, dir, r.log);
        ASSERT_TRUE(x.Open(WriteLevel(g, dir, 4)));
        ASSERT_TRUE(x.Prepare());
        for (const std::string& line : r.rec.messagesOnly()) EXPECT_EQ(line.find("laid out again"), std::string::npos);
        const PreparedSet& set = *x.prepared();
        ASSERT_EQ(set.frames.size(), 2 * g.frames.size());
        for (std::size_t w = 0; w < g.frames.size(); ++w) ASSERT_EQ(LoadU16(&set.frames[2 * w]), g.frames[w]);
        ASSERT_EQ(set.animations.size(), LevelCount(g) * kRecord);
        for (std::size_t a = 0; a < LevelCount(g); ++a) {
            EXPECT_EQ(SetRecord(set.animations, a).frameOffset, LevelRecord(g, a).frameOffset);
        }
        for (std::size_t i = 0; i < g.moveables.size(); ++i) {
            EXPECT_EQ(set.moveables[i].frameOffset, g.moveables[i].frameOffset);
        }
    }
}
