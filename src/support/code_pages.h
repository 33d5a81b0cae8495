#pragma once
// Text in the one-byte code pages Windows keeps beside Unicode: the ANSI code page, in which
// older programs wrote file names into their files, and the OEM code page, in which the
// command interpreter reads a batch file. Inside the programs text is UTF-8; these convert at
// the edge, letter for letter or not at all.

#include <optional>
#include <string>
#include <string_view>

namespace vosk {

inline constexpr unsigned kUtf8CodePage = 65001;
inline constexpr unsigned kWesternAnsiCodePage = 1252;  // Windows-1252
inline constexpr unsigned kUsOemCodePage = 437;         // the IBM PC's own

// The system's ANSI code page (GetACP) on Windows; Windows-1252 elsewhere, the one the
// Western-language Windows systems that level builders use write in.
unsigned AnsiCodePage();

// The system's OEM code page (GetOEMCP) on Windows; elsewhere 437, the one wine's command
// interpreter reads batch files in under an English or C locale.
unsigned OemCodePage();

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text);

// Bytes in `codePage` as UTF-8; nothing when they are not text in it or the code page is
// not known here. 1252 and 437 are known everywhere (1252's five unassigned bytes stand for
// the control characters of the same number, as Windows reads them); on Windows every code
// page the system knows.
std::optional<std::string> Utf8FromCodePage(std::string_view bytes, unsigned codePage);

// UTF-8 text in `codePage`; nothing when a letter has no place there (no look-alike is put in
// its stead), the text is not UTF-8 or the code page is not known here.
std::optional<std::string> CodePageFromUtf8(std::string_view utf8, unsigned codePage);

}  // namespace vosk
