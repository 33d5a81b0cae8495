/*
 * Runs WalkLevel over levels built by the test fixture in every game version. The fixture returns
 * the file bytes, and for TR4 the inflated geometry stream, with a mark per section naming its
 * stream, offset, size and count as written. Some tests compare the walk's LevelMap with those
 * marks. Others damage the bytes, either directly or through Changed, which repacks TR4 geometry.
 * They then check the LevelError's kind, the section it names, and its offset. Damage that leaves
 * the layout readable is expected to end as a warning in LevelMap::warnings rather than as an
 * error.
 */
#include <gtest/gtest.h>

#include <functional>

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "tests/formats/level_fixture.h"

using namespace vosk;
using fixture::Build;

namespace {

constexpr LevelVersion kAllVersions[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                         LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5};

// Runs the walk and returns the error it raised; fails the test when it raised none.
LevelError WalkError(const std::vector<std::uint8_t>& bytes, std::string_view path, const WalkOptions& o = {}) {
    try {
        WalkLevel(bytes, path, "level", o);
    } catch (const LevelError& e) {
        return e;
    }
    ADD_FAILURE() << "the walk of " << path << " (" << bytes.size() << " bytes) raised no error";
    // After the failure is recorded, the caller still gets an error object to run its checks on.
    return LevelError(ErrorKind::Overflow, "none");
}

// rfind starting at position 0 can only match at index 0, so this is a prefix test.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Writes at `at` in the fixture's byte order through StoreU16 and StoreU32; the value must fit
// inside `b`.
void PatchU16(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint16_t v) { StoreU16(b.data() + at, v); }
void PatchU32(std::vector<std::uint8_t>& b, std::uint64_t at, std::uint32_t v) { StoreU32(b.data() + at, v); }

// The bytes of a fixture after `change` is applied to the stream holding the named section.
std::vector<std::uint8_t> Changed(const fixture::Level& f, Stream stream,
                                  const std::function<void(std::vector<std::uint8_t>&)>& change) {
    // For geometry, `change` gets the inflated copy, so offsets it uses are geometry-stream
    // offsets, and PackTr4 then rebuilds a whole TR4 file around the changed stream.
    if (stream == Stream::Geometry) {
        std::vector<std::uint8_t> geometry = f.geometry;
        change(geometry);
        return fixture::PackTr4(geometry);
    }
    std::vector<std::uint8_t> bytes = f.bytes;
    change(bytes);
    return bytes;
}

}  // namespace

// Every section must match its mark in name, stream, place and count, and in order, since both
// lists are indexed together.
TEST(WalkLevel, WalksEveryVersionSectionBySectionAsWritten) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        fixture::Level f = Build(v);
        LevelMap map = WalkLevel(f.bytes, f.path);
        EXPECT_EQ(map.version, v);
        EXPECT_EQ(map.fileSize, f.bytes.size());
        // gtest builds the message only when the check fails, and then warnings isn't empty, so
        // front() has an element.
        EXPECT_TRUE(map.warnings.empty()) << map.warnings.front();
        // A fatal check, so the indexing below never runs past either list.
        ASSERT_EQ(map.sections.size(), f.marks.size());
        for (std::size_t i = 0; i < f.marks.size(); ++i) {
            const SectionInfo& s = map.sections[i];
            const fixture::Mark& m = f.marks[i];
            SCOPED_TRACE(m.name);
            EXPECT_EQ(s.name, m.name);
            EXPECT_EQ(s.stream, m.stream);
            EXPECT_EQ(s.offset, m.offset);
            EXPECT_EQ(s.size, m.size);
            EXPECT_EQ(s.count, m.count);
        }
        EXPECT_EQ(map.levelDataLead, 0xA0B0C0D0u);
        // Only TR4 keeps an inflated geometry stream; for the other versions the walk leaves
        // `geometry` empty.
        if (v == LevelVersion::Tr4) EXPECT_EQ(map.geometry, f.geometry);
        else EXPECT_TRUE(map.geometry.empty());
    }
}

TEST(WalkLevel, ReportsRoomsWithTheirElementCounts) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        fixture::Options o;
        o.room = {4, 2, 3, 1, 2, 3, 2, 2, 1, 2};
        fixture::Level f = Build(v, o);
        LevelMap map = WalkLevel(f.bytes, f.path);
        ASSERT_EQ(map.rooms.size(), 2u);
        const RoomInfo& r = map.rooms[0];
        EXPECT_EQ(r.stream, v == LevelVersion::Tr4 ? Stream::Geometry : Stream::File);
        EXPECT_EQ(r.offset, f.roomOffset);
        EXPECT_EQ(r.vertices, 4u);
        EXPECT_EQ(r.rectangles, 2u);
        EXPECT_EQ(r.triangles, 3u);
        EXPECT_EQ(r.sprites, v == LevelVersion::Tr5 ? 0u : 1u);  // TR5 rooms carry no sprites
        EXPECT_EQ(r.portals, 2u);
        EXPECT_EQ(r.zSectors, 3u);
        EXPECT_EQ(r.xSectors, 2u);
        EXPECT_EQ(r.lights, 2u);
        EXPECT_EQ(r.fogBulbs, v == LevelVersion::Tr5 ? 1u : 0u);
        EXPECT_EQ(r.staticMeshes, 2u);
        EXPECT_EQ(r.alternateRoom, -1);
        EXPECT_EQ(r.flags, 0x40);
        // The alternate group is checked only from TR3 on, and never for Unfinished Business.
        if (v >= LevelVersion::Tr3 && v != LevelVersion::Tub) {
            EXPECT_EQ(r.alternateGroup, 3);
        }
        // The empty room follows directly and ends the room block.
        const RoomInfo& e = map.rooms[1];
        // Rooms follow each other with no gap, and the last one ends where the room block ends.
        EXPECT_EQ(e.offset, r.offset + r.size);
        EXPECT_EQ(e.vertices + e.rectangles + e.triangles + e.portals + e.lights + e.staticMeshes, 0u);
        const SectionInfo& block = map.at(section::kRoomBlock);
        EXPECT_EQ(e.offset + e.size, block.end());
        if (v == LevelVersion::Tr5) {
            EXPECT_EQ(r.tr5.roomDataSize, r.size - 8);
            // Read from the counts above: 4 vertices of 28 bytes plus 2, and 2 lights of 88 bytes
            // plus 36; the room's data starts 216 bytes after the room.
            EXPECT_EQ(r.tr5.vertexDataSize, 4u * 28 + 2);
            EXPECT_EQ(r.tr5.startSDOffset, 2u * 88 + 36);
            EXPECT_EQ(r.tr5.dataStart, r.offset + 216);
        }
    }
}

TEST(WalkLevel, BothTr3WordsGiveTheSameLayout) {
    fixture::Options a, b;
    a.tr3Word = kVersionWordTr3a;
    b.tr3Word = kVersionWordTr3b;
    fixture::Level fa = Build(LevelVersion::Tr3, a), fb = Build(LevelVersion::Tr3, b);
    // Both files are named .tr2, so only the version word differs between them.
    LevelMap ma = WalkLevel(fa.bytes, "a.tr2"), mb = WalkLevel(fb.bytes, "b.tr2");
    EXPECT_EQ(ma.version, LevelVersion::Tr3);
    EXPECT_EQ(mb.version, LevelVersion::Tr3);
    ASSERT_EQ(ma.sections.size(), mb.sections.size());
    for (std::size_t i = 0; i < ma.sections.size(); ++i) {
        EXPECT_EQ(ma.sections[i].name, mb.sections[i].name);
        EXPECT_EQ(ma.sections[i].offset, mb.sections[i].offset);
        EXPECT_EQ(ma.sections[i].size, mb.sections[i].size);
    }
}

TEST(WalkLevel, FileNameDecidesBetweenSharedVersionWords) {
    // Unfinished Business keeps its palette after the sprite sequences, TR1 after the colour
    // map: TR1 bytes named .tub lose their place (the reverse is the demo layout, below).
    fixture::Level tub = Build(LevelVersion::Tub);
    // The extension is matched without regard to case.
    EXPECT_EQ(WalkLevel(tub.bytes, "levels/ub.TuB").version, LevelVersion::Tub);
    fixture::Level tr1 = Build(LevelVersion::Tr1);
    // TR1 bytes named .tub are walked in the Unfinished Business layout and fail part way through.
    EXPECT_THROW(WalkLevel(tr1.bytes, "levels/gym.tub"), LevelError);
}

TEST(WalkLevel, RefusesAFirstWordThatIsNotALevelsFromTheFirstFourBytesAlone) {
    struct Case {
        std::uint32_t word;
        const char* path;
    } cases[] = {{0x12345678, "junk.tr4"}, {kVersionWordTr4Alt, "odd.tr4"}, {0, "zero.phd"}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(4);
        PatchU32(bytes, 0, c.word);
        LevelError e = WalkError(bytes, c.path);
        EXPECT_EQ(e.kind(), ErrorKind::DamagedData) << c.path;
        EXPECT_EQ(e.place().section, "version word");
        EXPECT_EQ(e.place().offset, 0u);
        EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
    }
    // A file shorter than a version word is a read past the end, not damaged data.
    LevelError shortFile = WalkError({0x20, 0, 0}, "tiny.phd");
    EXPECT_EQ(shortFile.kind(), ErrorKind::ReadPastEnd);
    EXPECT_EQ(shortFile.place().section, "version word");
}

TEST(WalkLevel, TruncatedFilesFailInTheSectionWhereTheyEnd) {
    for (LevelVersion v : kAllVersions) {
        fixture::Level f = Build(v);
        for (const fixture::Mark& m : f.marks) {
            // Offset 0 is the version word, which the test above covers; geometry sections are cut
            // in the next test.
            if (m.stream != Stream::File || m.offset == 0) continue;
            // A TR5 level cut short inside its level data is caught by the level data size.
            const bool levelData = v == LevelVersion::Tr5 && m.offset >= f.mark("TR5 header").end() &&
                                   m.name != "sample block";
            const std::string expected = levelData ? "TR5 header" : m.name;
            // Cuts at the middle, the first byte and the last byte: a section at 100 of size 10 is
            // cut at 105, 100 and 109.
            std::vector<std::uint64_t> cuts = {m.offset + m.size / 2, m.offset, m.end() - 1};
            for (std::uint64_t cut : cuts) {
                SCOPED_TRACE(std::string(VersionName(v)) + " cut at " + std::to_string(cut) + " in " + m.name);
                std::vector<std::uint8_t> bytes(f.bytes.begin(), f.bytes.begin() + static_cast<long>(cut));
                LevelError e = WalkError(bytes, f.path);
                EXPECT_TRUE(StartsWith(e.place().section, expected)) << e.what();
                EXPECT_NE(std::string(e.what()).find(f.path), std::string::npos) << e.what();
                if (!levelData) {
                    EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd) << e.what();
                    EXPECT_GE(e.place().offset, m.offset);
                    EXPECT_LE(e.place().offset, cut);
                }
            }
        }
    }
}

// Cuts happen inside the inflated stream, which is then repacked, so the error must name the
// geometry stream and stay at or before the cut.
TEST(WalkLevel, TruncatedTr4GeometryFailsInTheGeometrySectionWhereItEnds) {
    fixture::Level f = Build(LevelVersion::Tr4);
    for (const fixture::Mark& m : f.marks) {
        if (m.stream != Stream::Geometry) continue;
        for (std::uint64_t cut : {m.offset, m.offset + m.size / 2}) {
            SCOPED_TRACE(m.name + " cut at " + std::to_string(cut));
            std::vector<std::uint8_t> geometry(f.geometry.begin(), f.geometry.begin() + static_cast<long>(cut));
            LevelError e = WalkError(fixture::PackTr4(geometry), f.path);
            EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
            EXPECT_TRUE(StartsWith(e.place().section, m.name)) << e.what();
            EXPECT_NE(e.place().file.find("geometry"), std::string::npos) << e.what();
            EXPECT_LE(e.place().offset, cut);
        }
    }
}

// The count is made far larger than the data can hold. The error must sit right after the count
// field, at m.offset + 2 or m.offset + 4, which shows the walk refuses before sizing or reading
// any record.
TEST(WalkLevel, ACountPastTheEndIsRefusedBeforeAnythingIsSized) {
    struct Case {
        LevelVersion v;
        const char* section;
        int countBytes;
    } cases[] = {
        {LevelVersion::Tr1, "items", 4},           {LevelVersion::Tub, "boxes", 4},
        {LevelVersion::Tr2, "mesh data", 4},       {LevelVersion::Tr2, "8-bit pages", 4},
        {LevelVersion::Tr3, "object textures", 4}, {LevelVersion::Tr1, "cinematic frames", 2},
        {LevelVersion::Tr4, "flyby cameras", 4},   {LevelVersion::Tr4, "demo data", 2},
        {LevelVersion::Tr5, "AI objects", 4},      {LevelVersion::Tr5, "mesh pointers", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(VersionName(c.v)) + " " + c.section);
        fixture::Level f = Build(c.v);
        const fixture::Mark& m = f.mark(c.section);
        auto bytes = Changed(f, m.stream, [&](std::vector<std::uint8_t>& b) {
            if (c.countBytes == 2) PatchU16(b, m.offset, 0xFFFF);
            else PatchU32(b, m.offset, 0x7FFFFFFF);
        });
        LevelError e = WalkError(bytes, f.path);
        EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
        EXPECT_EQ(e.place().section, c.section) << e.what();
        EXPECT_EQ(e.place().offset, m.offset + c.countBytes);
    }
    // A room's own list count.
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tr4}) {
        fixture::Level f = Build(v);
        auto bytes = Changed(f, v == LevelVersion::Tr4 ? Stream::Geometry : Stream::File,
                             [&](std::vector<std::uint8_t>& b) { PatchU16(b, f.roomOffset + 20, 0xFFFF); });
        LevelError e = WalkError(bytes, f.path);
        EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
        EXPECT_EQ(e.place().section, "room block (room 0)") << e.what();
    }
}

TEST(WalkLevel, AWrongMarkerStopsTheWalkThere) {
    struct Case {
        LevelVersion v;
        const char* section;
        std::uint64_t delta;  // from the section's start (TR5: from the room block to room 0)
        const char* expectedSection;
    } cases[] = {
        {LevelVersion::Tr4, "sprite marker", 2, "sprite marker"},
        {LevelVersion::Tr4, "texture marker", 0, "texture marker"},
        {LevelVersion::Tr5, "sprite marker", 1, "sprite marker"},
        {LevelVersion::Tr5, "texture marker", 2, "texture marker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(VersionName(c.v)) + " " + c.section);
        fixture::Level f = Build(c.v);
        const fixture::Mark& m = f.mark(c.section);
        // Overwrites one byte somewhere in the marker; whichever byte differs, the error points at
        // the marker's first byte.
        auto bytes = Changed(f, m.stream, [&](std::vector<std::uint8_t>& b) { b[m.offset + c.delta] = 'Q'; });
        LevelError e = WalkError(bytes, f.path);
        EXPECT_EQ(e.kind(), ErrorKind::DamagedData);
        EXPECT_EQ(e.place().section, c.expectedSection) << e.what();
        EXPECT_EQ(e.place().offset, m.offset);
    }
    // The fourth byte of a TR5 marker is free.
    fixture::Level tr5 = Build(LevelVersion::Tr5);
    std::vector<std::uint8_t> bytes = tr5.bytes;
    bytes[tr5.mark("sprite marker").offset + 3] = 0x5A;
    EXPECT_NO_THROW(WalkLevel(bytes, tr5.path));
    // A TR5 room without its label.
    bytes = tr5.bytes;
    // Breaks byte 3 of the room's leading label; the message must quote the label the walk
    // expected.
    bytes[tr5.roomOffset + 3] = 'B';
    LevelError e = WalkError(bytes, tr5.path);
    EXPECT_EQ(e.kind(), ErrorKind::DamagedData);
    EXPECT_EQ(e.place().section, "room block (room 0)");
    EXPECT_EQ(e.place().offset, tr5.roomOffset);
    EXPECT_NE(std::string(e.what()).find("XELA"), std::string::npos);
}

// TR4 bytes named .trc are walked as TR5; depending on how far the header reads, the walk fails
// either there or at the rooms.
TEST(WalkLevel, Tr4LevelNamedTrcFailsAtTheTr5HeaderOrRooms) {
    fixture::Level f = Build(LevelVersion::Tr4);
    LevelError e = WalkError(f.bytes, "fixture.trc");
    EXPECT_TRUE(e.place().section == "TR5 header" || StartsWith(e.place().section, "room block")) << e.what();
}

TEST(WalkLevel, LeftOverGeometryBytesAreAWarningNotAFailure) {
    fixture::Options o;
    // Five spare bytes after the last section of the geometry stream.
    o.geometryLeftOver = 5;
    fixture::Level f = Build(LevelVersion::Tr4, o);
    LevelMap map = WalkLevel(f.bytes, f.path);
    ASSERT_EQ(map.warnings.size(), 1u);
    EXPECT_NE(map.warnings[0].find("5 bytes left over"), std::string::npos) << map.warnings[0];
    // The sample indices still end where the written sections end, five bytes short of the
    // stream's size, and the file's samples stay the last section.
    EXPECT_EQ(map.find("sample indices", Stream::Geometry)->end(), f.geometry.size() - 5);
    EXPECT_EQ(map.sections.back().name, "samples");
}

TEST(WalkLevel, Tr5LevelDataSizeIsCheckedAgainstWhereTheWalkEnds) {
    // Bytes between the sample indices and the sample block: a warning; the sample block is
    // walked from where the sections end.
    fixture::Options o;
    o.levelDataPadding = 6;
    fixture::Level padded = Build(LevelVersion::Tr5, o);
    LevelMap map = WalkLevel(padded.bytes, padded.path);
    ASSERT_EQ(map.warnings.size(), 1u);
    const SectionInfo& samples = map.at("sample block");
    EXPECT_EQ(samples.offset, padded.mark("sample block").offset);
    EXPECT_EQ(samples.end(), padded.bytes.size());
    // The sample block section starts where the sections end, so it takes in the padding; the
    // samples themselves start six bytes later.
    EXPECT_EQ(map.tr5SampleStart, samples.offset + 6);

    fixture::Level f = Build(LevelVersion::Tr5);
    // Two 32-bit level data size words, at header offsets 32 and 36.
    const std::uint64_t sizeWords = f.mark("TR5 header").offset + 32;
    // Two different size words: the second is used, with a warning.
    std::vector<std::uint8_t> bytes = f.bytes;
    PatchU32(bytes, sizeWords, 12);
    map = WalkLevel(bytes, f.path);
    ASSERT_EQ(map.warnings.size(), 1u);
    EXPECT_NE(map.warnings[0].find("differ"), std::string::npos) << map.warnings[0];
    // A size pointing outside the file is an error.
    bytes = f.bytes;
    // A size equal to the file's length reaches past the end, and the error points at the second
    // word.
    PatchU32(bytes, sizeWords + 4, static_cast<std::uint32_t>(bytes.size()));
    LevelError e = WalkError(bytes, f.path);
    EXPECT_EQ(e.kind(), ErrorKind::DamagedData);
    EXPECT_EQ(e.place().section, "TR5 header");
    EXPECT_EQ(e.place().offset, sizeWords + 4);
}

// Each field of room 0's TR5 header is raised by 4. The walk must refuse at that field's offset,
// with the field named in the message.
TEST(WalkLevel, Tr5RoomHeaderMustAgreeWithTheRoomsSections) {
    struct Case {
        std::uint32_t field;
        const char* name;
    } cases[] = {
        {4, "RoomDataSize"},        {12, "EndSDOffset"},   {16, "StartSDOffset"}, {24, "EndPortalOffset"},
        {144, "NumTriangles"},      {148, "NumRectangles"}, {156, "LightDataSize"}, {160, "light count"},
        {180, "LayerOffset"},       {184, "VerticesOffset"}, {188, "PolyOffset"},  {192, "PolyOffset2"},
        {196, "VertexDataSize"},
    };
    fixture::Level f = Build(LevelVersion::Tr5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = f.bytes;
        const std::uint64_t at = f.roomOffset + c.field;
        PatchU32(bytes, at, LoadU32(bytes.data() + at) + 4);
        LevelError e = WalkError(bytes, f.path);
        EXPECT_EQ(e.kind(), ErrorKind::DamagedData) << e.what();
        EXPECT_EQ(e.place().section, "room block (room 0)");
        EXPECT_EQ(e.place().offset, at);
        EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
}

TEST(WalkLevel, SectorCountIsASixteenBitProduct) {
    fixture::Options o;
    o.room = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (LevelVersion v : {LevelVersion::Tr2, LevelVersion::Tr5}) {
        SCOPED_TRACE(VersionName(v));
        fixture::Level f = Build(v, o);
        std::vector<std::uint8_t> bytes = f.bytes;
        // Room 0 is empty: its sector counts follow the five empty lists (TR5: header offset 48).
        const std::uint64_t at = f.roomOffset + (v == LevelVersion::Tr5 ? 48 : 20 + 5 * 2);
        PatchU16(bytes, at, 182);
        // 182 × 181 = 32942, above 32767, so the walk reports Overflow even though each count
        // alone is small.
        PatchU16(bytes, at + 2, 181);  // 32942 sectors
        LevelError e = WalkError(bytes, f.path);
        EXPECT_EQ(e.kind(), ErrorKind::Overflow) << e.what();
        EXPECT_EQ(e.place().section, "room block (room 0)");
    }
}

TEST(WalkLevel, StoredRoomDataWordsThatDisagreeAreAWarning) {
    fixture::Level f = Build(LevelVersion::Tr3);
    std::vector<std::uint8_t> bytes = f.bytes;
    // The TR3 room word at header offset 16 is raised by one, which the walk reports as a
    // disagreement among the room's data words without stopping.
    PatchU32(bytes, f.roomOffset + 16, LoadU32(bytes.data() + f.roomOffset + 16) + 1);
    LevelMap map = WalkLevel(bytes, f.path);
    ASSERT_EQ(map.warnings.size(), 1u);
    EXPECT_NE(map.warnings[0].find("data words"), std::string::npos) << map.warnings[0];
}

TEST(WalkLevel, TextureChunksAreInflatedToProveThemSound) {
    fixture::Level f = Build(LevelVersion::Tr4);
    const fixture::Mark& chunk = f.mark("32-bit texture chunk");
    std::vector<std::uint8_t> bytes = f.bytes;
    // Two bytes near the middle of the chunk are flipped, past the 8 bytes at its start, so
    // inflating the chunk fails and the error points at the chunk's start.
    bytes[chunk.offset + 8 + chunk.size / 2 - 4] ^= 0xFF;  // inside the zlib stream
    bytes[chunk.offset + 8 + chunk.size / 2 - 3] ^= 0xFF;
    LevelError e = WalkError(bytes, f.path);
    EXPECT_EQ(e.kind(), ErrorKind::DamagedData);
    EXPECT_EQ(e.place().section, "32-bit texture chunk");
    EXPECT_EQ(e.place().offset, chunk.offset);
    WalkOptions noCheck;
    noCheck.checkTextureChunks = false;
    // With the texture check off the chunk is not inflated, so the same bytes walk without error.
    EXPECT_NO_THROW(WalkLevel(bytes, f.path, "level", noCheck));

    // Page counts that do not match the chunks are reported, the chunks' sizes win.
    bytes = f.bytes;
    // The second page count is set to 1. Two warnings come out, and the chunk's count still comes
    // from the chunk itself.
    PatchU16(bytes, f.mark("page counts").offset + 2, 1);
    LevelMap map = WalkLevel(bytes, f.path);
    EXPECT_EQ(map.warnings.size(), 2u);
    EXPECT_EQ(map.at("32-bit texture chunk").count, 262144u);
}

TEST(WalkLevel, MeshPointersAreCheckedWhenMeshesAreWalked) {
    for (LevelVersion v : {LevelVersion::Tr2, LevelVersion::Tr4, LevelVersion::Tr5}) {
        SCOPED_TRACE(VersionName(v));
        fixture::Level f = Build(v);
        WalkOptions o;
        o.walkMeshes = true;
        LevelMap map = WalkLevel(f.bytes, f.path, "level", o);
        EXPECT_TRUE(map.warnings.empty());
        ASSERT_EQ(map.meshes.size(), 2u);
        // Meshes lie back to back from the start of the mesh data, so mesh 1 begins at mesh 0's
        // size.
        EXPECT_EQ(map.meshes[1].offset, f.meshSize[0]);
        EXPECT_EQ(map.meshes[1].size, f.meshSize[1]);

        const fixture::Mark& pointers = f.mark("mesh pointers");
        auto bytes = Changed(f, pointers.stream,
                             [&](std::vector<std::uint8_t>& b) { PatchU32(b, pointers.offset + 8, 2); });
        map = WalkLevel(bytes, f.path, "level", o);
        ASSERT_EQ(map.warnings.size(), 1u);
        EXPECT_NE(map.warnings[0].find("mesh pointer 1"), std::string::npos) << map.warnings[0];
        // Without walkMeshes the pointers aren't compared against the meshes, so the same bytes
        // give no warning.
        EXPECT_TRUE(WalkLevel(bytes, f.path).warnings.empty());  // not asked: not checked
    }
}

TEST(LevelMap, GivesTheBytesOfASectionInItsStream) {
    fixture::Level f = Build(LevelVersion::Tr4);
    LevelMap map = WalkLevel(f.bytes, f.path);
    const SectionInfo& items = map.at("items");
    EXPECT_EQ(items.stream, Stream::Geometry);
    auto records = map.records(items, f.bytes);
    // `records` skips the 4-byte count: 2 items of 24 bytes, pointing into the inflated geometry
    // rather than the file.
    EXPECT_EQ(records.size(), 2u * 24);
    EXPECT_EQ(records.data(), map.geometry.data() + items.offset + 4);
    const SectionInfo* page = map.find("page counts");
    ASSERT_NE(page, nullptr);
    // Page counts are in the file stream, so `bytes` points into the file at offset 4.
    EXPECT_EQ(map.bytes(*page, f.bytes).data(), f.bytes.data() + 4);
    // find with the other stream gives null, and at throws out_of_range for a section this version
    // lacks.
    EXPECT_EQ(map.find("items", Stream::File), nullptr);
    EXPECT_THROW(map.at("colour map"), std::out_of_range);
}

// The samples are walked to the last byte they declare, in every version's layout.
TEST(WalkLevel, SamplesAreWalkedToTheirEnd) {
    for (LevelVersion v : kAllVersions) {
        SCOPED_TRACE(VersionName(v));
        fixture::Level f = Build(v);
        const std::string name = v == LevelVersion::Tr4 ? "samples" : "sample block";
        LevelMap map = WalkLevel(f.bytes, f.path);
        const SectionInfo& samples = map.at(name);
        EXPECT_EQ(samples.count, 2u);
        EXPECT_EQ(samples.end(), f.bytes.size());
        EXPECT_TRUE(map.warnings.empty());

        std::vector<std::uint8_t> longer = f.bytes;
        longer.insert(longer.end(), 3, 0);
        map = WalkLevel(longer, f.path);
        ASSERT_EQ(map.warnings.size(), 1u);
        EXPECT_NE(map.warnings[0].find("3 bytes left over"), std::string::npos) << map.warnings[0];
        // Extra bytes after the samples are reported with their count, and the sample section
        // still ends at the original length.
        EXPECT_EQ(map.at(name).end(), f.bytes.size());

        // The sample count says two; only the first is there.
        std::vector<std::uint8_t> cut(f.bytes.begin(), f.bytes.end() - (sizes::IsTr4Family(v) ? 18 : 4));
        LevelError e = WalkError(cut, f.path);
        EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
        const std::string part = sizes::IsTr4Family(v) ? " (sample 2 of 2)" : " (sample indices)";
        EXPECT_EQ(e.place().section, name + part);
        // TR4-family errors land at the end of the cut file. The others land at the sample
        // indices, 4 bytes into the section plus another 24 for the TR1 family.
        EXPECT_EQ(e.place().offset, sizes::IsTr4Family(v) ? cut.size() : f.mark(name).offset + 4 + (sizes::IsTr1Family(v) ? 24 : 0));
    }
}

// A level named .phd that walks only in the Unfinished Business layout (the PC demo levels) is
// read as Unfinished Business, with a note; a TR1 level that does not walk keeps its TR1 error.
TEST(WalkLevel, APhdThatWalksOnlyAsUnfinishedBusinessIsReadSo) {
    fixture::Level tub = Build(LevelVersion::Tub);
    LevelMap map = WalkLevel(tub.bytes, "demo.phd");
    EXPECT_EQ(map.version, LevelVersion::Tub);
    EXPECT_EQ(map.notes, std::vector<std::string>{TubLayoutLine("demo.phd")});
    // The .phd check ignores case; a .tub name is already read as Unfinished Business, so it
    // reports false.
    EXPECT_TRUE(HasTubLayout(tub.bytes, "DEMO.PHD"));
    EXPECT_FALSE(HasTubLayout(tub.bytes, "demo.tub"));  // already Unfinished Business by name

    fixture::Level tr1 = Build(LevelVersion::Tr1);
    map = WalkLevel(tr1.bytes, "level.phd");
    EXPECT_EQ(map.version, LevelVersion::Tr1);
    EXPECT_TRUE(map.notes.empty());
    EXPECT_FALSE(HasTubLayout(tr1.bytes, "level.phd"));

    std::vector<std::uint8_t> cut(tr1.bytes.begin(), tr1.bytes.end() - 1);
    // Cut by one byte, a TR1 .phd fails in its own layout's sample indices instead of being reread
    // as Unfinished Business.
    LevelError e = WalkError(cut, "level.phd");
    EXPECT_EQ(e.place().section, "sample block (sample indices)");
}
