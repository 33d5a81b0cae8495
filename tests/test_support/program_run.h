#pragma once
// Runs one of the built programs as a user runs it from a shell, for tests of its exit code and
// of what it prints.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vosk::test {

struct ProgramRun {
    int exit = -1;  // -1 when the program did not exit by itself
    std::string out, err;
};

inline std::string ReadTextFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs `program` with `args` (quoted as the shell needs them); what it prints is caught in
// out.txt and err.txt in `dir`.
inline ProgramRun RunProgram(const std::string& program, const std::string& args, const std::filesystem::path& dir) {
    const std::string cmd =
        program + " " + args + " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadTextFile(dir / "out.txt"),
            ReadTextFile(dir / "err.txt")};
}

}  // namespace vosk::test
