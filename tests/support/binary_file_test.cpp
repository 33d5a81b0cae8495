#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/binary_file.h"
#include "support/file_replacement.h"

using namespace vosk;
namespace fs = std::filesystem;

namespace {

fs::path TempDir() {
    fs::path dir = fs::temp_directory_path() / ("vosk_bf_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(BinaryFile, CopyAndSkipMoveWholeBlocks) {
    fs::path dir = TempDir();
    std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8};
    WriteWholeFile(dir / "in.bin", bytes, "source level");
    {
        JobFiles job;
        auto& in = job.open("source level", dir / "in.bin", BinaryFile::Mode::Read);
        auto& out = job.open("new level", dir / "out.bin", BinaryFile::Mode::Write);
        CopyBytes(0, in, out, "nothing");
        EXPECT_EQ(in.tell(), 0u);
        EXPECT_EQ(out.tell(), 0u);
        SkipBytes(4, in, "skip");
        EXPECT_EQ(in.tell(), 4u);
        CopyBytes(3, in, out, "block");
        EXPECT_EQ(job.openCount(), 2u);
        EXPECT_THROW(CopyBytes(2, in, out, "tail"), LevelError);  // only one byte left
        EXPECT_THROW(SkipBytes(-1, in, "negative"), LevelError);
        job.CloseAllFiles();
        EXPECT_EQ(job.openCount(), 0u);
        EXPECT_FALSE(job.has("source level"));
    }
    EXPECT_EQ(ReadWholeFile(dir / "out.bin", "new level"), (std::vector<std::uint8_t>{5, 6, 7}));
    fs::remove_all(dir);
}

TEST(BinaryFile, MissingFileIsFileNotFound) {
    try {
        ReadWholeFile("/nonexistent/level.tr4", "source level");
        FAIL();
    } catch (const LevelError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::FileNotFound);
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.place().file, "source level");
    }
}

TEST(BinaryFile, AtomicWriteReplacesWithoutLeavingTemporaries) {
    fs::path dir = TempDir();
    WriteFileAtomically(dir / "settings.dat", std::vector<std::uint8_t>{1}, "settings");
    WriteFileAtomically(dir / "settings.dat", std::vector<std::uint8_t>{2, 3}, "settings");
    EXPECT_EQ(ReadWholeFile(dir / "settings.dat", "settings"), (std::vector<std::uint8_t>{2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(BinaryFile, InMemoryCopyAndSkip) {
    std::vector<std::uint8_t> bytes{9, 8, 7, 6};
    ByteReader r(bytes, "base level");
    ByteWriter w;
    CopyBytes(0, r, w);
    EXPECT_EQ(r.pos(), 0u);
    SkipBytes(1, r);
    CopyBytes(2, r, w);
    EXPECT_EQ(w.data(), (std::vector<std::uint8_t>{8, 7}));
    EXPECT_THROW(CopyBytes(5, r, w), LevelError);
}

namespace {

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Files replaced together: all or none, and no temporary file either way.
TEST(FileReplacement, ReplacesAllOrLeavesEveryEarlierFile) {
    fs::path dir = TempDir() / "set";
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    WriteWholeFile(dir / "a" / "x.wad", std::vector<std::uint8_t>{1}, "t");
    {
        FileReplacement r;
        r.stage(dir / "a" / "x.wad", std::vector<std::uint8_t>{2}, "t");
        r.stage(dir / "b" / "x.was", std::vector<std::uint8_t>{3}, "t");
        fs::remove_all(dir / "b");  // the second move fails after the first has been made
        EXPECT_THROW(r.commit(), LevelError);
    }
    EXPECT_EQ(ReadWholeFile(dir / "a" / "x.wad", "t"), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(Names(dir / "a"), (std::vector<std::string>{"x.wad"}));

    fs::create_directories(dir / "a" / "x.was");  // a folder in the way is refused before any move
    {
        FileReplacement r;
        r.stage(dir / "a" / "x.wad", std::vector<std::uint8_t>{4}, "t");
        r.stage(dir / "a" / "x.was", std::vector<std::uint8_t>{5}, "t");
        EXPECT_THROW(r.commit(), LevelError);
    }
    EXPECT_EQ(ReadWholeFile(dir / "a" / "x.wad", "t"), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(Names(dir / "a"), (std::vector<std::string>{"x.wad", "x.was"}));

    fs::remove(dir / "a" / "x.was");
    {
        FileReplacement r;
        r.stage(dir / "a" / "x.wad", std::vector<std::uint8_t>{6}, "t");
        r.stage(dir / "a" / "x.was", std::vector<std::uint8_t>{7}, "t");
        EXPECT_EQ(Names(dir / "a").size(), 3u);  // the earlier file and two temporaries
        r.commit();
    }
    EXPECT_EQ(ReadWholeFile(dir / "a" / "x.wad", "t"), (std::vector<std::uint8_t>{6}));
    EXPECT_EQ(ReadWholeFile(dir / "a" / "x.was", "t"), (std::vector<std::uint8_t>{7}));
    EXPECT_EQ(Names(dir / "a"), (std::vector<std::string>{"x.wad", "x.was"}));

    {
        FileReplacement r;  // staged, never committed
        r.stage(dir / "a" / "x.wad", std::vector<std::uint8_t>{8}, "t");
    }
    EXPECT_EQ(Names(dir / "a"), (std::vector<std::string>{"x.wad", "x.was"}));
    fs::remove_all(dir);
}
