#include "app/convert/gui/level_entry.h"

#include <algorithm>

#include "support/text.h"

namespace vosk::gui {

namespace {

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string_view UpToZero(const FixedText& field) {
    auto end = std::find(field.begin(), field.end(), '\0');
    return {field.data(), static_cast<std::size_t>(end - field.begin())};
}

}  // namespace

void SetFixedText(FixedText& field, std::string_view text) {
    std::size_t n = std::min(text.size(), kTextFieldSize);
    if (n < text.size()) {
        // Cutting inside a multi-byte character would leave a broken character at the end.
        while (n > 0 && IsUtf8Continuation(text[n])) --n;
    }
    field.assign(text.substr(0, n));
    field.resize(kTextFieldSize, ' ');
}

std::string StoredText(const FixedText& field) { return std::string(UpToZero(field)); }

std::string ShownText(const FixedText& field) {
    std::string_view s = UpToZero(field);
    auto last = s.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1));
}

std::optional<std::uint8_t> ParseUvRange(std::string_view text) {
    if (!IsAllDigits(text)) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 255) return std::nullopt;  // stops long digit runs before they overflow
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace vosk::gui
