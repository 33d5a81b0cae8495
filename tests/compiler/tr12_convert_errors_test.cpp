// How conversions to TR1, Unfinished Business and TR2 end on bad input: the error exit with a
// description naming the level, the 16-bit limits of the older room layouts, truncated bases,
// and "Erase items" without a player.

#include <gtest/gtest.h>

#include <functional>

#include "convert_fixture.h"
#include "e2e_checks.h"
#include "support/zlib_chunk.h"

using namespace vosk;
using namespace vosk::test;
namespace sec = vosk::section;

namespace {

using Change = std::function<void(gen::Level&)>;

Bytes Source(const Change& change = {}) {
    gen::Level l = gen::Generate({.version = LevelVersion::Tr4, .seed = 11});
    if (change) change(l);
    return gen::Serialize(l);
}

// A base holding the objects of the source of `sourceSeed`.
Bytes Base(LevelVersion v, std::uint32_t sourceSeed = 11) {
    gen::Level base = gen::Generate({.version = v, .seed = 12});
    HoldSourceObjects(base, gen::Generate({.version = LevelVersion::Tr4, .seed = sourceSeed}));
    return gen::Serialize(base);
}

const char* BaseName(LevelVersion v) {
    return v == LevelVersion::Tr1 ? "base.phd" : v == LevelVersion::Tub ? "base.tub" : "base.tr2";
}
const char* NewName(LevelVersion v) {
    return v == LevelVersion::Tr1 ? "new.phd" : v == LevelVersion::Tub ? "new.tub" : "new.tr2";
}

// The source with one word of its geometry stream replaced.
Bytes SourceWithGeometryWord(std::string_view section, std::uint32_t value) {
    Bytes source = Source();
    LevelMap map = WalkLevel(source, "source.tr4");
    const SectionInfo& chunk = map.at(sec::kGeometryChunk);
    Bytes geometry = map.geometry;
    StoreU32(geometry.data() + map.find(section, Stream::Geometry)->offset, value);
    ByteWriter w;
    w.bytes(View(source).first(chunk.offset));
    WriteChunk(w, geometry);
    w.bytes(View(source).subspan(chunk.end()));
    return w.take();
}

struct Tr12Run {
    ConversionRun run;
    fs::path newLevel;
};

void ConvertIn(const ScratchFolder& dir, Tr12Run& r, const Bytes& source, const Bytes& base, LevelVersion target,
               ConvertOptions o = {}) {
    WriteBytes(dir / "source.tr4", source);
    WriteBytes(dir / BaseName(target), base);
    r.newLevel = dir / NewName(target);
    Convert(r.run, dir / "source.tr4", dir / BaseName(target), r.newLevel, o);
}

}  // namespace

// Each case ends in the error exit (one message box, the line "description (number)", the
// no new level written), or, where the limit does not apply to that target, converts.
TEST(ConvertLevelTr12Errors, LimitsAndDamageEndInTheErrorExitNamingTheLevel) {
    struct Case {
        const char* name;
        LevelVersion target;
        std::function<Bytes()> source;
        ErrorKind kind;    // ErrorKind{0}: the conversion completes
        const char* role;  // the level the description names
    };
    auto ambient = [] { return Source([](gen::Level& l) { l.rooms[0].ambient2 = 1024; }); };
    // A sun (no fade in TR2) far beyond the 32-bit range: only TR1's fade, taken from Out, overflows.
    auto farSun = [] {
        return Source([](gen::Level& l) {
            l.rooms[1].lights.at(0).type = 0;
            l.rooms[1].lights.at(0).out = 3.0e10f;
        });
    };
    // A face texture whose page plus the base's pages no longer fits a signed 16-bit word.
    auto lastPage = [] {
        return Source([](gen::Level& l) {
            l.objectTextures[5].tile = 0x7FFF;
            l.rooms[0].rectangles.at(0).texture = 5;
        });
    };
    const Case cases[] = {
        {"ambient of a TR2 room", LevelVersion::Tr2, ambient, ErrorKind::Overflow, "[source level"},
        {"ambient is not taken from the colour's high word for TR1", LevelVersion::Tr1, ambient, ErrorKind{0}, ""},
        {"TR1 light fade out of range", LevelVersion::Tub, farSun, ErrorKind::Overflow, "[source level"},
        {"a sun's Out does not matter to TR2", LevelVersion::Tr2, farSun, ErrorKind{0}, ""},
        {"TR1 room mesh data above 32767 bytes", LevelVersion::Tr1,
         [] { return Source([](gen::Level& l) { l.rooms[1].vertices.resize(4100, l.rooms[1].vertices[0]); }); },
         ErrorKind::Overflow, "[source level"},
        // Only the texels drawn are carried, from the pages the source has.
        {"texture on a page past the source's pages", LevelVersion::Tr2, lastPage, ErrorKind::DamagedData,
         "[source level, section 16-bit texture chunk"},
        {"face texture beyond the source's object textures", LevelVersion::Tr1,
         [] { return Source([](gen::Level& l) { l.rooms[0].rectangles.at(0).texture = 30000; }); },
         ErrorKind::IndexOutOfRange, "[source level geometry"},
        {"box count past the end, TR1 rebuild", LevelVersion::Tr1,
         [] { return SourceWithGeometryWord(sec::kBoxes, 0x00FFFFFF); }, ErrorKind::ReadPastEnd,
         "[source level geometry"},
        {"object texture count past the end", LevelVersion::Tr2,
         [] { return SourceWithGeometryWord(sec::kObjectTextures, 0x00FFFFFF); }, ErrorKind::ReadPastEnd,
         "[source level geometry"},
        {"item count past the end", LevelVersion::Tub, [] { return SourceWithGeometryWord(sec::kItems, 0x00FFFFFF); },
         ErrorKind::ReadPastEnd, "[source level geometry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " (" << VersionName(c.target) << ")");
        ScratchFolder dir("tr12_error");
        Tr12Run r;
        ConvertIn(dir, r, c.source(), Base(c.target), c.target);
        if (c.kind == ErrorKind{0}) {
            EXPECT_EQ(r.run.result.outcome, ConvertOutcome::Done) << r.run.result.message;
            EXPECT_NO_THROW(WalkBytes(ReadBytes(r.newLevel), r.newLevel.filename().string()));
            continue;
        }
        EXPECT_EQ(r.run.result.outcome, ConvertOutcome::ErrorExit);
        EXPECT_EQ(r.run.result.errorNumber, static_cast<int>(c.kind)) << r.run.result.message;
        EXPECT_NE(r.run.result.message.find(c.role), std::string::npos) << r.run.result.message;
        ASSERT_EQ(r.run.rec.messages.size(), 1u);
        EXPECT_EQ(r.run.rec.messages[0].title, "Error");
        std::vector<std::string> lines = r.run.rec.messagesOnly();
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines.back(), r.run.result.message + " (" + std::to_string(static_cast<int>(c.kind)) + ")");
        EXPECT_FALSE(fs::exists(r.newLevel));
    }
}

// A base cut anywhere before the part copied whole at the end (after the TR1 palette, after the
// colour map otherwise) cannot give a complete level; each cut names the base level.
TEST(ConvertLevelTr12Errors, ABaseCutInAnySectionTakesTheErrorExit) {
    const Bytes source = Source();
    for (LevelVersion target : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2}) {
        Bytes base = Base(target);
        LevelMap map = WalkLevel(base, BaseName(target));
        std::uint64_t copiedFrom = map.at(sec::kCinematicFrames).offset;
        ScratchFolder dir("tr12_cut");
        for (const SectionInfo& s : map.sections) {
            if (s.offset >= copiedFrom) break;
            if (s.size < 2) continue;
            SCOPED_TRACE(testing::Message() << VersionName(target) << " cut in " << s.name << " at " << s.offset);
            Tr12Run r;
            ConvertIn(dir, r, source, Bytes(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(s.offset + s.size / 2)),
                      target);
            EXPECT_EQ(r.run.result.outcome,
                      s.name == sec::kVersionWord ? ConvertOutcome::EarlyExit : ConvertOutcome::ErrorExit);
            if (r.run.result.outcome == ConvertOutcome::ErrorExit) {
                EXPECT_NE(r.run.result.message.find("[base level"), std::string::npos) << r.run.result.message;
            }
        }
    }
}

// "Erase items" with a source that has no player: no item is written, the count says so, and
// the line tells why; the level stays readable.
TEST(ConvertLevelTr12Errors, EraseItemsWithoutAPlayerWritesNoItem) {
    const Bytes source = gen::GenerateLevel({.version = LevelVersion::Tr4, .seed = 13, .withPlayer = false});
    for (LevelVersion target : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2}) {
        SCOPED_TRACE(VersionName(target));
        ScratchFolder dir("tr12_no_player");
        Tr12Run r;
        ConvertOptions o;
        o.eraseItems = true;
        ConvertIn(dir, r, source, Base(target), target, o);
        ASSERT_EQ(r.run.result.outcome, ConvertOutcome::Done) << r.run.result.message;
        std::vector<std::string> lines = r.run.rec.messagesOnly();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "ConvertLevel() -> Error: no item with object ID 0 (Lara) in the source level; no item written"),
                  lines.end());
        WalkedLevel out = WalkBytes(ReadBytes(r.newLevel), r.newLevel.filename().string());
        EXPECT_EQ(out.count(sec::kItems), 0u);
        EXPECT_EQ(out.section(sec::kItems).size(), 4u);
        EXPECT_EQ(out.map.at(sec::kColourMap).offset, out.map.at(sec::kItems).end());
    }
}
