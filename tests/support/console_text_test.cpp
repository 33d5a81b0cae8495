// What the command-line programs print, sent to a file (as to a pipe): the UTF-8 bytes as
// they are, and a stream's text handed on by lines without splitting a letter.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "support/console_text.h"

namespace vosk {
namespace {

// What a temporary file holds so far.
std::string Written(std::FILE* file) {
    std::fflush(file);
    const long size = std::ftell(file);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fseek(file, 0, SEEK_END);
    return bytes;
}

TEST(ConsoleText, AFileGetsTheUtf8BytesUnchanged) {
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(file);
    // Even bytes that are not UTF-8 (a name read from an old file) go out as they came.
    const std::string text = "Niveau \xC3\xA9t\xC3\xA9 \xE9\n";
    PrintText(file, text);
    EXPECT_EQ(Written(file), text);
    std::fclose(file);
}

TEST(ConsoleText, AStreamHandsOnWholeLettersByLinesAndFlushes) {
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(file);
    {
        ConsoleLineBuffer buffer(file);
        std::ostream out(&buffer);
        out << "Level:     ";
        EXPECT_EQ(Written(file), "") << "nothing before the line ends or the stream is flushed";
        out << "Z:\\dossier \xC3";  // the first byte of é
        out.flush();
        EXPECT_EQ(Written(file), "Level:     Z:\\dossier ") << "a letter's first byte waits for the rest";
        out << "\xA9\\level \xE2\x82";  // é completed, the first two bytes of €
        out << "\xAC.tr4\n";
        EXPECT_EQ(Written(file), "Level:     Z:\\dossier \xC3\xA9\\level \xE2\x82\xAC.tr4\n");
        out << "end";
    }
    EXPECT_EQ(Written(file), "Level:     Z:\\dossier \xC3\xA9\\level \xE2\x82\xAC.tr4\nend") << "the rest at the end";
    std::fclose(file);
}

}  // namespace
}  // namespace vosk
