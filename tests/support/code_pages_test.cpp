// The code pages older Windows programs and the command interpreter use: letters checked
// against the code charts, every byte of the one-byte pages read and written back as it was,
// letters a page does not hold refused, and only well-formed UTF-8 taken as UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "support/code_pages.h"

namespace vosk {
namespace {

// One letter in UTF-8 and its byte in 1252 and in 437 (0: the page does not hold it), as
// the code charts give them.
struct Letter {
    const char* utf8;
    unsigned char in1252;
    unsigned char in437;
};
constexpr Letter kLetters[] = {
    {"\xC3\xA9", 0xE9, 0x82},      // é
    {"\xC3\x89", 0xC9, 0x90},      // É
    {"\xC3\xBC", 0xFC, 0x81},      // ü
    {"\xC3\x9F", 0xDF, 0xE1},      // ß
    {"\xC3\xB1", 0xF1, 0xA4},      // ñ
    {"\xC3\xB8", 0xF8, 0},         // ø
    {"\xC3\x80", 0xC0, 0},         // À
    {"\xE2\x82\xAC", 0x80, 0},     // €
    {"\xC5\xA0", 0x8A, 0},         // Š
    {"\xE2\x84\xA2", 0x99, 0},     // ™
    {"\xC2\xA0", 0xA0, 0xFF},      // no-break space
    {"\xCE\xA9", 0, 0xEA},         // Ω
    {"\xE2\x94\x80", 0, 0xC4},     // ─
    {"\xD0\x96", 0, 0},            // Ж
    {"\xF0\x9F\x98\x80", 0, 0},    // an emoji, outside the 16-bit range
};

TEST(CodePages, LettersSitWhereTheChartsPutThem) {
    for (const Letter& l : kLetters) {
        for (auto [page, byte] : {std::pair{kWesternAnsiCodePage, l.in1252}, std::pair{kUsOemCodePage, l.in437}}) {
            const std::string text = std::string("a ") + l.utf8 + " z";
            std::optional<std::string> bytes = CodePageFromUtf8(text, page);
            if (byte == 0) {
                EXPECT_FALSE(bytes) << l.utf8 << " in " << page;
                continue;
            }
            ASSERT_TRUE(bytes) << l.utf8 << " in " << page;
            EXPECT_EQ(*bytes, std::string("a ") + static_cast<char>(byte) + " z") << l.utf8 << " in " << page;
            EXPECT_EQ(Utf8FromCodePage(*bytes, page), text) << l.utf8 << " from " << page;
        }
    }
}

TEST(CodePages, EveryByteOfAOneBytePageReadsAndGoesBackAsItWas) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (unsigned page : {kWesternAnsiCodePage, kUsOemCodePage}) {
        std::optional<std::string> utf8 = Utf8FromCodePage(all, page);
        ASSERT_TRUE(utf8) << page;
        EXPECT_TRUE(IsUtf8(*utf8)) << page;
        EXPECT_EQ(CodePageFromUtf8(*utf8, page), all) << page;
    }
    // 1252's unassigned bytes read as the control characters of the same number, as Windows
    // reads them, so that nothing in a file is lost.
    EXPECT_EQ(Utf8FromCodePage("\x81\x8D\x8F\x90\x9D", kWesternAnsiCodePage), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
}

TEST(CodePages, OnlyWellFormedUtf8IsUtf8) {
    struct Case {
        const char* what;
        std::string text;
        bool utf8;
    };
    for (const Case& c : {
             Case{"ASCII", "C:\\TRLE\\maps\\castle.tom", true},
             Case{"accented letters", "Niveau \xC3\xA9t\xC3\xA9", true},
             Case{"four-byte letter", "\xF0\x9F\x98\x80", true},
             Case{"zero bytes and blanks", std::string("ab\0\0  ", 6), true},
             Case{"a 1252 letter", "Niveau \xE9", false},
             Case{"cut sequence", "\xC3", false},
             Case{"continuation without a lead", "\xA9", false},
             Case{"overlong slash", "\xC0\xAF", false},
             Case{"surrogate", "\xED\xA0\x80", false},
             Case{"past U+10FFFF", "\xF4\x90\x80\x80", false},
         }) {
        EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.what;
        EXPECT_EQ(Utf8FromCodePage(c.text, kUtf8CodePage).has_value(), c.utf8) << c.what;
        if (!c.utf8) {
            EXPECT_FALSE(CodePageFromUtf8(c.text, kWesternAnsiCodePage)) << c.what;
        }
    }
}

#ifndef _WIN32
TEST(CodePages, OtherPagesAreUnknownOutsideWindows) {
    EXPECT_FALSE(Utf8FromCodePage("abc", 932));
    EXPECT_FALSE(CodePageFromUtf8("abc", 850));
    EXPECT_EQ(AnsiCodePage(), kWesternAnsiCodePage);
    EXPECT_EQ(OemCodePage(), kUsOemCodePage);
}
#endif

}  // namespace
}  // namespace vosk
