// The TR5 forms of the sections between the object block and the object textures, and of the
// items: the four-byte sprite marker, the flyby cameras (which TR5 keeps), the items as the
// source holds them and the AI objects.

#include "compiler/phases.h"
#include "compiler/tr5_phases.h"
#include "formats/record_sizes.h"

namespace vosk {

void Tr5SpriteMarker(Conversion& c) {
    // The base's marker is checked too: a base walked to the wrong place must not go on.
    ExpectMarker(c.base, "SPR", "sprite marker");
    c.base.skip(1);
    c.out.text("SPR");
    c.out.u8(0);
}

void CopyTr5FlybyCameras(Conversion& c) {
    SkipCountedSection(c.base, sizes::kFlybyCamera, "flyby cameras");
    c.report.WriteLog("Copying flyby cameras");
    CopyCountedSection(c.geo(), c.out, sizes::kFlybyCamera, "flyby cameras");
}

void Tr5ItemsPhase(Conversion& c) {
    // TR5 items have the TR4 layout: written as read.
    const std::vector<std::uint8_t> items = ReadKeptItems(c);
    c.out.u32(static_cast<std::uint32_t>(items.size() / sizes::Item(LevelVersion::Tr4)));
    c.out.bytes(items);

    CopyCountedSection(c.geo(), c.out, sizes::kAiObject, "AI objects");
    SkipCountedSection(c.base, sizes::kAiObject, "AI objects");
}

}  // namespace vosk
