#include "support/file_replacement.h"

#include <random>
#include <system_error>

#include "support/binary_file.h"
#include "support/errors.h"

namespace vosk {

namespace fs = std::filesystem;

namespace {

// A moved file: the earlier file at its name (when there was one) waits under `backup`.
struct Moved {
    const fs::path* target;
    fs::path backup;
};

void PutBack(std::vector<Moved>& moved) {
    std::error_code ignored;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        if (it->backup.empty()) fs::remove(*it->target, ignored);
        else fs::rename(it->backup, *it->target, ignored);
    }
}

}  // namespace

fs::path TemporaryNameBeside(const fs::path& path) {
    std::random_device seed;
    std::mt19937_64 random(static_cast<std::uint64_t>(seed()) << 32 | seed());
    std::error_code ec;
    for (;;) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        fs::path candidate = path.parent_path() / ("." + path.filename().string() + suffix);
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

FileReplacement::~FileReplacement() {
    std::error_code ignored;
    for (const Entry& e : entries_) fs::remove(e.temporary, ignored);
}

void FileReplacement::stage(const fs::path& path, std::span<const std::uint8_t> bytes, const std::string& role) {
    Entry entry{path, TemporaryNameBeside(path), role};
    try {
        WriteWholeFile(entry.temporary, bytes, role);
    } catch (...) {
        std::error_code ignored;
        fs::remove(entry.temporary, ignored);
        throw;
    }
    entries_.push_back(std::move(entry));
}

void FileReplacement::commit() {
    // One file replaces its earlier self in one rename. Several are moved one after another,
    // each earlier file set aside first, so that a failed move can restore the whole set.
    const bool single = entries_.size() == 1;
    std::error_code ec;
    for (const Entry& e : entries_) {
        if (fs::exists(e.target, ec) && !fs::is_regular_file(e.target, ec)) {
            throw LevelError(ErrorKind::FileAccess, "cannot replace " + e.target.string() + ": it is not a file",
                             {e.role, "", ErrorPlace::kNoOffset});
        }
    }
    std::vector<Moved> moved;
    for (const Entry& e : entries_) {
        Moved m{&e.target, {}};
        if (!single && fs::exists(e.target, ec)) {
            m.backup = TemporaryNameBeside(e.target);
            fs::rename(e.target, m.backup, ec);
        }
        if (!ec) fs::rename(e.temporary, e.target, ec);
        if (ec) {
            if (!m.backup.empty() && !fs::exists(e.target)) {
                std::error_code ignored;
                fs::rename(m.backup, e.target, ignored);
            }
            PutBack(moved);
            throw LevelError(ErrorKind::FileAccess, "cannot replace " + e.target.string() + ": " + ec.message(),
                             {e.role, "", ErrorPlace::kNoOffset});
        }
        moved.push_back(std::move(m));
    }
    std::error_code ignored;
    for (const Moved& m : moved) {
        if (!m.backup.empty()) fs::remove(m.backup, ignored);
    }
    entries_.clear();
}

}  // namespace vosk
