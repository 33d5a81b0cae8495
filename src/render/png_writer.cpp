/*
 * Encodes an RGBA image as an in-memory PNG through libpng, then writes it to a file. Append
 * collects libpng's output bytes into a vector. Fail stores libpng's error text and longjmps back
 * into WriteRows, whose setjmp turns the error into a false return. EncodePng always destroys the
 * libpng structures before it throws or returns.
 */
#include "render/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>
#include <string>

#include "support/binary_file.h"
#include "support/errors.h"
#include "support/file_names.h"

namespace vosk::render {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
    // The io pointer is the output vector that EncodePng registers with png_set_write_fn.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush, because the bytes already sit in memory.
void Flush(png_structp) {}

// libpng leaves a failed call by longjmp; the message is kept for the exception thrown after.
[[noreturn]] void Fail(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // Leaves through libpng's jump buffer, which WriteRows set, and never returns.
    png_longjmp(png, 1);
}
// Warnings are dropped; only errors stop the encoding.
void Warn(png_structp, png_const_charp) {}

// Everything between setjmp and the longjmp is plain C data, so nothing is skipped.
bool WriteRows(png_structp png, png_infop info, const Image& image, Reporter* progress) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    int shown = -1;
    for (int y = 0; y < image.height; ++y) {
        // The product is taken in 64 bits so that tall images cannot overflow. Progress is
        // reported only when the percentage changes and never reaches 100 inside the loop: a 3-row
        // image reports 0, 33 and 66.
        const int percent = static_cast<int>(std::int64_t{y} * 100 / image.height);
        if (progress && percent != shown) progress->SetProgress(static_cast<std::int16_t>(shown = percent));
        // Rows are packed with no padding, each width * 4 bytes from the start of row y.
        png_write_row(png, image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& image, Reporter* progress) {
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        throw std::invalid_argument("the picture's pixels do not match its size");
    }
    std::vector<std::uint8_t> out;
    std::string error;
    // The error pointer is the `error` string that Fail writes into.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, Fail, Warn);
    if (!png) throw std::runtime_error("libpng could not start");
    png_infop info = png_create_info_struct(png);
    bool written = false;
    if (info) {
        png_set_write_fn(png, &out, Append, Flush);
        written = WriteRows(png, info, image, progress);
    }
    // Runs whether or not encoding succeeded, and also when the info struct could not be made.
    png_destroy_write_struct(&png, &info);
    if (!written) throw std::runtime_error("the picture could not be encoded as PNG: " + error);
    return out;
}

void WritePng(const Image& image, const std::string& path, Reporter* progress) {
    // Encoding finishes in memory before any file is touched.
    WriteFileAtomically(PathFromUtf8(path), EncodePng(image, progress), "picture");
}

}  // namespace vosk::render
