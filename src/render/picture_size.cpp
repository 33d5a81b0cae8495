/*
 * Parses a picture size such as "640x480" into a width and height. The text is split at its first
 * 'x' or 'X', and each side must be a whole decimal number from 1 to kMaxPictureSide.
 */
#include "render/picture_size.h"

#include <charconv>

#include "render/render.h"

namespace vosk::render {

namespace {

std::optional<int> Side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number. "12 ", "+12" and an empty side all fail, and "-5" parses
    // but is rejected by the range test.
    const bool whole = error == std::errc() && end == text.data() + text.size();
    if (!whole || value < 1 || value > kMaxPictureSide) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::pair<int, int>> ParsePictureSize(std::string_view text) {
    // Only the first 'x' or 'X' splits the text, so "10x20x30" leaves "20x30" as the height, which
    // fails.
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = Side(text.substr(0, x));
    const auto height = Side(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

}  // namespace vosk::render
