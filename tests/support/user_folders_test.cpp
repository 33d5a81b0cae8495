// Where a program keeps its log, work files and settings: beside itself when that folder is
// writable, otherwise in the user's state or config folder taken from the environment, and the
// name a command answers --help and --version with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "support/command_help.h"
#include "support/user_folders.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

using Variables = std::map<std::string, std::string>;

EnvironmentLookup Environment(Variables variables) {
    return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    };
}

// A scratch folder removed at the end of the test.
struct Scratch {
    fs::path root = fs::temp_directory_path() / ("vosk_user_folders_" + std::to_string(::getpid()));
    Scratch() {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Scratch() {
        std::error_code ec;
        fs::permissions(root / "program", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
};

TEST(UserFolders, FromTheEnvironment) {
    struct Case {
        const char* what;
        Variables env;
        const char* state;
        const char* config;
    };
    const Case cases[] = {
        {"defaults under the home", {{"HOME", "/home/ann"}}, "/home/ann/.local/state/vosk", "/home/ann/.config/vosk"},
        {"the XDG folders win",
         {{"HOME", "/home/ann"}, {"XDG_STATE_HOME", "/s"}, {"XDG_CONFIG_HOME", "/c"}},
         "/s/vosk",
         "/c/vosk"},
        {"an empty XDG folder is unset",
         {{"HOME", "/home/ann"}, {"XDG_STATE_HOME", ""}, {"XDG_CONFIG_HOME", ""}},
         "/home/ann/.local/state/vosk",
         "/home/ann/.config/vosk"},
        {"a relative XDG folder is ignored",
         {{"HOME", "/home/ann"}, {"XDG_STATE_HOME", "state"}, {"XDG_CONFIG_HOME", "./c"}},
         "/home/ann/.local/state/vosk",
         "/home/ann/.config/vosk"},
        {"XDG folders without a home", {{"XDG_STATE_HOME", "/s"}, {"XDG_CONFIG_HOME", "/c"}}, "/s/vosk", "/c/vosk"},
        {"no home at all", {}, "", ""},
        {"a relative home is no home", {{"HOME", "ann"}}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserStateFolder(Environment(c.env)), fs::path(c.state)) << c.what;
        EXPECT_EQ(UserConfigFolder(Environment(c.env)), fs::path(c.config)) << c.what;
    }
}

TEST(UserFolders, ProgramFolderWhenWritableOtherwiseTheUsers) {
    Scratch s;
    std::ofstream(s.root / "a-file") << "x";
    struct Case {
        const char* what;
        fs::path program;
        bool chosen;  // true: the program folder, false: the user's folder
    };
    const Case cases[] = {
        {"a writable program folder", s.root / "portable", true},
        {"a file in place of the folder", s.root / "a-file", false},
        {"a folder that is not there", s.root / "missing", false},
    };
    fs::create_directories(s.root / "portable");
    int n = 0;
    for (const Case& c : cases) {
        const fs::path user = s.root / ("user" + std::to_string(n++)) / "deep" / "vosk";
        const fs::path chosen = ChooseFilesFolder(c.program, user);
        EXPECT_EQ(chosen, c.chosen ? c.program : user) << c.what;
        // The user's folder is made only when it is used.
        EXPECT_EQ(fs::is_directory(user), !c.chosen) << c.what;
    }
    EXPECT_TRUE(fs::is_empty(s.root / "portable"));  // the probe file is gone
}

TEST(UserFolders, ReadOnlyProgramFolderIsLeftAlone) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; the install test covers this as nobody";
    Scratch s;
    fs::create_directories(s.root / "program");
    fs::permissions(s.root / "program", fs::perms::owner_read | fs::perms::owner_exec);
    const auto env = Environment({{"HOME", (s.root / "home").string()}});
    EXPECT_FALSE(IsWritableFolder(s.root / "program"));
    EXPECT_EQ(WorkFilesFolder(s.root / "program", env), s.root / "home/.local/state/vosk");
    EXPECT_EQ(SettingsFolder(s.root / "program", env), s.root / "home/.config/vosk");
    EXPECT_TRUE(fs::is_empty(s.root / "program"));
}

TEST(UserFolders, WorkAndSettingsFoldersOfAnUnwritableProgram) {
    Scratch s;
    std::ofstream(s.root / "program") << "x";  // cannot hold files, even for root
    const auto env = Environment({{"HOME", (s.root / "home").string()}, {"XDG_CONFIG_HOME", (s.root / "cfg").string()}});
    EXPECT_EQ(WorkFilesFolder(s.root / "program", env), s.root / "home/.local/state/vosk");
    EXPECT_EQ(SettingsFolder(s.root / "program", env), s.root / "cfg/vosk");
    EXPECT_TRUE(fs::is_directory(s.root / "home/.local/state/vosk"));
    EXPECT_TRUE(fs::is_directory(s.root / "cfg/vosk"));
}

TEST(UserFolders, ProgramFolderHoldsThisTest) {
    EXPECT_TRUE(fs::exists(ProgramFolder() / "support_tests"));
}

TEST(CommandName, ShortOrInstalledNameAsStarted) {
    struct Case {
        const char* argv0;
        const char* shortName;
        const char* name;
    };
    const Case cases[] = {
        {"convert-cli", "convert-cli", "convert-cli"},
        {"build/bin/convert-cli", "convert-cli", "convert-cli"},
        {"/usr/bin/vosk-convert-cli", "convert-cli", "vosk-convert-cli"},
        {"vosk-levelinfo.exe", "levelinfo", "vosk-levelinfo"},
        {"convert.EXE", "convert", "convert"},
        {"/tmp/renamed", "pellox", "pellox"},
        {"vosk-pellox-cli", "pellox", "pellox"},
        {"vosk-", "pellox", "pellox"},
        {nullptr, "levelinfo", "levelinfo"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandName(c.argv0, c.shortName), c.name) << (c.argv0 ? c.argv0 : "(none)");
    }
}

}  // namespace
}  // namespace vosk
