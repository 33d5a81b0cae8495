// The loader on generated levels of every version: what it announces, what it keeps, and how
// it refuses damaged input.
#include <gtest/gtest.h>

#include <fstream>

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "support/zlib_chunk.h"
#include "wad/level_loader.h"
#include "wad_test_support.h"

using namespace vosk;
using namespace vosk::test;

namespace {

// Copies the options, forces the version and generates a level, so a call such as
// Sample(LevelVersion::Tr5, {.rooms = 0}) changes only the room count and keeps every other
// default.
gen::Level Sample(LevelVersion v, gen::GenOptions o = {}) {
    o.version = v;
    return gen::Generate(o);
}

// Serializes the generated level and loads those bytes. An empty name stands for the version's
// default file name with index 1, and an empty workDir is passed on as it is. All log output goes
// to r so tests can read it back.
std::optional<LoadedLevel> Load(const gen::Level& level, Recorded& r, const std::string& name = "",
                                const std::filesystem::path& workDir = {}) {
    auto bytes = gen::Serialize(level);
    return LoadLevel(bytes, name.empty() ? gen::DefaultFileName(level.version, 1) : name, workDir, r.log);
}

// Lines every version announces, in this order, right after its rooms. Cases splice them in with
// Join so that one edit here reaches all six versions.
const std::vector<std::string> kObjectLines = {"Reading floordata", "Reading meshes data", "Reading animations data",
                                               "Reading moveables & static meshes data"};
// Lines every version announces after the sprites. TR3 to TR5 follow them with the object
// textures, while TR1, Unfinished Business and TR2 go straight to "Level loaded".
const std::vector<std::string> kAfterSprites = {"Reading cameras", "Reading sound sources", "Reading AI data",
                                                "Reading animated textures data"};

// Concatenates the parts in the order given. An empty part adds nothing.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

// Compares the announced lines and progress values with exact equality. Any change in the loader's
// wording, spacing or spelling fails here for each version it touches.
TEST(LevelLoader, AnnouncesEveryStepOfEachVersion) {
    struct Case {
        LevelVersion version;
        std::vector<std::string> lines;
        std::vector<std::int16_t> progress;
    };
    // TR4 and TR5 open with these four texture lines in place of the palette and 8 bit texture
    // lines of the older formats.
    const std::vector<std::string> packed = {"Reading 32 bit textures", "Uncompressing 32 bit textures",
                                             "Reading 16 bit textures", "Reading misc textures"};
    // In TR4 and TR5 the three extra progress steps 15, 25 and 35 come from the packed textures.
    // TR5 reports 80 twice, and every version ends its progress at 0.
    const std::vector<Case> cases = {
        {LevelVersion::Tr1,
         Join({{"Level version: Tomb Raider I", "Reading 8 bit textures", "Reading rooms"}, kObjectLines,
               {"Reaing object textures", "Reading sprites data"}, kAfterSprites, {"Level loaded"}}),
         {40, 80, 85, 100, 0}},
        {LevelVersion::Tub,
         Join({{"Level version: Tomb Raider Unfinished Bussiness", "Reading 8 bit textures", "Reading rooms"},
               kObjectLines, {"Reaing object textures", "Reading sprites data", "Reading palette"}, kAfterSprites,
               {"Level loaded"}}),
         {40, 80, 85, 100, 0}},
        {LevelVersion::Tr2,
         Join({{"Level version: Tomb Raider II", "Reading palettes", "Reading 8 bit textures",
                "Reading 16 bit textures    ", "Reading rooms"},
               kObjectLines, {"Reaing object textures", "Reading sprites data"}, kAfterSprites, {"Level loaded"}}),
         {40, 80, 85, 100, 0}},
        {LevelVersion::Tr3,
         Join({{"Level version: Tomb Raider III", "Reading palettes", "Reading 8 bit textures",
                "Reading 16 bit textures    ", "Reading rooms"},
               kObjectLines, {"Reading sprites data"}, kAfterSprites, {"Reading object textures", "Level loaded"}}),
         {40, 80, 85, 100, 0}},
        {LevelVersion::Tr4,
         Join({{"Level version: Tomb Raider IV"}, packed, {"Uncompressing TR4 geometry", "Reading rooms"},
               kObjectLines, {"Reading sprites data"}, kAfterSprites, {"Reading object textures", "Level loaded"}}),
         {15, 25, 35, 40, 80, 85, 100, 0}},
        {LevelVersion::Tr5,
         Join({{"Level version: Tomb Raider Chronicles"}, packed, {"Reading TR5 rooms"}, kObjectLines,
               {"Reading sprites data"}, kAfterSprites, {"Reading object textures", "Level loaded"}}),
         {15, 25, 35, 40, 80, 80, 85, 100, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(VersionName(c.version));
        Recorded r;
        ASSERT_TRUE(Load(Sample(c.version), r).has_value());
        EXPECT_EQ(r.rec.messagesOnly(), c.lines);
        EXPECT_EQ(r.rec.progress, c.progress);
        // The message boxes are recorded apart from the log lines. A good load must raise none.
        EXPECT_TRUE(r.rec.messages.empty());
    }
}

// Walks the tables of a generated level for each version and checks that the loader kept the
// counts, raw bytes and chosen fields of each one.
TEST(LevelLoader, KeepsTheObjectTablesOfEveryVersion) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        gen::Level g = Sample(v);
        // Room 0 with 3 static meshes and lights: the walk must land on room 1 and the objects.
        g.rooms[0].staticMeshes.resize(3);
        g.rooms[0].lights.resize(2);
        // One portal in room 1 makes the per-room portal count a value that must be read, not just
        // a zero.
        g.rooms[1].portals.resize(1);
        Recorded r;
        auto level = Load(g, r);
        ASSERT_TRUE(level.has_value()) << r.rec.messagesOnly().back();
        EXPECT_EQ(level->version, v);

        // meshDataWords counts 16-bit words. For example, meshes that sum to 20 bytes must report
        // 10 words and hold 20 bytes of meshData.
        std::size_t meshBytes = 0;
        for (const auto& m : g.meshes) meshBytes += gen::MeshByteSize(m, v);
        EXPECT_EQ(std::size_t{level->meshDataWords} * 2, meshBytes);
        EXPECT_EQ(level->meshData.size(), meshBytes);
        EXPECT_EQ(level->meshPointers, g.meshPointers);
        EXPECT_EQ(level->animations.bytes, g.animations);
        // The animation count is derived from the raw byte length divided by that version's record
        // size.
        EXPECT_EQ(level->animations.count, g.animations.size() / sizes::Animation(v));
        EXPECT_EQ(level->stateChanges.bytes, g.stateChanges);
        EXPECT_EQ(level->animDispatches.bytes, g.animDispatches);
        EXPECT_EQ(level->animCommands.count, g.animCommands.size());
        EXPECT_EQ(level->meshTrees.count, g.meshTrees.size());
        EXPECT_EQ(level->frames.count, g.frames.size());
        ASSERT_EQ(level->moveables.size(), g.moveables.size());
        for (std::size_t i = 0; i < g.moveables.size(); ++i) {
            EXPECT_EQ(level->moveables[i].objectId, g.moveables[i].objectId);
            EXPECT_EQ(level->moveables[i].frameOffset, g.moveables[i].frameOffset);
            EXPECT_EQ(level->moveables[i].animation, g.moveables[i].animation);
        }
        ASSERT_EQ(level->staticMeshes.size(), g.staticMeshes.size());
        for (std::size_t i = 0; i < g.staticMeshes.size(); ++i) {
            EXPECT_EQ(level->staticMeshes[i].staticId, g.staticMeshes[i].staticId);
            EXPECT_EQ(level->staticMeshes[i].collisionBox, g.staticMeshes[i].collisionBox);
            EXPECT_EQ(level->staticMeshes[i].flags, g.staticMeshes[i].flags);
        }
        ASSERT_EQ(level->objectTextures.size(), g.objectTextures.size());
        for (std::size_t i = 0; i < g.objectTextures.size(); ++i) {
            EXPECT_EQ(level->objectTextures[i].tile, g.objectTextures[i].tile);
            EXPECT_EQ(level->objectTextures[i].corners[2].yPixel, g.objectTextures[i].corners[2].yPixel);
        }
        EXPECT_EQ(level->spriteSequenceCount, g.spriteSequences.size());
        // Boxes are generated as raw bytes, so the kept count times the version's box size must
        // give their length back.
        EXPECT_EQ(level->boxCount * sizes::Box(v), g.boxes.size());

        EXPECT_EQ(level->roomCount, g.rooms.size());
        // For TR5 only roomCount is checked. The per-room fields are compared for the other
        // versions.
        if (v != LevelVersion::Tr5) {
            ASSERT_EQ(level->rooms.size(), g.rooms.size());
            for (std::size_t i = 0; i < g.rooms.size(); ++i) {
                EXPECT_EQ(level->rooms[i].x, g.rooms[i].x);
                EXPECT_EQ(level->rooms[i].yTop, g.rooms[i].yTop);
                EXPECT_EQ(level->rooms[i].portals, g.rooms[i].portals.size());
                EXPECT_EQ(level->rooms[i].xSectors, g.rooms[i].numXSectors);
                EXPECT_EQ(level->rooms[i].lights, g.rooms[i].lights.size());
                EXPECT_EQ(level->rooms[i].staticMeshes, g.rooms[i].staticMeshes.size());
            }
        }
        // The TR4 family keeps one kPage32 block per generated page. Older versions keep a page
        // count instead, plus kPage16 blocks only for TR2 and TR3, and an empty pages16 otherwise.
        if (sizes::IsTr4Family(v)) {
            EXPECT_EQ(level->pages32.size(), g.pages.size() * std::size_t{sizes::kPage32});
        } else {
            EXPECT_EQ(level->pageCount, g.pages.size());
            const bool has16 = v == LevelVersion::Tr2 || v == LevelVersion::Tr3;
            EXPECT_EQ(level->pages16.size(), has16 ? g.pages.size() * std::size_t{sizes::kPage16} : 0u);
        }
    }
}

// With zero TR5 rooms the loader must still land on the data after the rooms, as the matching mesh
// pointers show.
TEST(LevelLoader, Tr5WithoutRoomsGoesStraightToTheFloorData) {
    gen::Level g = Sample(LevelVersion::Tr5, {.rooms = 0});
    Recorded r;
    auto level = Load(g, r);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->roomCount, 0u);
    EXPECT_EQ(level->meshPointers, g.meshPointers);
}

TEST(LevelLoader, Tr5LeavesATextDumpOfItsObjectTextures) {
    gen::Level g = Sample(LevelVersion::Tr5, {.objectTextures = 2});
    // Setting corner 3 of texture 1 to 255, 7, 0, 200 makes those four values show up
    // tab-separated on a known line of the dump.
    g.objectTextures[1].corners[3] = {255, 7, 0, 200};
    auto dir = FreshDir("dump");
    Recorded r;
    ASSERT_TRUE(Load(g, r, "", dir).has_value());
    // The file is read in binary mode so that the "\r\n" line ends survive and can be split on.
    std::ifstream in(dir / kTextureDumpFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(text.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 12u);
    // The text must end exactly on its last "\r\n", with no trailing bytes.
    EXPECT_EQ(text.size(), text.rfind("\r\n") + 2);  // nothing after the last line end
    EXPECT_EQ(lines[0], "TEXTURE #0");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "TEXTURE #1");
    EXPECT_EQ(lines[10], "255\t7\t0\t200");

    // Without a work folder nothing is written; other versions never write the dump.
    auto other = FreshDir("nodump");
    Recorded r2;
    // Here a work folder is given, yet TR4 still leaves it empty.
    ASSERT_TRUE(Load(Sample(LevelVersion::Tr4), r2, "", other).has_value());
    EXPECT_TRUE(std::filesystem::is_empty(other));
}

// Each case builds its bytes lazily, loads them under a file name, and checks the last log line's
// prefix along with either no message box or exactly one titled "Error".
TEST(LevelLoader, RefusesWhatIsNotALevelOrLosesItsPlace) {
    struct Case {
        const char* what;
        std::function<std::vector<std::uint8_t>()> bytes;
        std::string name;
        std::string message;   // empty: no message box
        std::string lastLine;  // prefix
    };
    auto tr2 = [] { return gen::Serialize(Sample(LevelVersion::Tr2)); };
    // A sample of `v` with `change` made before it is written.
    auto Changed = [](LevelVersion v, std::function<void(gen::Level&)> change) {
        // Both v and change are captured by value, so the returned factory can run after Changed
        // has returned.
        return [v, change] {
            gen::Level g = Sample(v);
            change(g);
            return gen::Serialize(g);
        };
    };
    auto tr4 = [] { return gen::Serialize(Sample(LevelVersion::Tr4)); };
    // Each overflow count is the smallest that pushes a room record past 32767 bytes: 1024 × 32 =
    // 32768, 1366 × 24 = 32784, 1639 × 20 = 32780 and 713 × 46 = 32798. One fewer would fit in
    // every case.
    const std::vector<Case> cases = {
        {"unknown version word",
         [&] {
             auto b = tr2();
             // The first four bytes are the version word, so an unknown one must stop the load
             // before any section is read.
             StoreU32(b.data(), 0x12345678);
             return b;
         },
         "x.tr2", "''x.tr2'' is not a valid Tomb Raider level", "Not a valid Tomb Raider Level"},
        {"the alternative TR4 word",
         [&] {
             auto b = tr4();
             // The alternative TR4 version word gets the same refusal as a word the loader does
             // not know at all.
             StoreU32(b.data(), kVersionWordTr4Alt);
             return b;
         },
         "x.tr4", "''x.tr4'' is not a valid Tomb Raider level", "Not a valid Tomb Raider Level"},
        {"three bytes: the version word itself is a short read", [] { return std::vector<std::uint8_t>{0x20, 0, 0}; },
         "x.phd", "Error loading TR5 level", "LoadLevel() -> Error: Input past end of file"},
        {"a TR4 level named .trc", tr4, "x.trc", "", "Error while paring rooms: XELA label not found"},
        {"a room with 1024 portals: 32768 bytes overflow 16 bits",
         Changed(LevelVersion::Tr2, [](gen::Level& g) { g.rooms[1].portals.resize(1024); }), "x.tr2",
         "Error loading TR5 level", "LoadLevel() -> Error: Overflow"},
        {"a room with 1366 lights of 24 bytes",
         Changed(LevelVersion::Tr3, [](gen::Level& g) { g.rooms[0].lights.resize(1366, g.rooms[0].lights.at(0)); }),
         "x.tr2", "Error loading TR5 level", "LoadLevel() -> Error: Overflow"},
        {"a room with 1639 static meshes of 20 bytes",
         Changed(LevelVersion::Tr2,
                 [](gen::Level& g) { g.rooms[2].staticMeshes.resize(1639, g.rooms[0].staticMeshes.at(0)); }),
         "x.tr2", "Error loading TR5 level", "LoadLevel() -> Error: Overflow"},
        {"a TR4 room with 713 lights of 46 bytes, in the geometry",
         Changed(LevelVersion::Tr4, [](gen::Level& g) { g.rooms[1].lights.resize(713, g.rooms[0].lights.at(0)); }),
         "x.tr4", "Error loading TR5 level", "LoadLevel() -> Error: Overflow"},
        {"a damaged geometry chunk",
         [&] {
             gen::Level g = Sample(LevelVersion::Tr4);
             auto b = gen::Serialize(g);
             LevelMap map = WalkLevel(b, "x.tr4");
             const auto& chunk = map.at(section::kGeometryChunk);
             // Leaves the chunk's first 20 bytes alone and flips bits in the next 40, so the
             // loader reaches the packed data and reports "Damaged data" rather than a short read.
             for (std::size_t i = chunk.offset + 20; i < chunk.offset + 60; ++i) b[i] ^= 0x5A;
             return b;
         },
         "x.tr4", "Error loading TR5 level", "LoadLevel() -> Error: Damaged data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorded r;
        auto bytes = c.bytes();
        EXPECT_FALSE(LoadLevel(bytes, c.name, {}, r.log).has_value());
        ASSERT_FALSE(r.rec.lines.empty());
        // rfind(prefix, 0) == 0 holds only when the last line starts with the expected prefix.
        EXPECT_EQ(r.rec.messagesOnly().back().rfind(c.lastLine, 0), 0u) << r.rec.messagesOnly().back();
        if (c.message.empty()) {
            EXPECT_TRUE(r.rec.messages.empty());
        } else {
            ASSERT_EQ(r.rec.messages.size(), 1u);
            EXPECT_EQ(r.rec.messages[0].title, "Error");
            EXPECT_EQ(r.rec.messages[0].text, c.message);
        }
    }

    // Uses the overload that takes a path. A file that cannot be opened still gives exactly one
    // box with the generic text.
    Recorded missing;
    EXPECT_FALSE(LoadLevel("/nonexistent/x.tr4", {}, missing.log).has_value());
    ASSERT_EQ(missing.rec.messages.size(), 1u);
    EXPECT_EQ(missing.rec.messages[0].text, "Error loading TR5 level");
}

// Cuts each version's level short at many points and expects a refusal that names an offset.
TEST(LevelLoader, TruncatedLevelsFailCleanlyAndSayWhere) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        const auto bytes = gen::Serialize(Sample(v));
        const LevelMap map = WalkLevel(bytes, gen::DefaultFileName(v, 1));
        // Cut inside every section the loader reads (TR4: inside its chunks), and at a spread
        // of other places.
        std::vector<std::size_t> cuts;
        for (const auto& s : map.sections) {
            // Cuts halfway into each file-stream section that has bytes. For example, a section at
            // offset 100 of size 40 is cut at 120.
            if (s.stream == Stream::File && s.size > 0) cuts.push_back(s.offset + s.size / 2);
        }
        // About 97 further cuts are spread evenly from byte 4 to the end.
        for (std::size_t at = 4; at < bytes.size(); at += bytes.size() / 97) cuts.push_back(at);
        // The loader stops after the object textures (TR4: after the geometry chunk).
        const auto* lastRead = map.find(v == LevelVersion::Tr4 ? section::kGeometryChunk : section::kObjectTextures);
        ASSERT_NE(lastRead, nullptr);
        for (std::size_t cut : cuts) {
            // A cut at or past the end of the last section read leaves the loader nothing missing,
            // so that cut is skipped.
            if (cut < 4 || cut >= lastRead->end()) continue;  // shorter: no version word
            Recorded r;
            std::span<const std::uint8_t> part(bytes.data(), cut);
            ASSERT_FALSE(LoadLevel(part, gen::DefaultFileName(v, 1), {}, r.log).has_value()) << "cut at " << cut;
            const std::string last = r.rec.messagesOnly().back();
            // A TR5 room cut at its label is reported on the log line alone, without the box
            // checked below.
            if (last.rfind("Error while paring rooms", 0) == 0) continue;  // a TR5 room cut at its label
            ASSERT_EQ(r.rec.messages.size(), 1u) << "cut at " << cut;
            EXPECT_EQ(r.rec.messages[0].text, "Error loading TR5 level");
            // The last log line must name the offset where the read failed.
            EXPECT_NE(last.find("offset"), std::string::npos) << last;
        }
    }
}

// Writes oversized counts into each section's count field and expects one refusal each.
TEST(LevelLoader, HugeCountsAreRefusedBeforeAnythingIsSized) {
    const std::vector<std::string_view> read = {
        section::kPages8,         section::kFloorData,      section::kMeshData,     section::kMeshPointers,
        section::kAnimations,     section::kStateChanges,   section::kAnimDispatches, section::kAnimCommands,
        section::kMeshTrees,      section::kFrames,         section::kMoveables,    section::kStaticMeshes,
        section::kObjectTextures, section::kSpriteTextures, section::kSpriteSequences, section::kCameras,
        section::kSoundSources,   section::kBoxes,          section::kOverlaps,     section::kAnimatedTextures};
    for (LevelVersion v : kAllVersions) {
        if (v == LevelVersion::Tr4) continue;  // its counts lie inside the packed geometry
        SCOPED_TRACE(VersionName(v));
        const auto bytes = gen::Serialize(Sample(v));
        const LevelMap map = WalkLevel(bytes, gen::DefaultFileName(v, 1));
        for (const auto name : read) {
            const SectionInfo* s = map.find(name);
            if (!s) continue;  // a section this version does not have
            // Each section checked here has a 4-byte count stored at its offset, which is why
            // StoreU32 at s->offset replaces exactly that count.
            ASSERT_EQ(s->countBytes, 4u) << name;
            // Tries all ones, the top bit alone and 0x00100000 (1048576). Each must be refused
            // with exactly one message box.
            for (std::uint32_t count : {0xFFFFFFFFu, 0x80000000u, 0x00100000u}) {
                auto damaged = bytes;
                StoreU32(damaged.data() + s->offset, count);
                Recorded r;
                EXPECT_FALSE(LoadLevel(damaged, gen::DefaultFileName(v, 1), {}, r.log).has_value()) << name;
                EXPECT_EQ(r.rec.messages.size(), 1u) << name;
            }
        }
    }
}

// The PC demo levels are named .phd but laid out as Unfinished Business: read so, with a line.
TEST(LevelLoader, APhdInTheDemoLayoutIsReadAsUnfinishedBusiness) {
    Recorded r;
    auto demo = Load(Sample(LevelVersion::Tub), r, "demo.phd");
    ASSERT_TRUE(demo.has_value());
    EXPECT_EQ(demo->version, LevelVersion::Tub);
    const auto lines = r.rec.messagesOnly();
    ASSERT_GE(lines.size(), 2u);
    // The layout line for the file name comes before the version line, and the level is then read
    // as Unfinished Business.
    EXPECT_EQ(lines[0], TubLayoutLine("demo.phd"));
    EXPECT_EQ(lines[1], "Level version: Tomb Raider Unfinished Bussiness");

    // A TR1 level named .phd is not rerouted: its first line is the version line.
    Recorded tr1;
    auto level = Load(Sample(LevelVersion::Tr1), tr1, "level.phd");
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->version, LevelVersion::Tr1);
    EXPECT_EQ(tr1.rec.messagesOnly().at(0), "Level version: Tomb Raider I");
}
