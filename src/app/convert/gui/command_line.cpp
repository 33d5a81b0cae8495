#include "app/convert/gui/command_line.h"

#include "support/text.h"

namespace vosk::gui {

std::int64_t LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr std::int64_t kClamp = 1'000'000'000;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kClamp) value = kClamp;
    }
    return negative ? -value : value;
}

bool IsTr4Path(std::string_view sourceBox) {
    if (sourceBox.size() < 3) return false;
    return ToUpperAscii(sourceBox.substr(sourceBox.size() - 3)) == "TR4";
}

}  // namespace vosk::gui
