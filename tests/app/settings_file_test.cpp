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

std::filesystem::path TempFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("vosk_settings_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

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
    for (std::size_t i = 0; i < e.Reserved.size(); ++i) e.Reserved[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return e;
}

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
    ASSERT_EQ(b.size(), 5u + 1293u + 256u);
    EXPECT_EQ(b[4], 1);
    const std::size_t e = 5;
    EXPECT_EQ(std::string(b.begin() + e, b.begin() + e + 18), "/levels/castle.tom");
    EXPECT_EQ(b[e + 255], ' ');
    EXPECT_EQ(std::string(b.begin() + e + 768, b.begin() + e + 774), "Castle");
    const std::size_t words = e + 1024;
    // Weather 2, Lara type 3, optimise -1, cutscene 0, erase statics -1, erase items 0.
    const std::vector<std::uint8_t> expected = {2, 0, 3, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 200};
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + words, b.begin() + words + 13), expected);
    EXPECT_EQ(b[words + 13], 1);  // first reserved byte
    EXPECT_EQ(b[5 + 1293], 'F');
}

TEST(SettingsFile, TwoEntriesGive2847BytesAndReadBackByteForByte) {
    Settings s;
    s.Levels.push_back(SampleEntry());
    ASSERT_TRUE(AddLevel(s, "Second"));
    SetFixedText(s.TrleFolder, "/trle");
    std::vector<std::uint8_t> bytes = EncodeSettings(s);
    ASSERT_EQ(bytes.size(), 2847u);
    EXPECT_EQ(bytes[4], 2);

    std::optional<Settings> back = DecodeSettings(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Levels.size(), 2u);
    EXPECT_EQ(ShownText(back->Levels[0].BasePath), "/games/tr3/jungle.tr2");
    EXPECT_EQ(back->Levels[0].UvRange, 200);
    EXPECT_EQ(back->Levels[0].Reserved, SampleEntry().Reserved);
    EXPECT_EQ(EncodeSettings(*back), bytes);
}

TEST(SettingsFile, NewEntryHasZeroPathsAndClearedOptions) {
    Settings s;
    ASSERT_TRUE(AddLevel(s, "New"));
    const LevelEntry& e = s.Levels.back();
    for (char c : e.SourcePath) ASSERT_EQ(c, '\0');
    EXPECT_EQ(ShownText(e.SourcePath), "");
    EXPECT_EQ(StoredText(e.Name), "New" + std::string(253, ' '));
    EXPECT_EQ(e.OptimizeTextures, 0);
    EXPECT_EQ(e.UvRange, 0);
    for (auto r : e.Reserved) ASSERT_EQ(r, 0);
}

TEST(SettingsFile, NotASettingsFileIsAFirstStart) {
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
    WriteWholeFile(file, std::vector<std::uint8_t>(5000, 0x55), "old");
    Settings s;
    s.Levels.push_back(SampleEntry());
    WriteSettingsFile(file, s);
    EXPECT_EQ(ReadWholeFile(file, "settings"), EncodeSettings(s));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::optional<Settings> back = ReadSettingsFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(ShownText(back->Levels[0].Name), "Castle");
    EXPECT_FALSE(ReadSettingsFile(dir / "missing.dat"));
    std::filesystem::remove_all(dir);
}

TEST(SettingsFile, TheListHoldsAtMost255Levels) {
    Settings s;
    for (int i = 0; i < 255; ++i) ASSERT_TRUE(AddLevel(s, std::to_string(i)));
    EXPECT_FALSE(AddLevel(s, "one too many"));
    EXPECT_EQ(s.Levels.size(), 255u);
    EXPECT_EQ(EncodeSettings(s)[4], 255);
}

TEST(FixedText, LongTextIsCutAt256AndNeverInsideACharacter) {
    FixedText f{};
    SetFixedText(f, std::string(300, 'a'));
    EXPECT_EQ(ShownText(f), std::string(256, 'a'));
    // 255 ASCII bytes and then a two-byte character: the character does not fit and goes.
    SetFixedText(f, std::string(255, 'b') + "\xC3\xA8" + "c");
    EXPECT_EQ(ShownText(f), std::string(255, 'b'));
    EXPECT_EQ(f[255], ' ');
}

TEST(FixedText, ShownTextDropsTrailingBlanksOnly) {
    FixedText f{};
    SetFixedText(f, "  a b  ");
    EXPECT_EQ(ShownText(f), "  a b");
    EXPECT_EQ(StoredText(f).size(), 256u);
}

TEST(UvRange, OnlyDigitsUpTo255AreStored) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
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
