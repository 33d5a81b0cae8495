#pragma once
// Pictures out as PNG (8-bit RGBA, no interlace) through libpng.

#include <cstdint>
#include <string>
#include <vector>

#include "render/scene.h"

namespace vosk::render {

// The PNG file's bytes.
std::vector<std::uint8_t> EncodePng(const Image& image);

// Writes the picture to `path`, replacing the file only when it is complete. Throws
// LevelError (FileAccess) naming the file when it cannot be written.
void WritePng(const Image& image, const std::string& path);

}  // namespace vosk::render
