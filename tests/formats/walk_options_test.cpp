// The walk's options for readers that need less than the whole level: a last section, the
// lenient walk of a reader going from count to count, a layout settled beforehand, and the
// walk that hands back its error instead of raising it.
#include <gtest/gtest.h>

#include <functional>

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "support/byte_writer.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr LevelVersion kAllVersions[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                         LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5};

Bytes Level(LevelVersion v, std::uint32_t seed = 5) { return gen::GenerateLevel({.version = v, .seed = seed}); }
std::string Name(LevelVersion v) { return gen::DefaultFileName(v, 1); }

}  // namespace

// Stopping after a section gives the same sections as the whole walk up to it, and the bytes
// after it are not needed: a level cut right after it still walks.
TEST(WalkOptions, ALastSectionEndsTheWalkThereAndNeedsNothingAfterIt) {
    for (LevelVersion v : kAllVersions) {
        for (std::string_view last : {section::kRoomBlock, section::kStaticMeshes, section::kObjectTextures}) {
            SCOPED_TRACE(testing::Message() << VersionName(v) << ", last " << last);
            const Bytes bytes = Level(v);
            const LevelMap whole = WalkLevel(bytes, Name(v));
            const LevelMap part = WalkLevel(bytes, Name(v), "level", {.lastSection = last});

            ASSERT_FALSE(part.sections.empty());
            EXPECT_EQ(part.sections.back().name, last);
            ASSERT_LT(part.sections.size(), whole.sections.size());
            for (std::size_t i = 0; i < part.sections.size(); ++i) {
                EXPECT_EQ(part.sections[i].name, whole.sections[i].name);
                EXPECT_EQ(part.sections[i].offset, whole.sections[i].offset);
                EXPECT_EQ(part.sections[i].size, whole.sections[i].size);
            }
            EXPECT_EQ(part.rooms.size(), whole.rooms.size());

            // TR4 keeps these sections in its geometry: the file is cut after that chunk.
            const SectionInfo& end = part.sections.back().stream == Stream::Geometry
                                         ? *whole.find(section::kGeometryChunk)
                                         : part.sections.back();
            const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end.end()));
            // A strict TR5 walk holds the level data size words against the file from the header on.
            const bool lenient = v == LevelVersion::Tr5;
            EXPECT_NO_THROW(WalkLevel(cut, Name(v), "level", {.lastSection = last, .lenient = lenient}));
            if (lenient) {
                EXPECT_THROW(WalkLevel(cut, Name(v), "level", {.lastSection = last}), LevelError);
            }
            EXPECT_THROW(WalkLevel(cut, Name(v)), LevelError);
        }
    }
}

// What the strict walk refuses and the lenient walk passes over; both still find the rooms'
// places and the sections after them where the strict walk of the sound level finds them.
TEST(WalkOptions, TheLenientWalkPassesOverWhatACountToCountReaderNeverChecked) {
    struct Case {
        const char* what;
        std::function<void(Bytes&, const LevelMap&)> damage;
    };
    const Case cases[] = {
        {"sprite marker",
         [](Bytes& b, const LevelMap& m) { b[m.at(section::kSpriteMarker).offset] = 'X'; }},
        {"texture marker",
         [](Bytes& b, const LevelMap& m) { b[m.at(section::kTextureMarker).offset + 1] = 'Q'; }},
        {"a room's LightDataSize",
         [](Bytes& b, const LevelMap& m) { StoreU32(b.data() + m.rooms.at(1).offset + 156, 12345); }},
        {"a room's VerticesOffset",
         [](Bytes& b, const LevelMap& m) { StoreU32(b.data() + m.rooms.at(0).offset + 184, 7); }},
        {"level data size past the file",
         [](Bytes& b, const LevelMap& m) { StoreU32(b.data() + m.at(section::kTr5Header).end() - 4, 0x7FFFFFF0); }},
    };
    const Bytes sound = Level(LevelVersion::Tr5);
    const LevelMap soundMap = WalkLevel(sound, "level.trc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = sound;
        c.damage(bytes, soundMap);
        EXPECT_THROW(WalkLevel(bytes, "level.trc"), LevelError);

        const LevelMap lenient =
            WalkLevel(bytes, "level.trc", "level", {.lastSection = section::kObjectTextures, .lenient = true});
        ASSERT_EQ(lenient.rooms.size(), soundMap.rooms.size());
        for (std::size_t i = 0; i < lenient.rooms.size(); ++i) {
            EXPECT_EQ(lenient.rooms[i].offset, soundMap.rooms[i].offset);
            EXPECT_EQ(lenient.rooms[i].size, soundMap.rooms[i].size);
        }
        EXPECT_EQ(lenient.at(section::kObjectTextures).offset, soundMap.at(section::kObjectTextures).offset);
        EXPECT_EQ(lenient.at(section::kObjectTextures).count, soundMap.at(section::kObjectTextures).count);
    }
}

// A TR5 room without its label is the walk's own error type, strict or lenient, so that
// readers can say so in their words.
TEST(WalkOptions, ALostRoomLabelIsItsOwnErrorInEveryWalk) {
    Bytes bytes = Level(LevelVersion::Tr5);
    const LevelMap map = WalkLevel(bytes, "level.trc");
    const std::uint64_t at = map.rooms.at(2).offset;
    bytes[at] = 'A';
    for (bool lenient : {false, true}) {
        SCOPED_TRACE(lenient ? "lenient" : "strict");
        try {
            WalkLevel(bytes, "level.trc", "level", {.lenient = lenient});
            ADD_FAILURE() << "accepted";
        } catch (const LostRoomLabel& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DamagedData);
            EXPECT_EQ(e.place().offset, at);
        }
    }
}

// A level named as TR1 in the Unfinished Business layout: detected, settled as either layout
// beforehand, and the other way round for a TR1 level.
TEST(WalkOptions, TheUnfinishedBusinessLayoutCanBeSettledBeforehand) {
    using Rule = WalkOptions::TubLayout;
    struct Case {
        LevelVersion layout;  // how the level is written
        Rule rule;
        bool walks;
        LevelVersion read;    // as what, when it walks
    };
    const Case cases[] = {
        {LevelVersion::Tub, Rule::Detect, true, LevelVersion::Tub},
        {LevelVersion::Tub, Rule::Always, true, LevelVersion::Tub},
        {LevelVersion::Tub, Rule::Never, false, LevelVersion::Tr1},
        {LevelVersion::Tr1, Rule::Detect, true, LevelVersion::Tr1},
        {LevelVersion::Tr1, Rule::Never, true, LevelVersion::Tr1},
        {LevelVersion::Tr1, Rule::Always, false, LevelVersion::Tub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << VersionName(c.layout) << " rule " << static_cast<int>(c.rule));
        const Bytes bytes = Level(c.layout);
        WalkOutcome walked = TryWalkLevel(bytes, "demo.phd", "level", {.tubLayout = c.rule});
        ASSERT_EQ(walked.map.has_value(), c.walks) << (walked.error ? walked.error->what() : "");
        EXPECT_EQ(walked.error.has_value(), !c.walks);
        if (walked.map) {
            EXPECT_EQ(walked.map->version, c.read);
        }
    }
}

// The walk tells its reader each section as it starts it, in file order, with what lies before
// it already walked; a TR4 level's geometry is announced between its chunk and its inflation.
TEST(WalkOptions, EachSectionIsAnnouncedAsTheWalkStartsIt) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        const Bytes bytes = Level(v);
        std::vector<std::string> heard;
        std::vector<std::size_t> walkedBefore;
        WalkOptions o;
        o.onSection = [&](std::string_view name, const LevelMap& walked) {
            heard.emplace_back(name);
            walkedBefore.push_back(walked.sections.size());
        };
        const LevelMap map = WalkLevel(bytes, Name(v), "level", o);

        std::vector<std::string> expected;
        std::vector<std::size_t> expectedBefore;
        for (std::size_t i = 0; i < map.sections.size(); ++i) {
            expected.push_back(map.sections[i].name);
            expectedBefore.push_back(i);
            if (map.sections[i].name == section::kGeometryChunk) {
                expected.emplace_back(kInflatingGeometry);
                expectedBefore.push_back(i);
            }
        }
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(walkedBefore, expectedBefore);
    }
}

// What the reader throws ends the walk there.
TEST(WalkOptions, WhatTheReaderThrowsEndsTheWalk) {
    const Bytes bytes = Level(LevelVersion::Tr3);
    std::size_t heard = 0;
    WalkOptions o;
    o.onSection = [&](std::string_view name, const LevelMap&) {
        ++heard;
        if (name == section::kMeshData) throw LevelError(ErrorKind::Overflow, "the reader's own");
    };
    try {
        WalkLevel(bytes, "level.tr2", "level", o);
        ADD_FAILURE() << "the walk went on";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.detail(), "the reader's own");
    }
    const LevelMap map = WalkLevel(bytes, "level.tr2");
    std::size_t meshData = 0;
    while (map.sections[meshData].name != section::kMeshData) ++meshData;
    EXPECT_EQ(heard, meshData + 1);
}
