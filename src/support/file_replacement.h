#pragma once
// Files written beside their final names and moved into place only when every one of them is
// complete: a job that stops anywhere leaves the files that were there before, byte for byte,
// and no temporary file behind.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vosk {

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();  // removes every temporary file that was not moved into place
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Writes `bytes` to a new temporary file in the folder of `path`; `role` names the file
    // in errors. Throws LevelError (and leaves no temporary file) when it cannot be written.
    void stage(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, const std::string& role);

    // Moves every staged file over its final name. When one move fails, the files already
    // moved are put back as they were and LevelError is thrown.
    void commit();

private:
    struct Entry {
        std::filesystem::path target;
        std::filesystem::path temporary;
        std::string role;
    };
    std::vector<Entry> entries_;
};

// A temporary name in the folder of `path` that no file has yet.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path);

}  // namespace vosk
