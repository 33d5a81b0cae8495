/*
 * Draws a whole level or one room. The rooms' scene is built first and room statics are added to
 * it, with the reasons for skipped statics logged, before rendering from the level camera.
 */
#include "render/objects/level_picture.h"

#include "render/level_scene.h"
#include "render/objects/room_statics.h"
#include "render/render.h"

namespace vosk::render {

Image RenderLevelPicture(const LevelMap& map, std::span<const std::uint8_t> file, const std::string& path,
                         std::optional<std::uint32_t> room, int width, int height, Reporter* progress) {
    Scene scene = BuildLevelScene(map, file, room);
    const StaticsShown statics = AddRoomStatics(scene, map, file, path, RoomsShown(map, room));
    if (progress) {
        for (const std::string& line : NotDrawnLines(statics)) progress->WriteLog(line);
    }
    return Render(scene, kLevelCamera, width, height, kDefaultBackground, progress);
}

}  // namespace vosk::render
