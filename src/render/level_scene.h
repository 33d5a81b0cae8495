#pragma once
// The rooms of a walked level of any version as a scene: their vertices placed in the world,
// their faces with the level's object textures and pages, their vertex light as the
// version's games apply it. Rooms that are another room's alternate (the flipped state) are
// left out of the whole level, so the picture shows the level as it starts.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/level_map.h"
#include "render/scene.h"

namespace vosk::render {

// All rooms, or only `room`. Throws std::out_of_range naming the room count when `room` is
// not one of the level's rooms; LevelError when the texture chunk does not inflate.
Scene BuildLevelScene(const LevelMap& map, std::span<const std::uint8_t> file,
                      std::optional<std::uint32_t> room = std::nullopt);

// Per room of the map, whether BuildLevelScene draws it: only `room` when given, otherwise
// every room that is not another room's alternate. Throws std::out_of_range as it does.
std::vector<bool> RoomsShown(const LevelMap& map, std::optional<std::uint32_t> room);

// The level seen from the south, a little to the west, and above, steeply enough that walls
// hide little of the floors, its corners filling the picture: the view levelinfo --render and
// the level compiler's window show (render/objects/level_picture.h).
inline constexpr Camera kLevelCamera{
    .yawDegrees = 15.0f, .pitchDegrees = 55.0f, .zoom = 1.0f, .framing = Camera::Framing::Box};

}  // namespace vosk::render
