#include "support/binary_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "support/file_names.h"
#include "support/file_replacement.h"

namespace vosk {

namespace {

ErrorKind OpenErrorKind(int err) { return err == ENOENT ? ErrorKind::FileNotFound : ErrorKind::FileAccess; }

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path, const std::string& role) {
    BinaryFile f(path, BinaryFile::Mode::Read, role);
    std::uint64_t n = f.size();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    f.read(bytes, "whole file");
    return bytes;
}

void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    const std::string& role) {
    BinaryFile f(path, BinaryFile::Mode::Write, role);
    f.write(bytes, "whole file");
    f.close();
}

void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         const std::string& role) {
    FileReplacement replacement;
    replacement.stage(path, bytes, role);
    replacement.commit();
}

BinaryFile::BinaryFile(const std::filesystem::path& path, Mode mode, std::string role)
    : path_(path), role_(std::move(role)) {
    const char* m = mode == Mode::Read ? "rb" : mode == Mode::Write ? "wb" : "r+b";
    file_ = OpenFile(path, m);
    if (!file_) {
        int err = errno;
        throw LevelError(OpenErrorKind(err), "cannot open " + path.string() + ": " + std::strerror(err),
                         {role_, "", ErrorPlace::kNoOffset});
    }
}

BinaryFile::~BinaryFile() {
    if (file_) std::fclose(file_);
}

void BinaryFile::close() {
    if (!file_) return;
    int rc = std::fclose(file_);
    file_ = nullptr;
    if (rc != 0) fail(ErrorKind::FileAccess, "error while closing", "");
}

void BinaryFile::fail(ErrorKind kind, const std::string& detail, const char* section) const {
    std::uint64_t at = ErrorPlace::kNoOffset;
    if (file_) {
        long p = std::ftell(file_);
        if (p >= 0) at = static_cast<std::uint64_t>(p);
    }
    throw LevelError(kind, detail + " (" + path_.string() + ")", {role_, section ? section : "", at});
}

std::uint64_t BinaryFile::tell() const {
    long p = file_ ? std::ftell(file_) : -1;
    if (p < 0) fail(ErrorKind::FileAccess, "position unknown", "");
    return static_cast<std::uint64_t>(p);
}

std::uint64_t BinaryFile::size() const {
    std::error_code ec;
    auto n = std::filesystem::file_size(path_, ec);
    if (ec) fail(ErrorKind::FileAccess, "size unknown", "");
    return n;
}

void BinaryFile::seek(std::uint64_t pos) {
    if (!file_ || std::fseek(file_, static_cast<long>(pos), SEEK_SET) != 0) {
        fail(ErrorKind::FileAccess, "cannot seek to " + std::to_string(pos), "");
    }
}

void BinaryFile::read(std::span<std::uint8_t> out, const char* section) {
    if (out.empty()) return;
    if (!file_) fail(ErrorKind::FileAccess, "file is closed", section);
    std::uint64_t at = tell();
    std::size_t got = std::fread(out.data(), 1, out.size(), file_);
    if (got != out.size()) {
        throw LevelError(ErrorKind::ReadPastEnd,
                         "needs " + std::to_string(out.size()) + " bytes, " + std::to_string(got) + " left (" +
                             path_.string() + ")",
                         {role_, section ? section : "", at});
    }
}

void BinaryFile::write(std::span<const std::uint8_t> in, const char* section) {
    if (in.empty()) return;
    if (!file_) fail(ErrorKind::FileAccess, "file is closed", section);
    if (std::fwrite(in.data(), 1, in.size(), file_) != in.size()) {
        fail(ErrorKind::FileAccess, std::string("write failed: ") + std::strerror(errno), section);
    }
}

std::uint16_t BinaryFile::readU16(const char* section) {
    std::uint8_t b[2];
    read(b, section);
    return LoadU16(b);
}

std::uint32_t BinaryFile::readU32(const char* section) {
    std::uint8_t b[4];
    read(b, section);
    return LoadU32(b);
}

void BinaryFile::writeU16(std::uint16_t v, const char* section) {
    std::uint8_t b[2];
    StoreU16(b, v);
    write(b, section);
}

void BinaryFile::writeU32(std::uint32_t v, const char* section) {
    std::uint8_t b[4];
    StoreU32(b, v);
    write(b, section);
}

void CopyBytes(std::int64_t count, BinaryFile& from, BinaryFile& to, const char* section) {
    if (count == 0) return;
    if (count < 0) throw LevelError(ErrorKind::ReadPastEnd, "negative byte count " + std::to_string(count),
                                    {from.role(), section, from.tell()});
    std::uint64_t left = from.size() - std::min(from.size(), from.tell());
    if (static_cast<std::uint64_t>(count) > left) {
        throw LevelError(ErrorKind::ReadPastEnd,
                         "needs " + std::to_string(count) + " bytes, " + std::to_string(left) + " left",
                         {from.role(), section, from.tell()});
    }
    std::vector<std::uint8_t> block(static_cast<std::size_t>(count));
    from.read(block, section);
    to.write(block, section);
}

void CopyBytes(std::int64_t count, ByteReader& from, ByteWriter& to) {
    if (count == 0) return;
    if (count < 0) from.fail(ErrorKind::ReadPastEnd, "negative byte count " + std::to_string(count));
    to.bytes(from.bytes(static_cast<std::uint64_t>(count)));
}

void SkipBytes(std::int64_t count, BinaryFile& file, const char* section) {
    if (count == 0) return;
    std::uint64_t at = file.tell();
    std::uint64_t left = file.size() - std::min(file.size(), at);
    if (count < 0 || static_cast<std::uint64_t>(count) > left) {
        throw LevelError(ErrorKind::ReadPastEnd,
                         "cannot skip " + std::to_string(count) + " bytes, " + std::to_string(left) + " left",
                         {file.role(), section, at});
    }
    file.seek(at + static_cast<std::uint64_t>(count));
}

void SkipBytes(std::int64_t count, ByteReader& from) {
    if (count == 0) return;
    if (count < 0) from.fail(ErrorKind::ReadPastEnd, "negative byte count " + std::to_string(count));
    from.skip(static_cast<std::uint64_t>(count));
}

BinaryFile& JobFiles::open(const std::string& role, const std::filesystem::path& path, BinaryFile::Mode mode) {
    files_.erase(role);
    auto file = std::make_unique<BinaryFile>(path, mode, role);
    BinaryFile& ref = *file;
    files_[role] = std::move(file);
    return ref;
}

BinaryFile& JobFiles::get(const std::string& role) {
    auto it = files_.find(role);
    if (it == files_.end() || !it->second->isOpen()) {
        throw LevelError(ErrorKind::FileAccess, "file not open", {role, "", ErrorPlace::kNoOffset});
    }
    return *it->second;
}

bool JobFiles::has(const std::string& role) const {
    auto it = files_.find(role);
    return it != files_.end() && it->second->isOpen();
}

void JobFiles::close(const std::string& role) { files_.erase(role); }

void JobFiles::CloseAllFiles() { files_.clear(); }

std::size_t JobFiles::openCount() const {
    std::size_t n = 0;
    for (const auto& [role, f] : files_) n += f->isOpen() ? 1 : 0;
    return n;
}

}  // namespace vosk
