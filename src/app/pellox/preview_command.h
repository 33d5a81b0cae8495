#pragma once
// pellox-cli's picture of one object: loads the level, draws the moveable or static mesh in
// the asked slot and writes it as PNG. Each step is announced on the log; drawing and writing
// a large picture show their progress on standard error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "render/objects/object_preview.h"
#include "support/log.h"

namespace vosk {

struct PreviewRequest {
    std::string level;
    std::string out;  // .png
    render::ObjectKind kind = render::ObjectKind::Moveable;
    std::uint32_t slot = 0;
    int width = 512, height = 512;
    render::Camera camera = render::kPreviewCamera;
};

// A decimal number of degrees ("-30", "12.5"); nothing otherwise.
std::optional<float> ParseDegrees(std::string_view text);

// 0 when the picture was written; 1 when the level cannot be read, has no such slot, or the
// picture cannot be written (the reason on the log's message stream).
int WritePreview(const PreviewRequest& request, Log& log);

}  // namespace vosk
