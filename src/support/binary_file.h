#pragma once
// Files on disk: whole-file reads and writes, an owned open file with checked block moves,
// and the set of files one job holds so that all of them can be closed together.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "support/errors.h"

namespace vosk {

// Reads a whole file; `role` names it in errors ("source level", "base level", ...).
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, const std::string& role);
// Writes a whole file, replacing an existing one.
void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    const std::string& role);
// Writes to a temporary name beside the target, then renames it into place, so an
// interrupted save never leaves a half-written file (FileReplacement for one file).
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         const std::string& role);

class BinaryFile {
public:
    enum class Mode { Read, Write, ReadWrite };

    BinaryFile(const std::filesystem::path& path, Mode mode, std::string role);
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    const std::string& role() const noexcept { return role_; }
    const std::filesystem::path& path() const noexcept { return path_; }
    bool isOpen() const noexcept { return file_ != nullptr; }
    void close();

    std::uint64_t tell() const;
    std::uint64_t size() const;
    void seek(std::uint64_t pos);

    void read(std::span<std::uint8_t> out, const char* section);
    void write(std::span<const std::uint8_t> in, const char* section);

    std::uint16_t readU16(const char* section);
    std::uint32_t readU32(const char* section);
    void writeU16(std::uint16_t v, const char* section);
    void writeU32(std::uint32_t v, const char* section);

private:
    [[noreturn]] void fail(ErrorKind kind, const std::string& detail, const char* section) const;

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::string role_;
};

// Moves count bytes from the current position of `from` to the current position of `to`
// as one block. A count of 0 moves nothing; a negative count or a short read is an error.
void CopyBytes(std::int64_t count, BinaryFile& from, BinaryFile& to, const char* section);
void CopyBytes(std::int64_t count, ByteReader& from, ByteWriter& to);
// Passes over count bytes.
void SkipBytes(std::int64_t count, BinaryFile& file, const char* section);
void SkipBytes(std::int64_t count, ByteReader& from);

// The files one job has open, by role. Closing the job closes every one of them; files
// that live longer than a job (the log) are never held here.
class JobFiles {
public:
    BinaryFile& open(const std::string& role, const std::filesystem::path& path, BinaryFile::Mode mode);
    BinaryFile& get(const std::string& role);
    bool has(const std::string& role) const;
    void close(const std::string& role);
    void CloseAllFiles();
    std::size_t openCount() const;

private:
    std::map<std::string, std::unique_ptr<BinaryFile>> files_;
};

}  // namespace vosk
