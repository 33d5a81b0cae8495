#include "support/code_pages.h"

#include <array>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>

#include "support/file_names.h"
#endif

namespace vosk {

namespace {

using UpperHalf = std::array<char16_t, 128>;  // bytes 0x80-0xFF; the lower half is ASCII

// Windows-1252: Latin-1 but for 0x80-0x9F.
constexpr UpperHalf MakeWindows1252() {
    constexpr char16_t k80To9F[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    UpperHalf table{};
    for (std::size_t i = 0; i < 128; ++i) table[i] = i < 32 ? k80To9F[i] : static_cast<char16_t>(0x80 + i);
    return table;
}

constexpr UpperHalf kWindows1252 = MakeWindows1252();

// Code page 437: accented letters, then box drawing, then Greek and mathematical signs.
constexpr UpperHalf kCp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

const UpperHalf* KnownTable(unsigned codePage) {
    if (codePage == kWesternAnsiCodePage) return &kWindows1252;
    if (codePage == kUsOemCodePage) return &kCp437;
    return nullptr;
}

void AppendUtf8(std::string& out, char32_t c) {
    auto byte = [&](std::uint32_t b) { out += static_cast<char>(b); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

// The letters of UTF-8 text; nothing when it is not well-formed.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        char32_t least = 0;  // the smallest value a sequence of this length may hold
        if (lead < 0x80) {
            length = 1, c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (text.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out += c;
        i += length;
    }
    return out;
}

#ifdef _WIN32
std::optional<std::wstring> WideFromCodePage(std::string_view bytes, unsigned codePage) {
    if (bytes.empty()) return std::wstring();
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
    return wide;
}

std::optional<std::string> CodePageFromWide(const std::wstring& wide, unsigned codePage) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const int length =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}
#endif

}  // namespace

unsigned AnsiCodePage() {
#ifdef _WIN32
    return GetACP();
#else
    return kWesternAnsiCodePage;
#endif
}

unsigned OemCodePage() {
#ifdef _WIN32
    return GetOEMCP();
#else
    return kUsOemCodePage;
#endif
}

bool IsUtf8(std::string_view text) { return DecodeUtf8(text).has_value(); }

std::optional<std::string> Utf8FromCodePage(std::string_view bytes, unsigned codePage) {
    if (codePage == kUtf8CodePage) return IsUtf8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    if (const UpperHalf* table = KnownTable(codePage)) {
        std::string out;
        out.reserve(bytes.size());
        for (char b : bytes) {
            const auto byte = static_cast<unsigned char>(b);
            AppendUtf8(out, byte < 0x80 ? byte : (*table)[byte - 0x80]);
        }
        return out;
    }
#ifdef _WIN32
    if (std::optional<std::wstring> wide = WideFromCodePage(bytes, codePage)) return Utf8FromPath(*wide);
#endif
    return std::nullopt;
}

std::optional<std::string> CodePageFromUtf8(std::string_view utf8, unsigned codePage) {
    std::optional<std::u32string> letters = DecodeUtf8(utf8);
    if (!letters) return std::nullopt;
    if (codePage == kUtf8CodePage) return std::string(utf8);
    if (const UpperHalf* table = KnownTable(codePage)) {
        std::string out;
        out.reserve(letters->size());
        for (char32_t c : *letters) {
            if (c < 0x80) {
                out += static_cast<char>(c);
                continue;
            }
            std::size_t i = 0;
            while (i < table->size() && (*table)[i] != c) ++i;
            if (i == table->size()) return std::nullopt;
            out += static_cast<char>(0x80 + i);
        }
        return out;
    }
#ifdef _WIN32
    return CodePageFromWide(PathFromUtf8(utf8).wstring(), codePage);
#else
    return std::nullopt;
#endif
}

}  // namespace vosk
