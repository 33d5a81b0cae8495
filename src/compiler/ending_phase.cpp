#include <string>

#include "compiler/phases.h"
#include "compiler/tr12_phases.h"
#include "formats/level_end.h"
#include "formats/record_sizes.h"
#include "support/binary_file.h"

namespace vosk {

void EndingPhase(Conversion& c) {
    c.report.WriteLog("Copying color map");
    CopyBlock(c.base, c.out, sizes::kColourMap, "colour map");
    // Before the cinematic frames, which a TR1 level keeps after its palette.
    CopyPaletteAfterColourMap(c);
    if (c.options.cutScene) {
        c.base.setSection("cinematic frames");
        std::uint16_t baseFrames = c.base.u16();
        c.base.skip(SectionBytes(c.base, baseFrames, sizes::kCinematicFrame, "cinematic frames"));
        std::vector<CinematicFrame> frames = BuildCinematicFrames(c.flybyCameras, c.lara, c.report);
        WriteCinematicFrames(c.out, frames);
    }
    // Cinematic frames (unless rebuilt), demo data, sound map, sound details and samples:
    // the base's, to its last byte, in one block. The base's walk has been through them: a
    // base cut short there would give a new level cut short too. A base it could not read
    // is walked from here, so that the damage is named in the conversion's words.
    const ClassicEndFrom from = c.options.cutScene ? ClassicEndFrom::DemoData : ClassicEndFrom::CinematicFrames;
    std::optional<std::uint64_t> leftOver =
        WalkedBaseLeftOver(c, from == ClassicEndFrom::DemoData ? section::kDemoData : section::kCinematicFrames);
    WarnBaseLeftOver(c, leftOver ? *leftOver : WalkClassicEnd(c.base, c.target, from));
    CopyBlock(c.base, c.out, c.base.remaining(), "rest of the base level");

    WriteNewLevel(c);
}

}  // namespace vosk
