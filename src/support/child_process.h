#pragma once
// Starting another program: always with an argument list, never through a shell. Arguments
// are UTF-8; on Windows they are quoted into the one command line CreateProcessW takes, so
// that the program's C runtime splits it back into the same list.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vosk {

struct ChildCommand {
    std::vector<std::string> argv;            // argv[0] is the program
    std::filesystem::path workingDirectory;   // empty: this program's current folder
    bool searchPath = false;                  // look argv[0] up in PATH (e.g. "wine")
};

struct ChildOutcome {
    bool started = false;
    bool notFound = false;    // the program (argv[0]) does not exist
    std::string whyNotStarted;
    bool normalExit = false;  // ended by itself, not by a signal or a crash
    int status = 0;           // its exit status when normalExit
};

// Starts the program and does not wait for it. Nothing when it started; otherwise why not,
// with `notFound` set when the program does not exist.
std::optional<std::string> StartDetached(const ChildCommand& command, bool& notFound);

// Starts the program and waits until it ends.
ChildOutcome RunAndWait(const ChildCommand& command);

// The first file named `name` in the folders of PATH; nothing when none holds it.
std::optional<std::filesystem::path> FindProgramInPath(const std::string& name);

// The Windows command line that hands `argv` over unchanged (the C runtime's splitting rules).
std::string WindowsCommandLine(const std::vector<std::string>& argv);

}  // namespace vosk
