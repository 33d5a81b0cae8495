#pragma once
// The static meshes a level's rooms place (scenery: stairs, pillars, plants), added to the
// level's room scene: each room static record's slot names a static mesh, whose mesh is drawn
// as the previews draw it (StaticMeshScene), turned by the record's rotation, moved to its
// position and lit by its intensity or colour as the version's games light statics (light.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/level_map.h"
#include "render/scene.h"

namespace vosk::render {

// What became of the room statics a picture was to show. Those not drawn leave the rest of the
// picture as it is.
struct StaticsShown {
    std::size_t drawn = 0;
    std::size_t withoutSlot = 0;   // name a static slot the level does not define
    std::size_t damaged = 0;       // their static mesh's mesh cannot be read
    std::size_t pastLimit = 0;     // left out once the statics held kMaxStaticVertices or kMaxStaticFaces
    std::size_t unread = 0;        // left out because the level's objects could not be read
    std::string unreadReason;      // why, in the loader's words
};

// Bounds on what statics add to one picture, so that a damaged level placing a large mesh
// thousands of times cannot take gigabytes or hours to draw.
inline constexpr std::size_t kMaxStaticVertices = std::size_t{1} << 21;
inline constexpr std::size_t kMaxStaticFaces = std::size_t{1} << 21;

// Adds the statics of the rooms `shown` marks (RoomsShown) to `scene`, built from the same
// level by BuildLevelScene. `path` names the level file as it was walked (its extension tells
// TR1 from Unfinished Business). Never throws for what the level holds: statics that cannot be
// drawn are counted instead.
StaticsShown AddRoomStatics(Scene& scene, const LevelMap& map, std::span<const std::uint8_t> file,
                            const std::string& path, const std::vector<bool>& shown);

// One line per reason statics were left out ("2 room static meshes not drawn: ..."); none when
// every static was drawn.
std::vector<std::string> NotDrawnLines(const StaticsShown& statics);

}  // namespace vosk::render
