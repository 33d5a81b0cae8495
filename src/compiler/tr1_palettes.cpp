// The 8-bit palettes of TR1 and Unfinished Business, which sit at different places in the two
// versions, copied from the base; the source's room pages are mapped to them.

#include "compiler/tr12_phases.h"
#include "compiler/phases.h"
#include "formats/record_sizes.h"

namespace vosk {

namespace {

void CopyPalette(Conversion& c) {
    CopyBlock(c.base, c.out, sizes::kPalette, "palette");
    FillRoomPages8(c, std::span<const std::uint8_t>(c.out.data()).last<sizes::kPalette>());
}

}  // namespace

void CopyPaletteAfterSprites(Conversion& c) {
    if (c.target != LevelVersion::Tub) return;
    c.report.WriteLog("Copying Tomb Raider Unfinished Business 8 bit palette");
    CopyPalette(c);
}

void CopyPaletteAfterColourMap(Conversion& c) {
    if (c.target != LevelVersion::Tr1) return;
    c.report.WriteLog("Copying TR1 8 bit palette");
    CopyPalette(c);
}

}  // namespace vosk
