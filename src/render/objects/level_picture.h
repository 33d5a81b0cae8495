#pragma once
// The picture of a level that levelinfo --render writes and the level compiler's "Show level"
// shows: its rooms (BuildLevelScene) with the static meshes they place (AddRoomStatics), seen
// from kLevelCamera.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/level_map.h"
#include "render/scene.h"
#include "support/log.h"

namespace vosk::render {

// All rooms, or only `room`; `path` names the walked file (see AddRoomStatics). `progress`,
// when given, hears why statics were left out (NotDrawnLines, one log line each) and the share
// of faces drawn. Throws as BuildLevelScene and Render do.
Image RenderLevelPicture(const LevelMap& map, std::span<const std::uint8_t> file, const std::string& path,
                         std::optional<std::uint32_t> room, int width, int height, Reporter* progress = nullptr);

}  // namespace vosk::render
