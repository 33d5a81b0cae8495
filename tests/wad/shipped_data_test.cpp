// The files shipped beside the programs, as the build makes them from their text sources.
#include <gtest/gtest.h>

#include "support/binary_file.h"
#include "wad/object_names.h"
#include "wad/wad_writer.h"

using namespace vosk;

namespace {
const std::filesystem::path kDataDir = VOSK_DATA_DIR;
}

TEST(ShippedData, ObjectNamesCoverEveryTr5Slot) {
    ObjectNames names = ReadObjectNames(kDataDir / kObjectNamesFile);
    ASSERT_EQ(names.moveables.size(), 460u);
    ASSERT_EQ(names.statics.size(), 70u);
    EXPECT_EQ(names.moveables[0], "LARA" + std::string(60, ' '));
    EXPECT_EQ(names.MoveableName(0), "LARA");
    EXPECT_EQ(names.MoveableName(459), "MISC_SPRITES");
    EXPECT_EQ(names.MoveableName(460), "460");  // past the table: the slot number
    EXPECT_EQ(names.StaticName(0), "PLANT0");
    EXPECT_EQ(names.StaticName(69), "STATICOBJ5_MIP");
}

TEST(ShippedData, TemplatesAreMinimalEmptySoundFiles) {
    auto sfx = ReadWholeFile(kDataDir / kSfxTemplate, "t");
    ASSERT_EQ(sfx.size(), 744u);
    EXPECT_EQ(std::count(sfx.begin(), sfx.begin() + 740, 0xFF), 740);
    EXPECT_EQ(std::count(sfx.begin() + 740, sfx.end(), 0), 4);
    EXPECT_EQ(ReadWholeFile(kDataDir / kSwdTemplate, "t"),
              (std::vector<std::uint8_t>{0x81, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(ReadWholeFile(kDataDir / kSamTemplate, "t").empty());
}

TEST(ShippedData, ShortOrMissingNameFilesAreErrors) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(kDataDir / kObjectNamesFile, "t");
    bytes.resize(bytes.size() - 1);
    EXPECT_THROW(ParseObjectNames(bytes), LevelError);
    EXPECT_THROW(ReadObjectNames(kDataDir / "no-such-names.bin"), LevelError);
}
