#include "compiler/phases.h"
#include "compiler/tr12_phases.h"
#include "compiler/tr5_phases.h"
#include "formats/record_sizes.h"

namespace vosk {

void SpritesPhase(Conversion& c) {
    if (KeepsObjectTexturesBeforeSprites(c.target)) StartObjectTextureDetour(c);
    ByteReader& src = c.geo();
    ExpectMarker(src, "SPR", "sprite marker");
    if (c.target == LevelVersion::Tr5) Tr5SpriteMarker(c);
    SkipCountedSection(src, sizes::kSpriteTexture, "sprite textures");

    c.report.WriteLog("Copying sprites");
    CopyCountedSection(c.base, c.out, sizes::kSpriteTexture, "sprite textures");
    SkipCountedSection(src, sizes::kSpriteSequence, "sprite sequences");
    CopyCountedSection(c.base, c.out, sizes::kSpriteSequence, "sprite sequences");
    CopyPaletteAfterSprites(c);
}

}  // namespace vosk
