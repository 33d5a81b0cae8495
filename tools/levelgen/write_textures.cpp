// Texture pages and palettes. A page is held once as 5-5-5 words; the 8-bit, 16-bit and
// 32-bit forms written here are all taken from those words, so every form shows one picture.

#include <stdexcept>

#include "formats/record_sizes.h"
#include "formats/section_names.h"
#include "support/zlib_chunk.h"
#include "tools/levelgen/page_pixels.h"
#include "tools/levelgen/write_parts.h"

namespace vosk::gen::detail {

namespace {

void RequirePage(const TexturePage& page) {
    if (page.pixels.size() != kPagePixels) throw std::invalid_argument("levelgen: a texture page must hold 65536 pixels");
}

void AppendPages8(ByteWriter& out, const std::vector<TexturePage>& pages) {
    for (const auto& page : pages) {
        RequirePage(page);
        std::uint8_t* p = out.extend(sizes::kPage8);
        for (std::size_t i = 0; i < kPagePixels; ++i) p[i] = PaletteIndexOf(page.pixels[i]);
    }
}

void AppendPages16(ByteWriter& out, const std::vector<TexturePage>& pages) {
    for (const auto& page : pages) {
        RequirePage(page);
        std::uint8_t* p = out.extend(sizes::kPage16);
        for (std::size_t i = 0; i < kPagePixels; ++i) StoreU16(p + 2 * i, page.pixels[i]);
    }
}

std::vector<std::uint8_t> Pages32(const std::vector<TexturePage>& pages) {
    ByteWriter w;
    w.reserve(pages.size() * sizes::kPage32);
    for (const auto& page : pages) {
        RequirePage(page);
        std::uint8_t* p = w.extend(sizes::kPage32);
        for (std::size_t i = 0; i < kPagePixels; ++i) StoreU32(p + 4 * i, Pixel32Of(page.pixels[i]));
    }
    return w.take();
}

void FixedBlock(ByteWriter& out, const std::vector<std::uint8_t>& bytes, std::size_t size, const char* what) {
    if (bytes.size() != size) throw std::invalid_argument(std::string("levelgen: wrong size of the ") + what);
    out.bytes(bytes);
}

}  // namespace

void WriteTexturesTr1(ByteWriter& out, const Level& level, const Places& places) {
    std::size_t at = out.pos();
    out.u32(static_cast<std::uint32_t>(level.pages.size()));
    AppendPages8(out, level.pages);
    places.add(section::kPages8, at, out.pos());
}

void WritePalette(ByteWriter& out, const Level& level, const Places& places) {
    std::size_t at = out.pos();
    FixedBlock(out, level.palette, sizes::kPalette, "palette");
    places.add(section::kPalette, at, out.pos());
}

void WriteTexturesTr23(ByteWriter& out, const Level& level, const Places& places) {
    WritePalette(out, level, places);
    std::size_t at = out.pos();
    FixedBlock(out, level.palette16, sizes::kPalette16, "16-bit palette");
    places.add(section::kPalette16, at, out.pos());
    WriteTexturesTr1(out, level, places);
    at = out.pos();
    AppendPages16(out, level.pages);
    places.add(section::kPages16, at, out.pos());
}

void WriteTexturesTr45(ByteWriter& out, const Level& level, const Places& places) {
    const int level6 = level.compressionLevel;
    std::size_t at = out.pos();
    out.u16(level.roomPages);
    out.u16(level.objectPages);
    out.u16(level.bumpPages);
    places.add(section::kPageCounts, at, out.pos());

    at = out.pos();
    WriteChunk(out, Pages32(level.pages), level6);
    places.add(section::kChunk32, at, out.pos());

    at = out.pos();
    {
        ByteWriter raw;
        AppendPages16(raw, level.pages);
        WriteChunk(out, raw.data(), level6);
    }
    places.add(section::kChunk16, at, out.pos());

    at = out.pos();
    WriteChunk(out, Pages32(level.miscPages), level6);
    places.add(section::kChunkMisc, at, out.pos());
}

}  // namespace vosk::gen::detail
