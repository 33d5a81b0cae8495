// The TR5 forms of the sections between the object block and the object textures, and of the
// items: the four-byte sprite marker, the flyby cameras (which TR5 keeps), the items as the
// source holds them and the AI objects.

#include "compiler/tr5_phases.h"
#include "formats/record_sizes.h"

namespace vosk {

namespace {

constexpr std::uint32_t kItem = 24;

}  // namespace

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
    ByteReader& src = c.geo();
    c.report.WriteLog("Copying items");
    SkipCountedSection(c.base, sizes::Item(c.target), "items");

    src.setSection("items");
    std::uint32_t count = src.u32();
    auto items = src.bytes(SectionBytes(src, count, kItem, "items"));
    if (!c.options.eraseItems) {
        // TR5 items have the TR4 layout: written as read.
        c.out.u32(count);
        c.out.bytes(items);
    } else {
        std::size_t player = items.size();
        for (std::size_t at = 0; at < items.size(); at += kItem) {
            if (LoadU16(items.data() + at) == 0) {
                player = at;
                break;
            }
        }
        if (player < items.size()) {
            c.out.u32(1);
            c.out.bytes(items.subspan(player, kItem));
        } else {
            // A count of one without its item would leave the level unreadable.
            c.report.WriteLog(
                "ConvertLevel() -> Error: no item with object ID 0 (Lara) in the source level; no item written");
            c.out.u32(0);
        }
    }

    CopyCountedSection(src, c.out, sizes::kAiObject, "AI objects");
    SkipCountedSection(c.base, sizes::kAiObject, "AI objects");
}

}  // namespace vosk
