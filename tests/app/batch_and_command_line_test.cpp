// The batch file's lines, the safe quoting of its source path, the command-line index, where a
// build finds its source level, and which program folders may keep the program's own files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/common/data_folder.h"
#include "app/convert/gui/batch_file.h"
#include "app/convert/gui/command_line.h"
#include "app/convert/room_compiler.h"

namespace vosk::gui {
namespace {

// The batch echoes its header, runs the room compiler on the source path, then calls the converter
// with the selected index and %ERRORLEVEL%, so the converter receives the compiler's exit status.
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
              "convert.exe 3 %ERRORLEVEL%\r\n");
}

// The index is printed as it is, so "no selection" reaches the converter as -1.
TEST(BatchFile, NoSelectionWritesMinusOne) {
    std::optional<std::string> text = BatchFileText("a.tom", -1);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->ends_with("convert.exe -1 %ERRORLEVEL%\r\n"));
}

TEST(BatchFile, CallsTheCompilerByThePathGiven) {
    struct Case {
        const char* compiler;
        const char* lastLine;
    };
    // A compiler path with no special characters stays bare, one with a space is quoted, and '%'
    // is doubled so the interpreter does not expand it as a variable.
    for (const Case& c : {
             Case{"/usr/bin/vosk-convert", "/usr/bin/vosk-convert 2 %ERRORLEVEL%\r\n"},
             Case{"/home/ann/vosk/build/bin/convert", "/home/ann/vosk/build/bin/convert 2 %ERRORLEVEL%\r\n"},
             Case{"C:\\Program Files\\VOSK\\convert.exe", "\"C:\\Program Files\\VOSK\\convert.exe\" 2 %ERRORLEVEL%\r\n"},
             Case{"/opt/100%/convert", "/opt/100%%/convert 2 %ERRORLEVEL%\r\n"},
         }) {
        std::optional<std::string> text = BatchFileText("a.tom", 2, c.compiler);
        ASSERT_TRUE(text) << c.compiler;
        EXPECT_TRUE(text->ends_with("\r\necho Building destination level...\r\n" + std::string(c.lastLine)))
            << *text;
    }
    // A double quote cannot be kept inside a quoted argument, so such a compiler path yields no
    // batch text at all.
    EXPECT_FALSE(BatchFileText("a.tom", 2, "/x\"/convert"));
}

TEST(BatchFile, SourcePathCannotRunAnotherCommand) {
    struct Case {
        const char* path;
        std::optional<std::string> argument;
    };
    // A plain path stays bare. A space or any of & | > ( ) ^ wraps the path in quotes so it stays
    // one argument. '%' is doubled, and an empty path becomes "" so the compiler still gets an
    // argument. A quote or line break cannot be neutralised, so those paths give nothing.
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
    // One unquotable source path refuses the whole batch file.
    EXPECT_FALSE(BatchFileText("a.tom\r\nformat c:", 0));
}

// The bytes the command interpreter reads: the OEM code page where every letter fits (the
// eight lines as they are), otherwise UTF-8 between a switch to it and a switch back that
// keeps the level compiler's status.
TEST(BatchFile, BytesAreInTheCodePageTheInterpreterReads) {
    // Builds the expected batch text. The status string is split at '|': the part before goes
    // right after "@echo off" and the part after ends the file, so "|" means no code page switch.
    auto lines = [](const std::string& source, const std::string& status) {
        return "@echo off\r\n" + status.substr(0, status.find('|')) +
               "echo Kessrin beta\r\necho Created by Brenwick\r\necho.\r\necho Building TR4 level...\r\n"
               "tom2pc.exe " + source + "\r\necho Building destination level...\r\nconvert.exe 0 %ERRORLEVEL%\r\n" +
               status.substr(status.find('|') + 1);
    };
    struct Case {
        const char* what;
        std::string source;    // the source box, UTF-8
        unsigned oemCodePage;
        std::string expected;
    };
    for (const Case& c : {
             // The second case is quoted because its folder name has a space, and its letters are
             // re-encoded into the OEM page's bytes. The remaining cases keep the UTF-8 bytes
             // between chcp 65001 and a switch back to the given page. That last line runs "exit
             // /b %ERRORLEVEL%" after "&" on the same line, so %ERRORLEVEL% is expanded before
             // chcp runs.
             Case{"ASCII", "C:\\maps\\castle.tom", 437, lines("C:\\maps\\castle.tom", "|")},
             Case{"letters 437 holds", "C:\\cartes \xC3\xA9t\xC3\xA9\\ch\xC3\xA2teau.tom", 437,
                  lines("\"C:\\cartes \x82t\x82\\ch\x83teau.tom\"", "|")},
             Case{"a letter 437 lacks", "C:\\maps\\\xD0\x96.tom", 437,
                  lines("C:\\maps\\\xD0\x96.tom", "chcp 65001 >nul\r\n|chcp 437 >nul & exit /b %ERRORLEVEL%\r\n")},
             Case{"a letter of 1252 but not of 437", "C:\\maps\\\xC3\xB8.tom", 437,
                  lines("C:\\maps\\\xC3\xB8.tom", "chcp 65001 >nul\r\n|chcp 437 >nul & exit /b %ERRORLEVEL%\r\n")},
             Case{"the code page put back is the one given", "C:\\\xD0\x96.tom", 1252,
                  lines("C:\\\xD0\x96.tom", "chcp 65001 >nul\r\n|chcp 1252 >nul & exit /b %ERRORLEVEL%\r\n")},
         }) {
        std::optional<std::string> text = BatchFileText(c.source, 0);
        ASSERT_TRUE(text) << c.what;
        EXPECT_EQ(BatchFileBytes(*text, c.oemCodePage), c.expected) << c.what;
    }
}

// LeadingNumber skips leading spaces, takes an optional sign, and reads digits up to the first
// non-digit. With no digits it gives 0, and the overlong case shows the value is capped at
// 1'000'000'000.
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
    // The path must end in "tr4" in any letter case. A trailing space breaks the match, and a bare
    // "TR4" still counts.
    for (const char* tr4 : {"a.tr4", "a.TR4", "/x/y.Tr4", "TR4"}) EXPECT_TRUE(IsTr4Path(tr4)) << tr4;
    for (const char* room : {"a.tom", "a.trc", "a.tr4 ", "r4", ""}) EXPECT_FALSE(IsTr4Path(room)) << room;
}

TEST(BuildSource, RoomFileGivesItsLevelName) {
    struct Case {
        const char* path;
        const char* name;
    };
    // The level name is the file name after the last separator of either kind, with its last four
    // characters dropped. A dot in a folder name does not matter, and ".tom" or a name shorter
    // than four characters gives an empty name.
    for (const Case& c : {Case{"C:\\maps\\castle.tom", "castle"}, Case{"/home/me/maps/castle.tom", "castle"},
                          Case{"castle.tom", "castle"}, Case{"C:\\a.b\\my level.TOM", "my level"},
                          Case{".tom", ""}, Case{"ab", ""}}) {
        EXPECT_EQ(RoomLevelName(c.path), c.name) << c.path;
    }
}

TEST(BuildSource, CompiledLevelIsInTheEditorsDataFolder) {
    // The process id keeps the temporary folders of concurrent test runs apart.
    auto trle = std::filesystem::temp_directory_path() / ("vosk_trle_" + std::to_string(::getpid()));
    std::filesystem::remove_all(trle);
    std::filesystem::create_directories(trle / "DATA");
    // With no compiled file present, the expected path is DATA/<name>.TR4.
    EXPECT_EQ(CompiledLevelPath(trle, "castle"), trle / "DATA" / "castle.TR4");
    // The compiler may have written another letter case; that file is the one to read.
    std::ofstream(trle / "DATA" / "CASTLE.tr4") << "x";
    EXPECT_EQ(CompiledLevelPath(trle, "castle"), trle / "DATA" / "CASTLE.tr4");
    std::filesystem::remove_all(trle);
}

// Whether the level the editor's compiler leaves in DATA is its work. The compiler's writing is
// played by setting the level's file time, as a rewrite would.
TEST(RoomCompiler, OnlyALevelWrittenByACompileThatEndedWellIsConverted) {
    namespace fs = std::filesystem;
    const fs::path trle = fs::temp_directory_path() / ("vosk_compiled_" + std::to_string(::getpid()));
    const fs::path level = trle / "DATA" / "castle.TR4";
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(2);
    struct Case {
        const char* what;
        bool earlierLevel;  // DATA holds a level from an earlier compile
        bool written;       // the compiler writes the level
        RoomCompilerEnd end;
        const char* error;  // what the error says after "tom2pc.exe "; nothing when converted
    };
    for (const Case& c : {
             // Only a normal end with status 0 that left the level rewritten or newly created
             // passes. A nonzero status fails even after writing. An abnormal end (first value
             // false) fails. Status 0 with the file time unchanged, or with no level at all, fails
             // with "without writing".
             Case{"failure status", true, false, {true, 3}, "ended with status 3 without compiling"},
             Case{"failure status after writing", true, true, {true, 1}, "ended with status 1 without compiling"},
             Case{"crash", false, false, {false, 0}, "stopped abnormally without compiling"},
             Case{"status 0, the earlier level left as it was", true, false, {true, 0}, "ended with status 0 without writing"},
             Case{"status 0, no level at all", false, false, {true, 0}, "ended with status 0 without writing"},
             Case{"status 0, the earlier level rewritten", true, true, {true, 0}, nullptr},
             Case{"status 0, a first level", false, true, {true, 0}, nullptr},
         }) {
        fs::remove_all(trle);
        fs::create_directories(trle / "DATA");
        if (c.earlierLevel) {
            std::ofstream(level) << "earlier";
            // The earlier level is dated two hours back, so the later write at that time plus one
            // second is a change of file time that NoteCompiledLevel's record can detect.
            fs::last_write_time(level, earlier);
        }
        const CompiledLevelBefore before = NoteCompiledLevel(trle, "castle");
        if (c.written) {
            std::ofstream(level) << "compiled";
            fs::last_write_time(level, earlier + std::chrono::seconds(1));
        }
        std::optional<LevelError> failed = FailedRoomCompile(before, trle, "castle", c.end);
        if (!c.error) {
            // gtest evaluates a streamed message only when the assertion fails, so failed is
            // dereferenced here only when it holds a value.
            EXPECT_FALSE(failed) << c.what << ": " << failed->what();
            continue;
        }
        ASSERT_TRUE(failed) << c.what;
        // Each refusal carries error number 75 and a message naming the compiler's outcome and the
        // level path.
        EXPECT_EQ(failed->number(), 75) << c.what;
        EXPECT_EQ(failed->what(), "Path/File access error: tom2pc.exe " + std::string(c.error) + " " + level.string() +
                                      "; nothing was converted")
            << c.what;
    }
    fs::remove_all(trle);
}

// The command-line mode after a batch file ran the compiler: the status it passes on, and a
// level older than the room file it would be compiled from.
TEST(RoomCompiler, CommandLineModeRefusesALevelTheBatchFileDidNotCompile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vosk_stale_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path level = dir / "castle.TR4", room = dir / "castle.tom";
    std::ofstream(level) << "level";
    std::ofstream(room) << "room";
    const auto now = fs::file_time_type::clock::now();
    struct Case {
        const char* what;
        int levelAge, roomAge;  // minutes before now
        std::optional<int> status;
        const char* error;
    };
    // Ages are minutes before now. A level newer than its room file passes with status 0 or with
    // no status passed on. A nonzero status fails first, and an older level fails whether or not a
    // status was passed on.
    for (const Case& c : {
             Case{"compiled after the room was saved", 1, 5, 0, nullptr},
             Case{"no status passed on", 1, 5, std::nullopt, nullptr},
             Case{"failure status", 1, 5, 2, "tom2pc.exe ended with status 2 without compiling "},
             Case{"level older than the room file", 5, 1, 0, "tom2pc.exe did not write "},
             Case{"older, no status passed on", 5, 1, std::nullopt, "tom2pc.exe did not write "},
         }) {
        fs::last_write_time(level, now - std::chrono::minutes(c.levelAge));
        fs::last_write_time(room, now - std::chrono::minutes(c.roomAge));
        std::optional<LevelError> failed = StaleCompiledLevel(level, room, c.status);
        if (!c.error) {
            EXPECT_FALSE(failed) << c.what;
            continue;
        }
        ASSERT_TRUE(failed) << c.what;
        EXPECT_EQ(failed->kind(), ErrorKind::FileAccess) << c.what;
        // The detail begins with the outcome text and then the level path.
        EXPECT_TRUE(failed->detail().starts_with(std::string(c.error) + level.string())) << failed->detail();
    }
    // A room file that is not there (the list names a path of another system) is no yardstick.
    EXPECT_FALSE(StaleCompiledLevel(level, dir / "gone.tom", 0));
    fs::remove_all(dir);
}

TEST(RoomCompiler, StartedWithAnArgumentListThroughWine) {
    // The compiler runs through the given wine program with the source path as one separate
    // argument, so its space and ';' reach the compiler unsplit. The working directory is the
    // editor folder.
    std::optional<ExternalCommand> c =
        RoomCompilerCommand("/trle", "/maps/a b; rm -rf ~.tom", std::filesystem::path("/usr/bin/wine"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->program, "/usr/bin/wine");
    EXPECT_EQ(c->arguments, (std::vector<std::string>{"/trle/tom2pc.exe", "/maps/a b; rm -rf ~.tom"}));
    EXPECT_EQ(c->workingDirectory, std::filesystem::path("/trle"));
    // Without a wine path no command is produced.
    EXPECT_FALSE(RoomCompilerCommand("/trle", "a.tom", std::nullopt));
}

TEST(PortableFolder, OnlyAProgramWithItsDataBesideIt) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("vosk_portable_" + std::to_string(::getpid()));
    struct Case {
        const char* what;
        bool dataBeside;
        bool dataInShare;  // PREFIX/share/vosk beside PREFIX/bin
        bool portable;
    };
    // The folder counts as portable when tr5ids.bin lies beside the program, even if share/vosk
    // holds it too, or when no data exists anywhere. Data only in PREFIX/share/vosk marks an
    // installed program.
    for (const Case& c : {Case{"a build or a portable copy", true, false, true},
                          Case{"an installed program", false, true, false},
                          Case{"a copy in an install's bin folder", true, true, true},
                          Case{"a program without data anywhere", false, false, true}}) {
        fs::remove_all(root);
        const fs::path bin = root / "prefix" / "bin";
        fs::create_directories(bin);
        fs::create_directories(root / "prefix" / "share" / "vosk");
        if (c.dataBeside) std::ofstream(bin / "tr5ids.bin") << "x";
        if (c.dataInShare) std::ofstream(root / "prefix" / "share" / "vosk" / "tr5ids.bin") << "x";
        // An empty path means the program's own files belong elsewhere than its folder.
        EXPECT_EQ(vosk::PortableFolder(bin), c.portable ? bin : fs::path()) << c.what;
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace vosk::gui
