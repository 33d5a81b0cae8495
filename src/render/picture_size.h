#pragma once
// The picture size the command lines take: "WxH", each side 1 to kMaxPictureSide.

#include <optional>
#include <string_view>
#include <utility>

namespace vosk::render {

// Width and height of "WxH" (or "WXH"); nothing when the text is not that or a side is out
// of range.
std::optional<std::pair<int, int>> ParsePictureSize(std::string_view text);

}  // namespace vosk::render
