// A source whose pages are mostly unused, converted into every older target: the new level's
// pages hold the base's and only what the rooms draw, packed; every face draws the texels it
// drew in the source; the same source gives the same bytes each time; the compatibility check
// counts the pages as written.

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <map>
#include <regex>

#include "convert_fixture.h"
#include "e2e_checks.h"
#include "formats/record_sizes.h"
#include "rooms/room_reader.h"
#include "support/byte_reader.h"

using namespace vosk;
using namespace vosk::test;
namespace sec = vosk::section;

namespace {

constexpr int kSourceRoomPages = 12;  // and one object page and one bump page

const Target kOlderTargets[] = {kTargets[0], kTargets[1], kTargets[2], kTargets[3]};

std::string NewName(const Target& t) { return std::string("new") + UsualExtension(t.version); }

// Source texels the rooms and animated textures draw, with a texel of border, counted once.
std::uint64_t DrawnTexelsWithBorder(const gen::Level& source) {
    std::map<std::uint32_t, std::bitset<65536>> pages;
    for (std::uint16_t n : UsedSourceTextures(source)) {
        const DrawnRect r = DrawnBySource(source.objectTextures[n]);
        for (int y = std::max(0, r.y0 - 1); y <= std::min(255, r.y1 + 1); ++y)
            for (int x = std::max(0, r.x0 - 1); x <= std::min(255, r.x1 + 1); ++x)
                pages[r.page].set(static_cast<std::size_t>(y * 256 + x));
    }
    std::uint64_t n = 0;
    for (const auto& [page, bits] : pages) n += bits.count();
    return n;
}

struct Converted {
    ConversionRun run;
    Bytes bytes;
};

Converted ConvertInto(const Target& t, const gen::Level& source, const gen::Level& base, const ScratchFolder& dir) {
    WriteBytes(dir / "source.tr4", gen::Serialize(source));
    WriteBytes(dir / t.baseName, gen::Serialize(base));
    Converted c;
    Convert(c.run, dir / "source.tr4", dir / t.baseName, dir / NewName(t), {});
    EXPECT_EQ(c.run.result.outcome, ConvertOutcome::Done) << c.run.result.message;
    if (c.run.result.outcome == ConvertOutcome::Done) c.bytes = ReadBytes(dir / NewName(t));
    return c;
}

gen::Level SparseSource(std::uint32_t seed) {
    gen::Level source =
        gen::Generate({.version = LevelVersion::Tr4, .seed = seed, .rooms = 6, .pages = kSourceRoomPages});
    for (auto& room : source.rooms) room.staticMeshes.clear();  // the statics' own tests carry them
    return source;
}

}  // namespace

TEST(PackedPages, TheNewLevelHoldsOnlyWhatItsFacesDrawAndDrawsItAsTheSourceDid) {
    for (const Target& t : kOlderTargets) {
        SCOPED_TRACE(VersionName(t.version));
        ScratchFolder dir(std::string("packed_") + VersionName(t.version));
        const gen::Level source = SparseSource(21);
        const gen::Level baseModel = gen::Generate({.version = t.version, .seed = 22, .rooms = 2, .pages = 3});
        const Converted c = ConvertInto(t, source, baseModel, dir);
        ASSERT_FALSE(c.bytes.empty());

        const WalkedLevel src = WalkBytes(ReadBytes(dir / "source.tr4"), "source.tr4");
        const WalkedLevel base = WalkBytes(ReadBytes(dir / t.baseName), t.baseName);
        const WalkedLevel out = WalkBytes(c.bytes, NewName(t));

        // The log line, with the figures the level holds.
        std::string line;
        for (const std::string& l : c.run.rec.messagesOnly())
            if (l.starts_with("Texture pages: ")) line = l;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m,
                                     std::regex(R"(Texture pages: (\d+) from the base, (\d+) packed from the )"
                                                R"(source's (\d+) \((\d+) % of their texels unused\))")))
            << line;
        const std::uint32_t basePages = CheckBasePagesFirst(out, base);
        const auto packed = static_cast<std::uint32_t>(std::stoul(m[2]));
        EXPECT_EQ(std::stoul(m[1]), basePages);
        EXPECT_EQ(std::stoul(m[3]), static_cast<unsigned long>(kSourceRoomPages + 2));
        EXPECT_GE(std::stoul(m[4]), 80u) << "most of the source's texels go unused";
        EXPECT_EQ(out.count(sec::kPages8), basePages + packed);

        // The pages fall to what is drawn: no more than the drawn texels fill, and a page of
        // slack for the packer; far fewer than the source's room pages.
        const std::uint64_t drawn = DrawnTexelsWithBorder(source);
        EXPECT_GE(std::uint64_t{packed} * 65536, drawn);
        EXPECT_LE(packed, drawn / 65536 + 2);
        EXPECT_LT(packed, static_cast<std::uint32_t>(kSourceRoomPages) / 2);

        // Every room face, read as the game reads it (face texture word, object texture record,
        // page and corners), draws the source face's texels.
        const Bytes sourcePages16 = src.inflated(sec::kChunk16);
        const ClassicPages pages = ClassicPagesOf(out);
        View records = out.records(sec::kObjectTextures);
        ByteReader roomsIn(out.bytes, "new level");
        std::size_t faces = 0;
        for (std::size_t i = 0; i < source.rooms.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "room " << i);
            roomsIn.seek(out.map.rooms[i].offset);
            const Tr4Room got = ReadRoom(roomsIn, t.version, static_cast<int>(i));
            auto face = [&](std::uint16_t newWord, std::uint16_t sourceWord, bool triangle) {
                const std::size_t n = newWord & 0x7FFF;
                ASSERT_LE((n + 1) * 20, records.size());
                const gen::ObjectTexture& s = source.objectTextures.at(sourceWord & 0x7FFF);
                // A triangle face reads three corners; a quad four, unless its texture is a triangle's.
                const bool three = triangle || (s.tile & 0x8000) != 0;
                ExpectSameRectTexels(pages, basePages, DrawnByRecord(records.subspan(n * 20, 20), three),
                                     sourcePages16, DrawnBySource(s));
                ++faces;
            };
            ASSERT_EQ(got.Rectangles.size(), source.rooms[i].rectangles.size());
            ASSERT_EQ(got.Triangles.size(), source.rooms[i].triangles.size());
            for (std::size_t f = 0; f < got.Rectangles.size(); ++f)
                face(got.Rectangles[f].Texture, source.rooms[i].rectangles[f].texture, false);
            for (std::size_t f = 0; f < got.Triangles.size(); ++f)
                face(got.Triangles[f].Texture, source.rooms[i].triangles[f].texture, true);
        }
        EXPECT_GT(faces, 0u);
    }
}

TEST(PackedPages, TheSameSourceGivesTheSameBytesEveryTime) {
    // The conversion into these targets runs on one thread; two runs must agree byte for byte.
    for (const Target& t : kOlderTargets) {
        SCOPED_TRACE(VersionName(t.version));
        const gen::Level source = SparseSource(31);
        const gen::Level base = gen::Generate({.version = t.version, .seed = 32, .rooms = 2});
        ScratchFolder first(std::string("packed_once_") + VersionName(t.version));
        ScratchFolder second(std::string("packed_twice_") + VersionName(t.version));
        const Converted a = ConvertInto(t, source, base, first);
        const Converted b = ConvertInto(t, source, base, second);
        ASSERT_FALSE(a.bytes.empty());
        EXPECT_TRUE(a.bytes == b.bytes);
    }
}

TEST(PackedPages, TheCheckWeighsThePagesAsWrittenAgainstTheGamesLimit) {
    // TR2 (TRX src/tr2/global/const.h MAX_TEXTURE_PAGES) and TR3 (tomb3 global/types.h MAX_TPAGES)
    // hold 32 pages. The source's 14 pages would pass that on every base here; its packed texels
    // pass it only where the base leaves them too little room.
    for (const Target& t : {kTargets[2], kTargets[3]}) {
        for (int basePages : {26, 29, 31}) {
            SCOPED_TRACE(testing::Message() << VersionName(t.version) << " base pages " << basePages);
            ScratchFolder dir(std::string("packed_limit_") + VersionName(t.version) + std::to_string(basePages));
            const gen::Level base = gen::Generate({.version = t.version, .seed = 42, .rooms = 2, .pages = basePages});
            const Converted c = ConvertInto(t, SparseSource(41), base, dir);
            ASSERT_FALSE(c.bytes.empty());
            const WalkedLevel out = WalkBytes(c.bytes, NewName(t));
            const std::uint64_t written = out.count(sec::kPages8);
            const std::vector<std::string> lines = c.run.rec.messagesOnly();
            const std::string finding =
                "Warning: " + std::to_string(written) + " texture pages; the " + (t.version == LevelVersion::Tr2 ? "TR2" : "TR3") +
                " game holds 32";
            const bool found = std::find(lines.begin(), lines.end(), finding) != lines.end();
            EXPECT_EQ(found, written > 32) << finding;
            const bool anyPageFinding = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                return l.starts_with("Warning: ") && l.find("texture pages") != std::string::npos;
            });
            EXPECT_EQ(anyPageFinding, written > 32);
        }
    }
}
