#pragma once
// levelinfo --render: the level's rooms (or one room) with their static meshes as a picture,
// seen from above at an angle, whole level framed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/level_map.h"

namespace vosk::levelinfo {

struct RenderRequest {
    std::string program = "levelinfo";  // the name progress lines begin with
    std::string level;                  // the level file's name as it was walked
    std::string out;
    std::optional<std::uint32_t> room;
    int width = 1024, height = 768;
};

// "WxH" with both sides 1 to render::kMaxPictureSide; nothing when the text is not that.
std::optional<std::pair<int, int>> ParseSize(const std::string& text);

// Draws and writes the picture; progress goes to `status` when the picture takes more than a
// moment, and a line for each reason room static meshes were left out. Throws std::out_of_range for a room the level does not have, LevelError for a
// texture chunk that does not inflate or a picture that cannot be written.
void RenderLevel(const LevelMap& map, std::span<const std::uint8_t> bytes, const RenderRequest& request,
                 std::ostream& status);

}  // namespace vosk::levelinfo
