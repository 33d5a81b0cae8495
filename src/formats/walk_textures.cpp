// Texture pages and palettes: raw pages and palettes in TR1-TR3, zlib chunks in TR4 and TR5.

#include "formats/record_sizes.h"
#include "formats/walk_parts.h"
#include "support/zlib_chunk.h"

namespace vosk::walk {

void WalkPalettedTextures(StreamWalker& w) {
    if (w.version() == LevelVersion::Tr2 || w.version() == LevelVersion::Tr3) {
        w.fixed(section::kPalette, sizes::kPalette);
        w.fixed(section::kPalette16, sizes::kPalette16);
    }
    std::uint64_t pages = w.counted(section::kPages8, 4, sizes::kPage8);
    if (w.version() == LevelVersion::Tr2 || w.version() == LevelVersion::Tr3) {
        // The same pages again in the 16-bit format, counted by the 8-bit run's count.
        w.uncounted(section::kPages16, pages, sizes::kPage16);
    }
}

namespace {

// One chunk: its two size words and packed bytes; inflated on request to prove it sound.
std::uint32_t WalkChunk(StreamWalker& w, std::string_view name, bool inflate) {
    w.start(name);
    std::string sectionName(name);
    ZlibChunk chunk = ReadChunk(w.in(), sectionName.c_str());
    if (inflate) (void)UncompressChunk(chunk, w.in().file(), sectionName.c_str());
    w.finish(chunk.inflatedSize, 8);
    return chunk.inflatedSize;
}

}  // namespace

void WalkPackedTextures(StreamWalker& w, const WalkOptions& options) {
    ByteReader& in = w.in();
    w.start(section::kPageCounts);
    std::uint64_t at = in.absolutePos();
    std::uint64_t pages = in.u16();
    pages += in.u16();
    pages += in.u16();
    w.finish(0, 0);

    std::uint32_t size32 = WalkChunk(w, section::kChunk32, options.checkTextureChunks);
    std::uint32_t size16 = WalkChunk(w, section::kChunk16, options.checkTextureChunks);
    std::uint32_t sizeMisc = WalkChunk(w, section::kChunkMisc, options.checkTextureChunks);

    // Readers go by the chunks' own sizes; a disagreement with the page counts is worth a word.
    if (size32 != pages * sizes::kPage32) {
        w.warn("the 32-bit texture chunk holds " + std::to_string(size32) + " bytes, the page counts (" +
               w.at(at) + ") say " + std::to_string(pages) + " pages");
    }
    if (size16 != pages * sizes::kPage16) {
        w.warn("the 16-bit texture chunk holds " + std::to_string(size16) + " bytes, the page counts (" +
               w.at(at) + ") say " + std::to_string(pages) + " pages");
    }
    if (sizeMisc % sizes::kPage32 != 0) {
        w.warn("the misc texture chunk holds " + std::to_string(sizeMisc) +
               " bytes, not a whole number of 32-bit pages");
    }
}

}  // namespace vosk::walk
