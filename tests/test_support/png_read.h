#pragma once
// Reads a PNG the way a picture viewer does (libpng's simplified reader), for tests that
// check what the programs wrote. Link PNG::PNG.

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vosk::test {

struct DecodedPng {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

// Finishes a read that png_image_begin_read_* began (`begun` its result).
inline DecodedPng FinishPngRead(png_image& image, bool begun) {
    DecodedPng out;
    if (!begun) {
        out.error = image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        out.error = image.message;
        png_image_free(&image);
        return out;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.ok = true;
    return out;
}

inline DecodedPng DecodePngBytes(const std::uint8_t* data, std::size_t size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return FinishPngRead(image, png_image_begin_read_from_memory(&image, data, size) != 0);
}

inline DecodedPng DecodePngFile(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return FinishPngRead(image, png_image_begin_read_from_file(&image, path.c_str()) != 0);
}

}  // namespace vosk::test
