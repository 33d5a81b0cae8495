// Starting other programs: the Windows command line that carries an argument list unchanged,
// and programs started with an argument list and a working folder, waited for, or missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"

#ifndef _WIN32
#include <csignal>
#include <cstdlib>
#endif

namespace vosk {
namespace {

// Splits a command line the way the Microsoft C runtime fills argv (its documented rules:
// blanks separate arguments outside quotes; 2n backslashes before a quote give n and the quote
// toggles quoting, 2n+1 give n and a literal quote; other backslashes are literal; "" inside
// quotes is a literal quote).
std::vector<std::string> SplitLikeTheCRuntime(const std::string& line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '\\') {
                std::size_t n = 0;
                for (; i < line.size() && line[i] == '\\'; ++i) ++n;
                if (i < line.size() && line[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2 == 1) arg += line[i++];  // an escaped quote
                } else {
                    arg.append(n, '\\');
                }
            } else if (line[i] == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

TEST(WindowsCommandLine, TheSplitterFollowsTheDocumentedExamples) {
    // The C runtime documentation's own table of command lines and the argv they give.
    const struct {
        const char* line;
        std::vector<std::string> argv;
    } examples[] = {
        {R"("a b c" d e)", {"a b c", "d", "e"}},
        {R"("ab\"c" "\\" d)", {"ab\"c", "\\", "d"}},
        {R"(a\\\b d"e f"g h)", {"a\\\\\\b", "de fg", "h"}},
        {R"(a\\\"b c d)", {"a\\\"b", "c", "d"}},
        {R"(a\\\\"b c" d e)", {"a\\\\b c", "d", "e"}},
    };
    for (const auto& e : examples) EXPECT_EQ(SplitLikeTheCRuntime(e.line), e.argv) << e.line;
}

TEST(WindowsCommandLine, EveryArgumentListComesBackUnchanged) {
    const std::vector<std::vector<std::string>> lists = {
        {"C:\\TRLE\\tom2pc.exe", "C:\\TRLE\\maps\\castle.tom"},
        {"C:\\Program Files\\TRLE\\tom2pc.exe", "D:\\my maps\\castle.tom"},
        {"prog", ""},                                  // an empty argument stays one
        {"prog", "ends in a backslash\\"},             // doubled before the closing quote
        {"prog", "C:\\folder with space\\"},
        {"prog", "say \"hi\""},                        // quotes inside
        {"prog", "a\\\"b"},                            // backslash right before a quote
        {"prog", "tab\there", "new\nline"},
        {"prog", "é ü ñ.tom"},                         // UTF-8 passes through
        {"prog", "a & b | c > d", "%PATH%", "^"},      // shell characters mean nothing here
    };
    for (const auto& argv : lists) {
        const std::string line = WindowsCommandLine(argv);
        EXPECT_EQ(SplitLikeTheCRuntime(line), argv) << line;
    }
    // Plain arguments are not quoted at all.
    EXPECT_EQ(WindowsCommandLine({"tom2pc.exe", "C:\\maps\\castle.tom"}), "tom2pc.exe C:\\maps\\castle.tom");
}

#ifndef _WIN32
TEST(ChildProcess, RunsInTheGivenFolderAndReportsTheExitStatus) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vosk_child_process_test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "marker") << "x";
    const auto test = FindProgramInPath("test");
    ASSERT_TRUE(test);
    // `test -f marker` answers 0 only where the marker lies.
    const struct {
        std::filesystem::path folder;
        int status;
    } cases[] = {{folder, 0}, {folder.parent_path(), 1}};
    for (const auto& c : cases) {
        ChildOutcome out = RunAndWait({{test->string(), "-f", "marker"}, c.folder, false});
        EXPECT_TRUE(out.started && out.normalExit) << c.folder;
        EXPECT_EQ(out.status, c.status) << c.folder;
    }
    std::filesystem::remove_all(folder);
}

TEST(ChildProcess, AMissingProgramIsNotStarted) {
    ChildOutcome out = RunAndWait({{"/nonexistent/tom2pc"}, {}, false});
    EXPECT_FALSE(out.started);
    EXPECT_TRUE(out.notFound);
    EXPECT_FALSE(out.whyNotStarted.empty());
    bool notFound = false;
    EXPECT_TRUE(StartDetached({{"no-such-program-anywhere"}, {}, true}, notFound));
    EXPECT_TRUE(notFound);
    EXPECT_FALSE(FindProgramInPath("no-such-program-anywhere"));
}

// A child whose end cannot be collected (SIGCHLD ignored, so the system reaps it at once and
// its status is gone) must not be reported as having ended well: a failed compile would pass.
TEST(ChildProcess, AnEndThatCannotBeCollectedIsNotASuccess) {
    const auto shell = FindProgramInPath("sh");
    ASSERT_TRUE(shell);
    struct IgnoredChildSignal {
        void (*previous)(int) = std::signal(SIGCHLD, SIG_IGN);
        ~IgnoredChildSignal() { std::signal(SIGCHLD, previous); }
    };
    const struct {
        const char* script;
        int status;
    } cases[] = {{"exit 1", 1}, {"exit 3", 3}, {"kill -9 $$", -1}, {"exit 0", 0}};
    IgnoredChildSignal ignored;
    for (const auto& c : cases) {
        ChildOutcome out = RunAndWait({{shell->string(), "-c", c.script}, {}, false});
        EXPECT_TRUE(out.started) << c.script;
        // Either it says it does not know how the program ended, or it tells the real status.
        EXPECT_TRUE(!out.normalExit || out.status == c.status) << c.script << ": said status " << out.status;
    }
}

// A PATH entry may be relative; the program found through it must still start when the child
// runs in another folder (the room compiler runs in the editor's folder).
TEST(ChildProcess, AProgramFoundThroughARelativePathEntryStartsFromAnotherFolder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "vosk_relative_path_entry_test";
    fs::remove_all(root);
    fs::create_directories(root / "tools");
    fs::create_directories(root / "elsewhere");
    {
        std::ofstream script(root / "tools" / "vosk-probe");
        script << "#!/bin/sh\nexit 7\n";
    }
    fs::permissions(root / "tools" / "vosk-probe", fs::perms::owner_all);
    // The search path and the current folder are the process's; both are put back however the
    // test ends.
    struct RestoredOnExit {
        fs::path folder = fs::current_path();
        std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        ~RestoredOnExit() {
            ::setenv("PATH", path.c_str(), 1);
            fs::current_path(folder);
        }
    } restored;
    fs::current_path(root);
    const struct {
        const char* path;
    } cases[] = {{"tools"}, {"./tools"}, {"/nonexistent:tools"}};
    for (const auto& c : cases) {
        ::setenv("PATH", c.path, 1);
        const auto found = FindProgramInPath("vosk-probe");
        ASSERT_TRUE(found) << c.path;
        ChildOutcome out = RunAndWait({{found->string()}, root / "elsewhere", false});
        EXPECT_TRUE(out.started) << c.path << ": " << out.whyNotStarted;
        EXPECT_EQ(out.status, 7) << c.path;
    }
    fs::remove_all(root);
}
#endif

}  // namespace
}  // namespace vosk
