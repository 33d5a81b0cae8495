// File names as UTF-8 text: a name with non-ASCII letters and a space becomes the path that
// names the file, and comes back as the same text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/file_names.h"

namespace vosk {
namespace {

TEST(FileNames, Utf8NamesOpenTheFileTheyName) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vosk_file_names_test";
    std::filesystem::create_directories(folder);
    const char* names[] = {"plain.tr4", "with space.tr2", "Ünïcode é.tom", "日本語.phd", "ßø€.wad"};
    for (const std::string name : names) {
        const std::string text = Utf8FromPath(folder) + "/" + name;
        const std::filesystem::path path = PathFromUtf8(text);
        EXPECT_EQ(Utf8FromPath(path), text);
        EXPECT_TRUE(path.filename().u8string() ==
                    std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()))
            << name;
        std::FILE* f = OpenFile(path, "wb");
        ASSERT_NE(f, nullptr) << name;
        std::fputs("x", f);
        std::fclose(f);
        // The file is listed under the name it was given.
        bool listed = false;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            listed = listed || Utf8FromPath(entry.path().filename()) == name;
        EXPECT_TRUE(listed) << name;
        EXPECT_EQ(std::filesystem::file_size(path), 1u);
    }
    EXPECT_EQ(OpenFile(folder / "missing" / "file", "rb"), nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vosk
