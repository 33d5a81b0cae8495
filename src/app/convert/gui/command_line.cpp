#include "app/convert/gui/command_line.h"

#include <system_error>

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

std::string RoomLevelName(std::string_view sourceBox) {
    std::string_view stem = sourceBox.size() >= 4 ? sourceBox.substr(0, sourceBox.size() - 4) : std::string_view{};
    auto cut = stem.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? stem : stem.substr(cut + 1));
}

std::filesystem::path CompiledLevelPath(const std::filesystem::path& trleFolder, std::string_view levelName) {
    const std::string fileName = std::string(levelName) + ".TR4";
    std::filesystem::path data = trleFolder / "DATA";
    std::filesystem::path exact = data / fileName;
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) return exact;
    const std::string wanted = ToUpperAscii(fileName);
    for (auto it = std::filesystem::directory_iterator(data, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (ToUpperAscii(it->path().filename().string()) == wanted) return it->path();
    }
    return exact;
}

}  // namespace vosk::gui
