#include "support/text.h"

namespace vosk {

bool IsAllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string FolderOf(std::string_view path) {
    auto cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos) return {};
    return std::string(path.substr(0, cut));
}

std::string ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace vosk
