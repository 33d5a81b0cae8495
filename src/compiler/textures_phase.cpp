#include <algorithm>
#include <array>
#include <string>

#include "compiler/packed_pages.h"
#include "compiler/palette_pages.h"
#include "compiler/phases.h"
#include "compiler/tr5_phases.h"
#include "formats/record_sizes.h"
#include "support/zlib_chunk.h"

namespace vosk {

namespace {

// Bytes of `pages` pages of `pageSize` bytes, as a 32-bit signed size.
std::uint64_t PageBytes(std::int64_t pages, std::uint32_t pageSize, const ErrorPlace& place) {
    std::int64_t bytes = pages * pageSize;
    if (pages < 0 || bytes > INT32_MAX) {
        throw LevelError(ErrorKind::Overflow,
                         std::to_string(pages) + " texture pages of " + std::to_string(pageSize) +
                             " bytes do not fit a 32-bit signed size",
                         place);
    }
    return static_cast<std::uint64_t>(bytes);
}

}  // namespace

void TexturesPhase(Conversion& c) {
    if (c.target == LevelVersion::Tr5) return Tr5TexturesPhase(c);
    LevelVersion t = c.target;
    std::array<std::uint8_t, sizes::kPalette> palette{};
    if (t == LevelVersion::Tr2 || t == LevelVersion::Tr3) {
        c.report.WriteLog("Copying 8 bit palette");
        CopyBlock(c.base, c.out, sizes::kPalette, "palette");
        std::copy_n(c.out.data().end() - sizes::kPalette, sizes::kPalette, palette.begin());
        c.report.WriteLog("Copying 16 bit palette");
        CopyBlock(c.base, c.out, sizes::kPalette16, "16-bit palette");
    }

    // The source: only its room pages in the 16-bit format are kept.
    c.source.setSection("page counts");
    std::uint64_t countsAt = c.source.absolutePos();
    std::int16_t sourceRoomPages = c.source.i16();
    if (sourceRoomPages < 0) {
        throw LevelError(ErrorKind::Overflow, "room page count " + std::to_string(sourceRoomPages) + " is negative",
                         {kSourceRole, "page counts", countsAt});
    }
    c.source.skip(4);  // object and bump page counts
    ReadChunk(c.source, "32-bit texture chunk");
    ZlibChunk chunk16 = ReadChunk(c.source, "16-bit texture chunk");
    std::vector<std::uint8_t> pages16 = UncompressChunk(chunk16, kSourceRole, "16-bit texture chunk");
    ReadChunk(c.source, "misc texture chunk");
    // TR1 to TR3 take only the texels they draw, packed; otherwise the room pages, and the pages
    // after them that carried static meshes are textured from.
    PlanPackedPages(c);
    if (c.packing) pages16 = PackedPages16(*c.packing, pages16, chunk16.offset);
    const std::int64_t takenPages =
        c.packing ? std::int64_t{c.packing->pages} : std::max<std::int64_t>(sourceRoomPages, c.statics.sourcePages);
    std::uint64_t roomBytes16 = std::uint64_t{sizes::kPage16} * static_cast<std::uint64_t>(takenPages);
    if (pages16.size() < roomBytes16) {
        throw LevelError(ErrorKind::DamagedData,
                         "the 16-bit texture chunk holds " + std::to_string(pages16.size() / sizes::kPage16) +
                             " pages, fewer than the " + std::to_string(takenPages) + " pages the new level takes from it",
                         {kSourceRole, "16-bit texture chunk", chunk16.offset});
    }

    c.report.WriteLog("Copying textures");
    c.base.setSection("8-bit pages");
    ErrorPlace countPlace = c.base.place();
    std::uint32_t basePages = c.base.u32();
    if (basePages > INT32_MAX) {
        throw LevelError(ErrorKind::Overflow, "page count " + std::to_string(basePages) + " is out of range",
                         countPlace);
    }
    c.basePageCount = static_cast<std::int32_t>(basePages);
    if (c.packing) c.report.WriteLog(c.packing->line(basePages));
    bool hasPages16 = t == LevelVersion::Tr2 || t == LevelVersion::Tr3;
    std::uint64_t base8 = PageBytes(c.basePageCount, sizes::kPage8, countPlace);
    std::uint64_t base16 = hasPages16 ? PageBytes(c.basePageCount, sizes::kPage16, countPlace) : 0;
    // Both runs of base pages must be there before anything is sized from the counts.
    c.base.requireRecords(base8 + base16, 1);
    std::int64_t newPages = std::int64_t{c.basePageCount} + takenPages;
    std::uint64_t new8 = PageBytes(newPages, sizes::kPage8, countPlace);

    std::span<const std::uint8_t> roomPages16 = std::span<const std::uint8_t>(pages16).first(roomBytes16);
    const std::uint64_t roomBytes8 = new8 - base8;
    c.out.u32(static_cast<std::uint32_t>(newPages));
    // The base's 8-bit pages stay as they are; its own objects are drawn from them.
    CopyBlock(c.base, c.out, base8, "8-bit pages");
    if (hasPages16) {
        PaletteMatcher matcher(palette);
        MapPagesToPalette(roomPages16, matcher, {c.out.extend(roomBytes8), roomBytes8});
        CopyBlock(c.base, c.out, base16, "16-bit pages");
        c.out.bytes(roomPages16);
    } else {
        // The palette comes after the pages in these versions: the room pages are filled in
        // when it is copied (FillRoomPages8).
        c.roomPages8Pos = c.out.pos();
        c.out.fill(roomBytes8, 0);
        pages16.resize(roomBytes16);
        c.roomPages16 = std::move(pages16);
    }
}

void FillRoomPages8(Conversion& c, std::span<const std::uint8_t, sizes::kPalette> palette) {
    // During the object texture detour the new level is held aside.
    ByteWriter& level = c.detour.active ? c.detour.heldNewLevel : c.out;
    std::span<std::uint8_t> pages8(level.data().data() + c.roomPages8Pos, c.roomPages16.size() / 2);
    PaletteMatcher matcher(palette);
    MapPagesToPalette(c.roomPages16, matcher, pages8);
    c.roomPages16 = {};
}

}  // namespace vosk
