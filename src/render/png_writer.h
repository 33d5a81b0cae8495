#pragma once
// Pictures out as PNG (8-bit RGBA, no interlace) through libpng.

#include <cstdint>
#include <string>
#include <vector>

#include "render/scene.h"
#include "support/log.h"

namespace vosk::render {

// The PNG file's bytes. `progress`, when given, hears the share of rows encoded (0 to 100).
std::vector<std::uint8_t> EncodePng(const Image& image, Reporter* progress = nullptr);

// Writes the picture to `path`, replacing the file only when it is complete. Throws
// LevelError (FileAccess) naming the file when it cannot be written.
void WritePng(const Image& image, const std::string& path, Reporter* progress = nullptr);

}  // namespace vosk::render
