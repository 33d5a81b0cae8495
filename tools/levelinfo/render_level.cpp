/*
 * Draws a level picture and writes it as a PNG, reporting "drawing" and then "writing" stages
 * through one progress object shared by both calls.
 */
#include "tools/levelinfo/render_level.h"

#include <ostream>

#include "render/objects/level_picture.h"
#include "render/picture_size.h"
#include "render/png_writer.h"
#include "support/stage_progress.h"

namespace vosk::levelinfo {

// Passes the text straight to the renderer's own size parser, so its limits apply unchanged.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) { return render::ParsePictureSize(text); }

void RenderLevel(const LevelMap& map, std::span<const std::uint8_t> bytes, const RenderRequest& request,
                 std::ostream& status) {
    StageProgress progress(status, request.program);
    // Each stage is named before its call so that progress lines name the step underway.
    progress.stage("drawing");
    render::Image image = render::RenderLevelPicture(map, bytes, request.level, request.room, request.width,
                                                    request.height, &progress);
    progress.stage("writing");
    render::WritePng(image, request.out, &progress);
}

}  // namespace vosk::levelinfo
