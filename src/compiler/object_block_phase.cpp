#include <string>

#include "compiler/phases.h"
#include "compiler/static_meshes_phase.h"
#include "formats/record_sizes.h"

namespace vosk {

namespace {

// Passes over the source's section and copies the base's in its place.
void TakeFromBase(Conversion& c, std::uint32_t sourceRecord, std::uint32_t baseRecord, const char* section) {
    SkipCountedSection(c.geo(), sourceRecord, section);
    CopyCountedSection(c.base, c.out, baseRecord, section);
}

}  // namespace

void ObjectBlockPhase(Conversion& c) {
    ByteReader& src = c.geo();
    SkipCountedSection(c.base, 2, "floor data");

    c.report.WriteLog("Copying floordata");
    src.setSection("floor data");
    std::uint32_t words = src.u32();
    // The size is announced before the bytes are taken, so a damaged count still shows it.
    std::uint64_t bytes = std::uint64_t{words} * 2;
    if (bytes > INT32_MAX) {
        throw LevelError(ErrorKind::Overflow,
                         "floor data of " + std::to_string(bytes) + " bytes does not fit a 32-bit signed size",
                         src.place());
    }
    if (!c.floorData) {
        c.report.WriteLog("   Floordata size: " + std::to_string(bytes) + " bytes");
        SectionBytes(src, words, 2, "floor data");
        c.out.u32(words);
        c.out.bytes(src.bytes(bytes));
    } else {
        // Rewritten for the target: the source's words are passed over.
        c.report.WriteLog("   Floordata size: " + std::to_string(c.floorData->size() * 2) + " bytes");
        src.skip(bytes);
        c.out.u32(static_cast<std::uint32_t>(c.floorData->size()));
        for (std::uint16_t w : *c.floorData) c.out.u16(w);
    }

    c.report.WriteLog("Copying objects data");
    WriteMeshesWithCarried(c);
    SkipCountedSection(src, sizes::Animation(LevelVersion::Tr4), "animations");

    c.report.WriteLog("Copying animations data");
    CopyCountedSection(c.base, c.out, sizes::Animation(c.target), "animations");
    TakeFromBase(c, sizes::kStateChange, sizes::kStateChange, "state changes");
    TakeFromBase(c, sizes::kAnimDispatch, sizes::kAnimDispatch, "animation dispatches");
    TakeFromBase(c, 2, 2, "animation commands");
    TakeFromBase(c, 4, 4, "mesh trees");
    TakeFromBase(c, 2, 2, "frames");

    c.report.WriteLog("Copying moveables & static meshes data");
    TakeFromBase(c, sizes::Moveable(LevelVersion::Tr4), sizes::Moveable(c.target), "moveables");
    WriteStaticsWithCarried(c);
}

}  // namespace vosk
