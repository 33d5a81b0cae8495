// The 8-bit palettes of TR1 and Unfinished Business, which sit at different places in the two
// versions, copied from the base.

#include "compiler/tr12_phases.h"
#include "formats/record_sizes.h"

namespace vosk {

void CopyPaletteAfterSprites(Conversion& c) {
    if (c.target != LevelVersion::Tub) return;
    c.report.WriteLog("Copying Tomb Raider Unfinished Business 8 bit palette");
    CopyBlock(c.base, c.out, sizes::kPalette, "palette");
}

void CopyPaletteAfterColourMap(Conversion& c) {
    if (c.target != LevelVersion::Tr1) return;
    c.report.WriteLog("Copying TR1 8 bit palette");
    CopyBlock(c.base, c.out, sizes::kPalette, "palette");
}

}  // namespace vosk
