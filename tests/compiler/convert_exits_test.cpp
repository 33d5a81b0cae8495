// How a conversion ends when it cannot go on: the early exits of the input checks, the refusal
// of a new level that is one of the inputs, and the error exit on damaged or oversized input.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "convert_fixture.h"
#include "formats/level_map.h"
#include "support/zlib_chunk.h"

using namespace vosk;
using namespace vosk::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Tr4Source(std::uint32_t seed = 1) { return gen::GenerateLevel({.version = LevelVersion::Tr4, .seed = seed}); }
Bytes Tr3Base(std::uint32_t seed = 2) { return gen::GenerateLevel({.version = LevelVersion::Tr3, .seed = seed}); }

// The source level with its geometry chunk inflated, changed and packed again.
Bytes WithGeometry(const Bytes& source, const std::function<void(Bytes&)>& change) {
    LevelMap map = WalkLevel(source, "source.tr4");
    const SectionInfo& chunk = map.at(section::kGeometryChunk);
    Bytes geometry = map.geometry;
    change(geometry);
    ByteWriter w;
    w.bytes(std::span<const std::uint8_t>(source).first(chunk.offset));
    WriteChunk(w, geometry);
    w.bytes(std::span<const std::uint8_t>(source).subspan(chunk.end()));
    return w.take();
}

std::uint64_t GeometryOffset(const Bytes& source, std::string_view name) {
    LevelMap map = WalkLevel(source, "source.tr4");
    return map.find(name, Stream::Geometry)->offset;
}

}  // namespace

TEST(ConvertLevelExits, InputChecksEndEarlyWithTheirOwnLines) {
    const std::string kVersionCheck = "Getting version of base level";
    struct Case {
        const char* name;
        std::function<Bytes()> source;  // empty function: no source file at all
        std::function<Bytes()> base;
        std::string baseName;
        ConvertOutcome outcome;
        std::vector<std::string> lastLines;  // the log's last lines ("%s": the source path)
        bool messageBox;
    };
    auto tr3 = [] { return Tr3Base(); };
    auto tr4 = [] { return Tr4Source(); };
    auto tr5WithoutLabel = [] {  // the second room's label damaged
        Bytes base = gen::GenerateLevel({.version = LevelVersion::Tr5});
        std::memcpy(base.data() + WalkLevel(base, "base.trc").rooms.at(1).offset, "XALE", 4);
        return base;
    };
    const Case cases[] = {
        {"missing source", {}, tr3, "base.tr2", ConvertOutcome::EarlyExit, {"Tr4ToTr3() -> Error: '%s'' is not a TR4 level"}, false},
        {"TR3 level as source", tr3, tr3, "base.tr2", ConvertOutcome::EarlyExit, {"Tr4ToTr3() -> Error: '%s'' is not a TR4 level"}, false},
        {"unknown base word", tr4, [] { return Bytes{1, 2, 3, 4, 5, 6}; }, "base.tr2", ConvertOutcome::EarlyExit,
         {kVersionCheck, "ConvertLevel() -> Error: Not a valid Tomb Raider Level"}, false},
        {"empty base", tr4, [] { return Bytes{}; }, "base.tr2", ConvertOutcome::EarlyExit,
         {kVersionCheck, "ConvertLevel() -> Error: Not a valid Tomb Raider Level"}, false},
        {"TR4 base", tr4, tr4, "base.tr4", ConvertOutcome::EarlyExit, {kVersionCheck}, true},
        {"TR5 base without a room label", tr4, tr5WithoutLabel, "base.TrC", ConvertOutcome::EarlyExit,
         {"Writing TR5 flags", "ConvertLevel() -> Error while parsing rooms: XELA label not found"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir("early");
        fs::path source = dir / "source.tr4";
        if (c.source) WriteBytes(source, c.source());
        WriteBytes(dir / c.baseName, c.base());
        ConversionRun run;
        Convert(run, source, dir / c.baseName, dir / "new.tr2", {});

        EXPECT_EQ(run.result.outcome, c.outcome);
        std::vector<std::string> lines = run.rec.messagesOnly();
        ASSERT_GE(lines.size(), c.lastLines.size());
        for (std::size_t i = 0; i < c.lastLines.size(); ++i) {
            std::string want = c.lastLines[i];
            if (auto at = want.find("%s"); at != std::string::npos) want.replace(at, 2, source.string());
            EXPECT_EQ(lines[lines.size() - c.lastLines.size() + i], want);
        }
        if (c.messageBox) {
            ASSERT_EQ(run.rec.messages.size(), 1u);
            EXPECT_EQ(run.rec.messages[0].title, "Error");
            EXPECT_EQ(run.rec.messages[0].text, "Cannot select a TR4 level as base level");
        } else {
            EXPECT_TRUE(run.rec.messages.empty());
        }
        EXPECT_EQ(run.rec.fileOnly, (std::vector<std::string>{"", "Conversion begins", ""}));
        EXPECT_FALSE(fs::exists(dir / "new.tr2"));  // nothing is written before the level is complete
    }
}

TEST(ConvertLevelExits, ASourceNamedLikeATr5LevelIsStillATr4Source) {
    ScratchFolder dir("trc_source");
    WriteBytes(dir / "source.trc", Tr4Source());
    WriteBytes(dir / "base.tr2", Tr3Base());
    ConversionRun run;
    Convert(run, dir / "source.trc", dir / "base.tr2", dir / "new.tr2", {});
    EXPECT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
}

TEST(ConvertLevelExits, ANewLevelThatIsAnInputIsRefusedBeforeAnythingIsDeleted) {
    ScratchFolder dir("same");
    fs::create_directories(dir / "sub");
    Bytes source = Tr4Source(), base = Tr3Base();
    WriteBytes(dir / "source.tr4", source);
    WriteBytes(dir / "base.tr2", base);
    WriteBytes(dir / "geometry.tmp", {1, 2, 3});  // left by an earlier conversion
    fs::create_symlink(dir / "base.tr2", dir / "link.tr2");
    for (fs::path newPath : {dir / "source.tr4", dir / "sub" / ".." / "base.tr2", dir / "link.tr2"}) {
        SCOPED_TRACE(newPath.string());
        ConversionRun run;
        Convert(run, dir / "source.tr4", dir / "base.tr2", newPath, {});
        EXPECT_EQ(run.result.outcome, ConvertOutcome::EarlyExit);
        ASSERT_EQ(run.rec.messages.size(), 1u);
        EXPECT_EQ(run.rec.messages[0].title, "Error");
        EXPECT_EQ(ReadBytes(dir / "source.tr4"), source);
        EXPECT_EQ(ReadBytes(dir / "base.tr2"), base);
        EXPECT_TRUE(fs::exists(dir / "geometry.tmp"));
    }
    // A conversion that goes ahead removes the earlier conversion's work files.
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / "base.tr2", dir / "new.tr2", {});
    EXPECT_EQ(run.result.outcome, ConvertOutcome::Done);
    EXPECT_FALSE(fs::exists(dir / "geometry.tmp"));
}

TEST(ConvertLevelExits, ANewLevelInAFolderThatDoesNotExistIsNamedAsSuch) {
    ScratchFolder dir("no_folder");
    WriteBytes(dir / "source.tr4", Tr4Source());
    WriteBytes(dir / "base.tr2", Tr3Base());
    const fs::path missing = dir / "not" / "there";
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / "base.tr2", missing / "new.tr2", {});
    EXPECT_EQ(run.result.outcome, ConvertOutcome::EarlyExit);
    const std::string text = "The folder of the new level does not exist: " + missing.string();
    EXPECT_EQ(run.rec.messagesOnly().back(), "ConvertLevel() -> Error: " + text);
    ASSERT_EQ(run.rec.messages.size(), 1u);
    EXPECT_EQ(run.rec.messages[0].text, text);
    EXPECT_FALSE(fs::exists(dir / "not"));  // nothing is created on the user's behalf
}

// Damaged, truncated and oversized input ends in the error exit: one message box, the log line
// description (number), and no new level.
TEST(ConvertLevelExits, BadInputTakesTheErrorExitAndWritesNoLevel) {
    struct Case {
        const char* name;
        std::function<Bytes()> source;
        std::function<Bytes()> base;
        ErrorKind kind;
        const char* role;  // the level the description must name
    };
    auto src = [] { return Tr4Source(); };
    auto base = [] { return Tr3Base(); };
    auto genSource = [](const std::function<void(gen::Level&)>& change) {
        return [change] {
            gen::Level l = gen::Generate({.version = LevelVersion::Tr4, .seed = 1});
            change(l);
            return gen::Serialize(l);
        };
    };
    const Case cases[] = {
        {"geometry chunk that does not inflate",
         [] {
             Bytes b = Tr4Source();
             LevelMap map = WalkLevel(b, "source.tr4");
             const SectionInfo& chunk = map.at(section::kGeometryChunk);
             for (std::size_t i = chunk.offset + 20; i < chunk.offset + 60; ++i) b[i] ^= 0x5A;
             return b;
         },
         base, ErrorKind::DamagedData, "source level"},
        {"source cut inside its geometry chunk",
         [] {
             Bytes b = Tr4Source();
             LevelMap map = WalkLevel(b, "source.tr4");
             b.resize(map.at(section::kGeometryChunk).offset + 100);
             return b;
         },
         base, ErrorKind::ReadPastEnd, "source level"},
        {"source without rooms", [] { return gen::GenerateLevel({.version = LevelVersion::Tr4, .rooms = 0}); }, base,
         ErrorKind::DivisionByZero, "source level"},
        {"base without rooms", src, [] { return gen::GenerateLevel({.version = LevelVersion::Tr3, .rooms = 0}); },
         ErrorKind::DivisionByZero, "base level"},
        {"floor data count past the end",
         [] {
             Bytes s = Tr4Source();
             std::uint64_t at = GeometryOffset(s, section::kFloorData);
             return WithGeometry(s, [at](Bytes& g) { StoreU32(g.data() + at, 0x3FFFFFFF); });
         },
         base, ErrorKind::ReadPastEnd, "source level geometry"},
        {"animated texture word count past the end",
         [] {
             Bytes s = Tr4Source();
             std::uint64_t at = GeometryOffset(s, section::kAnimatedTextures);
             return WithGeometry(s, [at](Bytes& g) { StoreU32(g.data() + at, 0x7FFFFFF0); });
         },
         base, ErrorKind::Overflow, "source level geometry"},
        {"sprite marker out of place",
         [] {
             Bytes s = Tr4Source();
             std::uint64_t at = GeometryOffset(s, section::kSpriteMarker);
             return WithGeometry(s, [at](Bytes& g) { g[at] = 'X'; });
         },
         base, ErrorKind::DamagedData, "source level geometry"},
        {"room colour whose ambient overflows", genSource([](gen::Level& l) { l.rooms[0].ambient2 = 1024; }), base,
         ErrorKind::Overflow, "source level"},
        {"room mesh data above 32767 bytes",
         genSource([](gen::Level& l) { l.rooms[1].vertices.resize(2800, l.rooms[1].vertices[0]); }), base,
         ErrorKind::Overflow, "source level"},
        {"face texture beyond the source's object textures",
         genSource([](gen::Level& l) { l.rooms[0].rectangles[0].texture = 30000; }), base,
         ErrorKind::IndexOutOfRange, "source level geometry"},
        {"base object texture count past the end", src,
         [] {
             Bytes b = Tr3Base();
             LevelMap map = WalkLevel(b, "base.tr2");
             StoreU32(b.data() + map.at(section::kObjectTextures).offset, 0x01000000);
             return b;
         },
         ErrorKind::ReadPastEnd, "base level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir("error");
        WriteBytes(dir / "source.tr4", c.source());
        WriteBytes(dir / "base.tr2", c.base());
        ConversionRun run;
        Convert(run, dir / "source.tr4", dir / "base.tr2", dir / "new.tr2", {});

        EXPECT_EQ(run.result.outcome, ConvertOutcome::ErrorExit);
        EXPECT_EQ(run.result.errorNumber, static_cast<int>(c.kind)) << run.result.message;
        EXPECT_NE(run.result.message.find(std::string("[") + c.role), std::string::npos) << run.result.message;
        ASSERT_EQ(run.rec.messages.size(), 1u);
        EXPECT_EQ(run.rec.messages[0].title, "Error");
        EXPECT_EQ(run.rec.messages[0].text, run.result.message);
        std::vector<std::string> lines = run.rec.messagesOnly();
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines.back(), run.result.message + " (" + std::to_string(static_cast<int>(c.kind)) + ")");
        EXPECT_FALSE(fs::exists(dir / "new.tr2"));
    }
}

// A base cut anywhere, its samples included, cannot give a complete level.
TEST(ConvertLevelExits, ABaseCutInAnySectionTakesTheErrorExit) {
    ScratchFolder dir("cut_base");
    Bytes base = Tr3Base();
    LevelMap map = WalkLevel(base, "base.tr2");
    WriteBytes(dir / "source.tr4", Tr4Source());
    for (const SectionInfo& s : map.sections) {
        if (s.size < 2) continue;
        SCOPED_TRACE(s.name);
        WriteBytes(dir / "base.tr2", Bytes(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(s.offset + s.size / 2)));
        ConversionRun run;
        Convert(run, dir / "source.tr4", dir / "base.tr2", dir / "new.tr2", {});
        EXPECT_EQ(run.result.outcome, s.name == section::kVersionWord ? ConvertOutcome::EarlyExit
                                                                      : ConvertOutcome::ErrorExit);
        if (run.result.outcome == ConvertOutcome::ErrorExit) {
            EXPECT_NE(run.result.message.find("[base level"), std::string::npos) << run.result.message;
        }
    }
}

// The source is checked before the base is touched: a base that cannot even be read does not
// hide that the source is no TR4 level.
TEST(ConvertLevelExits, SourceIsCheckedBeforeTheBaseIsRead) {
    ScratchFolder dir("source_first");
    WriteBytes(dir / "source.tr4", Tr3Base());
    fs::create_directories(dir / "base.tr2");  // not a readable file
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / "base.tr2", dir / "new.tr2", {});
    EXPECT_EQ(run.result.outcome, ConvertOutcome::EarlyExit) << run.result.message;
    EXPECT_EQ(run.rec.messagesOnly().back(), "Tr4ToTr3() -> Error: '" + (dir / "source.tr4").string() + "'' is not a TR4 level");
}

// The floor data size is announced before its bytes are taken, so a damaged count still shows it.
TEST(ConvertLevelExits, FloorDataSizeIsLoggedBeforeADamagedCountStops) {
    ScratchFolder dir("floor_size");
    Bytes s = Tr4Source();
    std::uint64_t at = GeometryOffset(s, section::kFloorData);
    WriteBytes(dir / "source.tr4", WithGeometry(s, [at](Bytes& g) { StoreU32(g.data() + at, 0x10000000); }));
    WriteBytes(dir / "base.tr2", Tr3Base());
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / "base.tr2", dir / "new.tr2", {});
    ASSERT_EQ(run.result.outcome, ConvertOutcome::ErrorExit);
    EXPECT_EQ(run.result.errorNumber, static_cast<int>(ErrorKind::ReadPastEnd));
    EXPECT_TRUE(run.rec.hasLine("   Floordata size: 536870912 bytes"));
}
