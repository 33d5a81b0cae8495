// TR5 conversions on bad input: damaged size words and rooms of the base, sections past its
// level data, the 16-bit limits of the converted rooms and the page count, and the UV value.
// Each ends in the error exit naming the level, the section and, for what is read, the offset.

#include <gtest/gtest.h>

#include <functional>

#include "compiler/tr5_phases.h"
#include "convert_fixture.h"
#include "formats/level_map.h"

using namespace vosk;
using namespace vosk::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each call generates its bytes anew, so a change made for one case never reaches another case.
Bytes Tr5Base() { return gen::GenerateLevel({.version = LevelVersion::Tr5, .seed = 8}); }
Bytes Tr4Source() { return gen::GenerateLevel({.version = LevelVersion::Tr4, .seed = 9}); }

// The base with one of its words replaced; `where` finds the word in the walked base.
std::function<Bytes()> BaseWith(std::function<std::size_t(const LevelMap&)> where, std::uint32_t value) {
    // The walk runs on the unchanged base before the store, so `where` finds the word's offset in
    // intact bytes; then the 32-bit word at that offset is overwritten with `value`.
    return [where, value] {
        Bytes b = Tr5Base();
        StoreU32(b.data() + where(WalkLevel(b, "base.trc")), value);
        return b;
    };
}

// The change is made on the model before it is serialized, so counts and sizes written into the
// file follow the changed rooms.
std::function<Bytes()> SourceWith(std::function<void(gen::Level&)> change) {
    return [change] {
        gen::Level l = gen::Generate({.version = LevelVersion::Tr4, .seed = 9});
        change(l);
        return gen::Serialize(l);
    };
}

// The TR5 header holds the level data size twice, at +32 and +36; this is the offset of the second
// word.
std::size_t SecondSizeWord(const LevelMap& m) { return m.at(section::kTr5Header).offset + 36; }

}  // namespace

// Every case must end in the error exit with the kind's number, a message naming the place (and
// the word "offset " unless `offset` is false), exactly one message titled "Error", and no new
// level file.
TEST(ConvertLevelTr5Errors, BadInputTakesTheErrorExitNamingWhere) {
    struct Case {
        const char* name;
        std::function<Bytes()> source;
        std::function<Bytes()> base;
        std::string uv;
        ErrorKind kind;
        std::string place;  // expected in the description: level and section
        bool offset = true;  // values computed from a whole room name the room only
    };
    auto base = [] { return Tr5Base(); };
    auto source = [] { return Tr4Source(); };
    const Case cases[] = {
        {"size words past the end of the base", source, BaseWith(SecondSizeWord, 0x7FFFFFF0), "",
         ErrorKind::ReadPastEnd, "[base level, section TR5 header"},
        {"size words short of the base's sections", source,
         [] {
             // Walks first to learn the real level data size, then writes a second size word 10
             // bytes short of it, so the base's sections run past the end the words state.
             Bytes b = Tr5Base();
             LevelMap m = WalkLevel(b, "base.trc");
             StoreU32(b.data() + SecondSizeWord(m), static_cast<std::uint32_t>(m.tr5LevelDataSize - 10));
             return b;
         },
         "", ErrorKind::DamagedData, "[base level, section level data end"},
        {"a base room's size past the level data", source,
         BaseWith([](const LevelMap& m) { return m.rooms.at(1).offset + 4; }, 0x00FFFFFF), "",
         ErrorKind::DamagedData, "[base level, section rooms (room 1)"},
        {"source room pages missing from its chunk",
         [] {
             Bytes s = Tr4Source();
             StoreU16(s.data() + 4, 100);  // the source's room page count
             return s;
         },
         base, "", ErrorKind::DamagedData, "[source level, section 32-bit texture chunk"},
        {"base 32-bit chunk that does not inflate", source,
         [] {
             Bytes b = Tr5Base();
             const SectionInfo& chunk = WalkLevel(b, "base.trc").at(section::kChunk32);
             // Flips 40 bytes inside the chunk section, starting 20 bytes in, so its compressed
             // data no longer inflates.
             for (std::size_t i = chunk.offset + 20; i < chunk.offset + 60; ++i) b[i] ^= 0x5A;
             return b;
         },
         "", ErrorKind::DamagedData, "[base level, section 32-bit texture chunk"},
        {"room page counts above 32767", source,
         [] {
             Bytes b = Tr5Base();
             // 32767 is the largest count that still fits; the error is named in the new level,
             // where the source's room pages are added to it.
             StoreU16(b.data() + WalkLevel(b, "base.trc").at(section::kPageCounts).offset, 32767);
             return b;
         },
         "", ErrorKind::Overflow, "[new level, section page counts"},
        {"373 lights in a room",
         SourceWith([](gen::Level& l) { l.rooms[1].lights.resize(373, l.rooms[0].lights[0]); }), base, "",
         ErrorKind::Overflow, "[source level, section rooms (room 1)", false},
        {"1171 vertices in a room", SourceWith([](gen::Level& l) { l.rooms[2].vertices.resize(1171); }), base, "",
         ErrorKind::Overflow, "[source level, section rooms (room 2)", false},
        {"a room 32 sectors wide",
         SourceWith([](gen::Level& l) {
             // The sector list is resized to 32 times the Z count so the grid still matches the
             // new width and only the width is at fault.
             l.rooms[0].numXSectors = 32;
             l.rooms[0].sectors.resize(std::size_t{32} * l.rooms[0].numZSectors);
         }),
         base, "", ErrorKind::Overflow, "[source level, section rooms (room 0)", false},
        {"UV range above a byte", source, base, "256", ErrorKind::Overflow, "[new level, section animated texture UV"},
    };
    // A fresh scratch folder per case keeps one case's files from being seen by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir("tr5_bad");
        WriteBytes(dir / "source.tr4", c.source());
        WriteBytes(dir / "base.trc", c.base());
        ConvertOptions o;
        o.uvRange = c.uv;
        ConversionRun run;
        Convert(run, dir / "source.tr4", dir / "base.trc", dir / "new.trc", o);
        ASSERT_EQ(run.result.outcome, ConvertOutcome::ErrorExit) << run.result.message;
        EXPECT_EQ(run.result.errorNumber, static_cast<int>(c.kind)) << run.result.message;
        EXPECT_NE(run.result.message.find(c.place), std::string::npos) << run.result.message;
        if (c.offset) {
            EXPECT_NE(run.result.message.find("offset "), std::string::npos) << run.result.message;
        }
        ASSERT_EQ(run.rec.messages.size(), 1u);
        EXPECT_EQ(run.rec.messages[0].title, "Error");
        EXPECT_FALSE(fs::exists(dir / "new.trc"));
    }
}

// Worked cases: " 7 " gives 7, "3abc" gives 3, "2.5" gives 2 and "3.5" gives 4, "-0.4" gives 0,
// while "256", "-1" and "1e9" take the overflow error.
TEST(ConvertLevelTr5Errors, UvValueIsTheBoxTextAsAByte) {
    struct Case {
        const char* text;
        int value;  // -1: the overflow error
    };
    for (Case c : {Case{"3", 3}, {" 7 ", 7}, {"", 0}, {"abc", 0}, {"3abc", 3}, {"+3", 3}, {"x3", 0}, {"2.5", 2}, {"3.5", 4}, {"255", 255},
                   {"-0.4", 0}, {"256", -1}, {"-1", -1}, {"1e9", -1}}) {
        SCOPED_TRACE(c.text);
        if (c.value >= 0) {
            EXPECT_EQ(Tr5UvValue(c.text, {}), c.value);
        } else {
            // Only a LevelError is caught, so any other exception escapes and fails the test.
            try {
                Tr5UvValue(c.text, {});
                ADD_FAILURE() << "accepted";
            } catch (const LevelError& e) {
                EXPECT_EQ(e.kind(), ErrorKind::Overflow);
            }
        }
    }
}

// The room listing belongs to each conversion: a walk that fails must not leave the listing
// of an earlier one behind.
TEST(ConvertLevelTr5Errors, RoomListingIsRecreatedEvenWhenTheBaseWalkFails) {
    ScratchFolder dir("tr5_listing");
    WriteBytes(dir / "source.tr4", Tr4Source());
    // 0x7FFFFFF0 puts the size words past the end of the base.
    WriteBytes(dir / "base.trc", BaseWith(SecondSizeWord, 0x7FFFFFF0)());
    // A listing left by an earlier conversion; the size word below makes the base walk fail.
    WriteBytes(dir / "rooms3.dat", Bytes{'o', 'l', 'd'});
    ConversionRun run;
    Convert(run, dir / "source.tr4", dir / "base.trc", dir / "new.trc", {});
    ASSERT_EQ(run.result.outcome, ConvertOutcome::ErrorExit) << run.result.message;
    ASSERT_TRUE(fs::exists(dir / "rooms3.dat"));
    // The listing must exist and be empty, showing it was recreated before the failing walk.
    EXPECT_EQ(fs::file_size(dir / "rooms3.dat"), 0u);
}
