// The batch file's lines, the safe quoting of its source path, the command-line index, and
// where a build finds its source level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/convert/gui/batch_file.h"
#include "app/convert/gui/command_line.h"
#include "app/convert/room_compiler.h"
#include "app/common/program_folder.h"

namespace vosk::gui {
namespace {

TEST(BatchFile, EightLinesEndingInCrLf) {
    std::optional<std::string> text = BatchFileText("C:\\TRLE\\maps\\castle.tom", 3);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "@echo off\r\n"
              "echo Kessrin beta\r\n"
              "echo Created by Brenwick\r\n"
              "echo.\r\n"
              "echo Building TR4 level...\r\n"
              "tom2pc.exe C:\\TRLE\\maps\\castle.tom\r\n"
              "echo Building destination level...\r\n"
              "convert.exe 3\r\n");
}

TEST(BatchFile, NoSelectionWritesMinusOne) {
    std::optional<std::string> text = BatchFileText("a.tom", -1);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->ends_with("convert.exe -1\r\n"));
}

TEST(BatchFile, SourcePathCannotRunAnotherCommand) {
    struct Case {
        const char* path;
        std::optional<std::string> argument;
    };
    for (const Case& c : {
             Case{"C:\\maps\\castle.tom", "C:\\maps\\castle.tom"},
             Case{"C:\\my maps\\castle.tom", "\"C:\\my maps\\castle.tom\""},
             Case{"x.tom & del /q *.*", "\"x.tom & del /q *.*\""},
             Case{"a|b.tom", "\"a|b.tom\""},
             Case{"a>b.tom", "\"a>b.tom\""},
             Case{"(a).tom", "\"(a).tom\""},
             Case{"a^b.tom", "\"a^b.tom\""},
             Case{"%PATH%.tom", "%%PATH%%.tom"},
             Case{"", "\"\""},
             Case{"a\".tom & calc", std::nullopt},
             Case{"a.tom\r\ncalc", std::nullopt},
             Case{"a.tom\ncalc", std::nullopt},
         }) {
        EXPECT_EQ(QuoteBatchArgument(c.path), c.argument) << c.path;
    }
    EXPECT_FALSE(BatchFileText("a.tom\r\nformat c:", 0));
}

TEST(CommandLine, IndexIsTheLeadingNumber) {
    struct Case {
        const char* text;
        std::int64_t value;
    };
    for (const Case& c : {Case{"0", 0}, Case{"2", 2}, Case{"2abc", 2}, Case{"abc", 0}, Case{"  7", 7},
                          Case{"-1", -1}, Case{"+4", 4}, Case{"12 34", 12}, Case{"", 0},
                          Case{"99999999999999999999999", 1'000'000'000}}) {
        EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
    }
}

TEST(BuildSource, Tr4EndingInAnyCaseIsConvertedDirectly) {
    for (const char* tr4 : {"a.tr4", "a.TR4", "/x/y.Tr4", "TR4"}) EXPECT_TRUE(IsTr4Path(tr4)) << tr4;
    for (const char* room : {"a.tom", "a.trc", "a.tr4 ", "r4", ""}) EXPECT_FALSE(IsTr4Path(room)) << room;
}

TEST(BuildSource, RoomFileGivesItsLevelName) {
    struct Case {
        const char* path;
        const char* name;
    };
    for (const Case& c : {Case{"C:\\maps\\castle.tom", "castle"}, Case{"/home/me/maps/castle.tom", "castle"},
                          Case{"castle.tom", "castle"}, Case{"C:\\a.b\\my level.TOM", "my level"},
                          Case{".tom", ""}, Case{"ab", ""}}) {
        EXPECT_EQ(RoomLevelName(c.path), c.name) << c.path;
    }
}

TEST(BuildSource, CompiledLevelIsInTheEditorsDataFolder) {
    auto trle = std::filesystem::temp_directory_path() / ("vosk_trle_" + std::to_string(::getpid()));
    std::filesystem::remove_all(trle);
    std::filesystem::create_directories(trle / "DATA");
    EXPECT_EQ(CompiledLevelPath(trle, "castle"), trle / "DATA" / "castle.TR4");
    // The compiler may have written another letter case; that file is the one to read.
    std::ofstream(trle / "DATA" / "CASTLE.tr4") << "x";
    EXPECT_EQ(CompiledLevelPath(trle, "castle"), trle / "DATA" / "CASTLE.tr4");
    std::filesystem::remove_all(trle);
}

TEST(RoomCompiler, StartedWithAnArgumentListThroughWine) {
    std::optional<ExternalCommand> c =
        RoomCompilerCommand("/trle", "/maps/a b; rm -rf ~.tom", std::filesystem::path("/usr/bin/wine"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->program, "/usr/bin/wine");
    EXPECT_EQ(c->arguments, (std::vector<std::string>{"/trle/tom2pc.exe", "/maps/a b; rm -rf ~.tom"}));
    EXPECT_EQ(c->workingDirectory, std::filesystem::path("/trle"));
    EXPECT_FALSE(RoomCompilerCommand("/trle", "a.tom", std::nullopt));
}

TEST(FilesFolder, ProgramFolderUnlessItCannotBeWritten) {
    auto base = std::filesystem::temp_directory_path() / ("vosk_folder_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "program");
    EXPECT_TRUE(IsWritableFolder(base / "program"));
    EXPECT_EQ(ChooseFilesFolder(base / "program", base / "config"), base / "program");
    EXPECT_TRUE(std::filesystem::is_empty(base / "program"));  // the probe file is gone
    // A program folder that cannot hold files (here: it is a file) sends them to the fallback.
    std::ofstream(base / "not-a-folder") << "x";
    EXPECT_FALSE(IsWritableFolder(base / "not-a-folder"));
    EXPECT_EQ(ChooseFilesFolder(base / "not-a-folder", base / "config" / "convert"), base / "config" / "convert");
    EXPECT_TRUE(std::filesystem::is_directory(base / "config" / "convert"));
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace vosk::gui
