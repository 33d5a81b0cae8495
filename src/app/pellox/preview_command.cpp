/*
 * Draws one object of a level into a PNG file and parses the degree values the command line gives
 * for the camera. WritePreview reads the level file once and hands the same bytes to the level
 * loader and, later, to the texture loader. It then turns the slot into an index with the finder
 * for the requested kind, renders at that index and writes the image, announcing each stage on the
 * log and on a progress line on standard error. Any failure ends with 1 after a message, except
 * the loader's, which reports its own.
 */
#include "app/pellox/preview_command.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <iostream>

#include "render/objects/object_look.h"
#include "render/png_writer.h"
#include "support/binary_file.h"
#include "support/file_names.h"
#include "support/stage_progress.h"
#include "wad/level_loader.h"

namespace vosk {

namespace {

// The same wording serves the missing-slot message and the drawing log line.
const char* KindName(render::ObjectKind kind) {
    return kind == render::ObjectKind::Moveable ? "moveable" : "static mesh";
}

}  // namespace

std::optional<float> ParseDegrees(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12deg" and " 12" are refused. from_chars also refuses a
    // leading '+', and isfinite refuses "inf" and "nan".
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

int WritePreview(const PreviewRequest& request, Log& log) {
    std::vector<std::uint8_t> file;
    try {
        // A read failure arrives as an exception and becomes a message and exit code 1.
        file = ReadWholeFile(PathFromUtf8(request.level), "level");
    } catch (const std::exception& e) {
        log.ShowMessage("Error", e.what());
        return 1;
    }
    // The loader reports its own failures.
    const std::optional<LoadedLevel> level = LoadLevel(file, request.level, {}, log);
    if (!level) return 1;

    // The finders turn the slot number into a position in the level's object list; RenderObject
    // takes that position, not the slot.
    const std::optional<std::size_t> index = request.kind == render::ObjectKind::Moveable
                                                 ? render::FindMoveable(*level, request.slot)
                                                 : render::FindStaticMesh(*level, request.slot);
    if (!index) {
        log.ShowMessage("Error", std::string("no ") + KindName(request.kind) + " in slot " +
                                     std::to_string(request.slot) + " of " + request.level);
        return 1;
    }
    // Texture loading, rendering and PNG writing report failures by throwing; each becomes a
    // message and 1, and the success line is skipped.
    try {
        log.WriteLog("Reading texture pages");
        const render::ObjectLook look = render::LoadObjectLook(file, request.level, *level);
        log.WriteLog("Drawing " + std::string(KindName(request.kind)) + " " + std::to_string(request.slot) + " at " +
                     std::to_string(request.width) + "x" + std::to_string(request.height));
        StageProgress progress(std::cerr, "pellox-cli");
        progress.stage("drawing");
        const render::Image image = render::RenderObject(*level, look, request.kind, *index, request.camera,
                                                         request.width, request.height, &progress);
        progress.stage("writing");
        render::WritePng(image, request.out, &progress);
    } catch (const std::exception& e) {
        log.ShowMessage("Error", e.what());
        return 1;
    }
    // Reached only when WritePng returned without throwing.
    log.WriteLog("Preview written: " + request.out);
    return 0;
}

}  // namespace vosk
