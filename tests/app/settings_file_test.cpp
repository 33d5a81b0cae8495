// The level list's file: its exact bytes, the first-start file, reading back, and the rules
// of the fixed-length texts and the "UV Range:" box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/convert/gui/level_entry.h"
#include "app/convert/gui/settings_file.h"
#include "support/binary_file.h"

namespace vosk::gui {
namespace {

// Each test gets its own folder, named with the process id so that two test runs at once do not
// share it; anything left over from an earlier run is removed first.
std::filesystem::path TempFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("vosk_settings_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Sets every option to a value that differs from a new entry's, so a field read from the wrong
// offset or dropped on a round trip shows up.
LevelEntry SampleEntry() {
    LevelEntry e;
    SetFixedText(e.SourcePath, "/levels/castle.tom");
    SetFixedText(e.BasePath, "/games/tr3/jungle.tr2");
    SetFixedText(e.NewPath, "/out/castle.tr2");
    SetFixedText(e.Name, "Castle");
    e.WeatherIndex = 2;
    e.LaraTypeIndex = 3;
    e.OptimizeTextures = kFlagSet;
    e.Cutscene = kFlagClear;
    e.EraseStatics = kFlagSet;
    e.EraseItems = kFlagClear;
    e.UvRange = 200;
    // Reserved bytes follow 1, 8, 15, and so on, so none is zero and a lost byte is noticed; the
    // cast keeps only the low byte once i * 7 + 1 passes 255.
    for (std::size_t i = 0; i < e.Reserved.size(); ++i) e.Reserved[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return e;
}

// The first-start file is 261 bytes: four magic bytes, a one-byte level count of zero, then the
// 256-byte folder field, so "/home/me/trle" fills bytes 5 to 17 and blanks fill 18 to 260.
TEST(SettingsFile, FirstStartFileIsMagicZeroCountAndBlankPaddedFolder) {
    Settings s;
    SetFixedText(s.TrleFolder, "/home/me/trle");
    std::vector<std::uint8_t> bytes = EncodeSettings(s);
    ASSERT_EQ(bytes.size(), 261u);
    EXPECT_EQ(bytes[0], 0xCD);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0xCD);
    EXPECT_EQ(bytes[4], 0);
    EXPECT_EQ(std::string(bytes.begin() + 5, bytes.begin() + 5 + 13), "/home/me/trle");
    for (std::size_t i = 5 + 13; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], ' ') << "at " << i;
}

TEST(SettingsFile, EntryFieldsLieAtTheirOffsets) {
    Settings s;
    s.Levels.push_back(SampleEntry());
    SetFixedText(s.TrleFolder, "F");
    std::vector<std::uint8_t> b = EncodeSettings(s);
    // One entry is 1293 bytes: four 256-byte texts (1024), six two-byte option words (12), the UV
    // byte (1) and 256 reserved bytes.
    ASSERT_EQ(b.size(), 5u + 1293u + 256u);
    EXPECT_EQ(b[4], 1);
    const std::size_t e = 5;
    EXPECT_EQ(std::string(b.begin() + e, b.begin() + e + 18), "/levels/castle.tom");
    // The 18-character source path is padded with blanks up to the field's last byte.
    EXPECT_EQ(b[e + 255], ' ');
    EXPECT_EQ(std::string(b.begin() + e + 768, b.begin() + e + 774), "Castle");
    // The option words come right after the four texts, low byte first; a set flag is stored as
    // 0xFFFF, a clear one as 0.
    const std::size_t words = e + 1024;
    // Weather 2, Lara type 3, optimise -1, cutscene 0, erase statics -1, erase items 0.
    const std::vector<std::uint8_t> expected = {2, 0, 3, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 200};
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + words, b.begin() + words + 13), expected);
    EXPECT_EQ(b[words + 13], 1);  // first reserved byte
    // The folder field follows the last entry, here at 5 + 1293 = 1298.
    EXPECT_EQ(b[5 + 1293], 'F');
}

TEST(SettingsFile, TwoEntriesGive2847BytesAndReadBackByteForByte) {
    Settings s;
    s.Levels.push_back(SampleEntry());
    ASSERT_TRUE(AddLevel(s, "Second"));
    SetFixedText(s.TrleFolder, "/trle");
    std::vector<std::uint8_t> bytes = EncodeSettings(s);
    // 5 + 2 × 1293 + 256 = 2847.
    ASSERT_EQ(bytes.size(), 2847u);
    EXPECT_EQ(bytes[4], 2);

    std::optional<Settings> back = DecodeSettings(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Levels.size(), 2u);
    EXPECT_EQ(ShownText(back->Levels[0].BasePath), "/games/tr3/jungle.tr2");
    EXPECT_EQ(back->Levels[0].UvRange, 200);
    EXPECT_EQ(back->Levels[0].Reserved, SampleEntry().Reserved);
    // Re-encoding what was read gives the same bytes, reserved bytes included.
    EXPECT_EQ(EncodeSettings(*back), bytes);
}

TEST(SettingsFile, NewEntryHasZeroPathsAndClearedOptions) {
    Settings s;
    ASSERT_TRUE(AddLevel(s, "New"));
    const LevelEntry& e = s.Levels.back();
    // A new entry's paths are all NUL bytes, unlike its name, which is padded with blanks.
    for (char c : e.SourcePath) ASSERT_EQ(c, '\0');
    EXPECT_EQ(ShownText(e.SourcePath), "");
    EXPECT_EQ(StoredText(e.Name), "New" + std::string(253, ' '));
    EXPECT_EQ(e.OptimizeTextures, 0);
    EXPECT_EQ(e.UvRange, 0);
    for (auto r : e.Reserved) ASSERT_EQ(r, 0);
}

TEST(SettingsFile, NotASettingsFileIsAFirstStart) {
    // The four cases are an empty file, a file shorter than the header, a wrong last magic byte,
    // and a file with other bytes entirely; each gives no settings rather than an error.
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0xCD, 0, 0},
          std::vector<std::uint8_t>{0xCD, 0, 0, 0xCE, 0}, std::vector<std::uint8_t>{'T', 'R', '4', 0, 0, 0}}) {
        EXPECT_FALSE(DecodeSettings(bytes)) << bytes.size() << " bytes";
    }
}

TEST(SettingsFile, TruncatedFileIsAnErrorNamingTheFileAndOffset) {
    Settings s;
    s.Levels.push_back(SampleEntry());
    std::vector<std::uint8_t> bytes = EncodeSettings(s);
    // 1000 of the entry's 1293 bytes remain, so the read runs out inside the levels section.
    bytes.resize(5 + 1000);  // the entry is cut short
    try {
        DecodeSettings(bytes);
        FAIL() << "no error";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ReadPastEnd);
        EXPECT_EQ(e.place().file, "settings.dat");
        EXPECT_EQ(e.place().section, "levels");
    }
    // A count of 255 levels in a 261-byte file is refused before anything is sized.
    std::vector<std::uint8_t> lying = EncodeSettings(Settings{});
    lying[4] = 255;
    EXPECT_THROW(DecodeSettings(lying), LevelError);
}

TEST(SettingsFile, SaveReplacesTheFileAndLeavesNoWorkFile) {
    auto dir = TempFolder("save");
    auto file = dir / kSettingsFileName;
    // The old 5000-byte file is longer than the new one, so any of its bytes left at the end would
    // make the comparison below fail.
    WriteWholeFile(file, std::vector<std::uint8_t>(5000, 0x55), "old");
    Settings s;
    s.Levels.push_back(SampleEntry());
    WriteSettingsFile(file, s);
    EXPECT_EQ(ReadWholeFile(file, "settings"), EncodeSettings(s));
    // Only the settings file is in the folder, so no temporary file is left beside it after the
    // save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::optional<Settings> back = ReadSettingsFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(ShownText(back->Levels[0].Name), "Castle");
    // A file that does not exist reads as no settings, the same as a first start.
    EXPECT_FALSE(ReadSettingsFile(dir / "missing.dat"));
    std::filesystem::remove_all(dir);
}

TEST(SettingsFile, TheListHoldsAtMost255Levels) {
    Settings s;
    for (int i = 0; i < 255; ++i) ASSERT_TRUE(AddLevel(s, std::to_string(i)));
    EXPECT_FALSE(AddLevel(s, "one too many"));
    EXPECT_EQ(s.Levels.size(), 255u);
    // The count byte holds the full 255.
    EXPECT_EQ(EncodeSettings(s)[4], 255);
}

// A file an older program wrote on Windows: its paths in the ANSI code page, here made by hand
// at the fields' offsets (one entry: source at 5, base at 261, new at 517, name at 773; the
// folder at 1298), each padded with blanks.
std::vector<std::uint8_t> AnsiFile(const std::string& source, const std::string& folder) {
    // The header with a count of one entry.
    std::vector<std::uint8_t> bytes = {0xCD, 0x00, 0x00, 0xCD, 1};
    auto field = [&](const std::string& text) {
        std::string padded = text;
        // resize pads a short text with blanks and would cut a longer one at 256 bytes.
        padded.resize(256, ' ');
        bytes.insert(bytes.end(), padded.begin(), padded.end());
    };
    field(source);
    field("C:\\TR3\\jungle.tr2");
    field("C:\\out\\ch\xE2teau.tr2");  // château
    field("Ch\xE2teau");
    // The six two-byte option words, all zero.
    bytes.insert(bytes.end(), 12, 0);  // options
    bytes.push_back(0);                // UV range
    bytes.insert(bytes.end(), 256, 0); // reserved
    field(folder);
    return bytes;
}

std::string FieldAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + 256));
}

TEST(SettingsFile, PathsThatAreNotUtf8AreReadInTheAnsiCodePage) {
    // The bytes 0xE9 are é in code page 1252, and on their own they are not valid UTF-8.
    const std::vector<std::uint8_t> file = AnsiFile("C:\\TRLE\\maps\\\xE9t\xE9.tom", "C:\\TRLE");
    ASSERT_EQ(file.size(), 5u + 1293u + 256u);
    std::optional<Settings> s = DecodeSettings(file, kWesternAnsiCodePage);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->TextCodePage, kWesternAnsiCodePage);
    // Each 0xE9 becomes the two UTF-8 bytes C3 A9 once it is read in code page 1252.
    EXPECT_EQ(ShownText(s->Levels[0].SourcePath), "C:\\TRLE\\maps\\\xC3\xA9t\xC3\xA9.tom");  // été
    EXPECT_EQ(ShownText(s->Levels[0].NewPath), "C:\\out\\ch\xC3\xA2teau.tr2");
    EXPECT_EQ(ShownText(s->Levels[0].Name), "Ch\xC3\xA2teau");
    EXPECT_EQ(ShownText(s->TrleFolder), "C:\\TRLE");
    // Saved unchanged, the file comes back byte for byte.
    EXPECT_EQ(EncodeSettings(*s), file);

    // The system's own ANSI code page is the one used: in 437, 0xE9 is a capital theta.
    std::optional<Settings> other = DecodeSettings(file, kUsOemCodePage);
    ASSERT_TRUE(other);
    // In 437, 0xE9 gives CE 98; encoding in the same code page turns it back into 0xE9, so the
    // file still comes back unchanged.
    EXPECT_EQ(ShownText(other->Levels[0].SourcePath), "C:\\TRLE\\maps\\\xCE\x98t\xCE\x98.tom");
    EXPECT_EQ(EncodeSettings(*other), file);

    // UTF-8 paths stay UTF-8, whatever the ANSI code page.
    Settings asUtf8 = *s;
    // Forcing UTF-8 writes é as C3 A9; when that file is read with 1252 as the system page it is
    // still taken as UTF-8, because its text is valid UTF-8.
    asUtf8.TextCodePage = kUtf8CodePage;
    const std::vector<std::uint8_t> utf8 = EncodeSettings(asUtf8);
    EXPECT_TRUE(FieldAt(utf8, 5).starts_with("C:\\TRLE\\maps\\\xC3\xA9t\xC3\xA9.tom"));
    std::optional<Settings> back = DecodeSettings(utf8, kWesternAnsiCodePage);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TextCodePage, kUtf8CodePage);
    EXPECT_EQ(ShownText(back->Levels[0].SourcePath), ShownText(s->Levels[0].SourcePath));
}

TEST(SettingsFile, ASaveKeepsTheAnsiCodePageWhileEveryPathFitsIt) {
    const std::vector<std::uint8_t> file = AnsiFile("C:\\maps\\\xE9t\xE9.tom", "C:\\TRLE");
    std::optional<Settings> s = DecodeSettings(file, kWesternAnsiCodePage);
    ASSERT_TRUE(s);

    // A new path whose letters 1252 holds: the file stays in 1252, the other fields as they were.
    SetFixedText(s->Levels[0].BasePath, "C:\\TR3\\M\xC3\xBCnchen.tr2");  // München
    std::vector<std::uint8_t> kept = EncodeSettings(*s);
    ASSERT_EQ(kept.size(), file.size());
    // ü is C3 BC in UTF-8 and the single byte FC in 1252; the base path lies at offset 261.
    std::string munich = "C:\\TR3\\M\xFCnchen.tr2";
    munich.resize(256, ' ');
    EXPECT_EQ(FieldAt(kept, 261), munich);
    // The source, new path, name and folder fields keep the exact bytes they had.
    for (std::size_t offset : {5u, 517u, 773u, 1298u}) EXPECT_EQ(FieldAt(kept, offset), FieldAt(file, offset)) << offset;

    // A path with a letter 1252 does not hold: the whole file goes to UTF-8, every letter kept.
    SetFixedText(s->Levels[0].NewPath, "C:\\out\\\xD0\x96.tr2");  // Ж
    std::vector<std::uint8_t> utf8 = EncodeSettings(*s);
    ASSERT_EQ(utf8.size(), file.size());
    // Once the file goes to UTF-8, the é that was 0xE9 in 1252 is written as C3 A9.
    EXPECT_TRUE(FieldAt(utf8, 5).starts_with("C:\\maps\\\xC3\xA9t\xC3\xA9.tom"));
    EXPECT_TRUE(FieldAt(utf8, 261).starts_with("C:\\TR3\\M\xC3\xBCnchen.tr2"));
    EXPECT_TRUE(FieldAt(utf8, 517).starts_with("C:\\out\\\xD0\x96.tr2"));
    std::string name = "Ch\xC3\xA2teau";
    name.resize(256, ' ');
    // The name's â (0xE2 in 1252) is written as C3 A2.
    EXPECT_EQ(FieldAt(utf8, 773), name);
    std::optional<Settings> back = DecodeSettings(utf8, kWesternAnsiCodePage);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TextCodePage, kUtf8CodePage);
    EXPECT_EQ(ShownText(back->Levels[0].NewPath), "C:\\out\\\xD0\x96.tr2");
}

TEST(SettingsFile, AFullAnsiFieldGoingToUtf8IsCutAtTheFieldsEnd) {
    // 256 accented letters: 512 bytes in UTF-8, of which 128 letters fit the field.
    std::optional<Settings> s = DecodeSettings(AnsiFile(std::string(256, '\xE9'), "C:\\TRLE"), kWesternAnsiCodePage);
    ASSERT_TRUE(s);
    // Once decoded, the field holds all 512 UTF-8 bytes; only the save cuts it.
    EXPECT_EQ(s->Levels[0].SourcePath.size(), 512u);
    // Ж is not in 1252, which sends the whole file to UTF-8.
    SetFixedText(s->Levels[0].Name, "\xD0\x96");
    std::vector<std::uint8_t> utf8 = EncodeSettings(*s);
    ASSERT_EQ(utf8.size(), 5u + 1293u + 256u);
    std::string expected;
    for (int i = 0; i < 128; ++i) expected += "\xC3\xA9";
    // 128 two-byte letters fill the 256 bytes exactly, so no blanks follow.
    EXPECT_EQ(FieldAt(utf8, 5), expected);
    // The cut field does not push the folder: it still starts at offset 1298, padded with blanks.
    EXPECT_TRUE(FieldAt(utf8, 1298).starts_with("C:\\TRLE "));
}

TEST(FixedText, LongTextIsCutAt256AndNeverInsideACharacter) {
    FixedText f{};
    SetFixedText(f, std::string(300, 'a'));
    EXPECT_EQ(ShownText(f), std::string(256, 'a'));
    // 255 ASCII bytes and then a two-byte character: the character does not fit and goes.
    SetFixedText(f, std::string(255, 'b') + "\xC3\xA8" + "c");
    EXPECT_EQ(ShownText(f), std::string(255, 'b'));
    // The byte freed by the dropped character becomes blank padding.
    EXPECT_EQ(f[255], ' ');
}

TEST(FixedText, ShownTextDropsTrailingBlanksOnly) {
    FixedText f{};
    SetFixedText(f, "  a b  ");
    // Leading and inner blanks stay; only those at the end, which are also the padding, go.
    EXPECT_EQ(ShownText(f), "  a b");
    EXPECT_EQ(StoredText(f).size(), 256u);
}

TEST(UvRange, OnlyDigitsUpTo255AreStored) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Leading zeros are accepted ("007" is 7); values above 255, letters, an empty text, a sign, a
    // leading blank and a number too large for any integer type are all refused rather than
    // wrapped.
    for (const Case& c : {Case{"0", 0}, Case{"255", 255}, Case{"007", 7}, Case{"256", std::nullopt},
                          Case{"300", std::nullopt}, Case{"12a", std::nullopt}, Case{"", std::nullopt},
                          Case{"-1", std::nullopt}, Case{" 5", std::nullopt},
                          Case{"99999999999999999999", std::nullopt}}) {
        std::optional<std::uint8_t> got = ParseUvRange(c.text);
        EXPECT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (got && c.value) {
            EXPECT_EQ(*got, *c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace vosk::gui
