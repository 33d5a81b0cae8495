#include "compiler/phases.h"
#include "compiler/tr12_phases.h"
#include "compiler/tr5_phases.h"
#include "formats/record_sizes.h"

namespace vosk {

namespace {

// The base's section is read past; the source's takes its place.
void TakeFromSource(Conversion& c, std::uint32_t record, const char* section) {
    SkipCountedSection(c.base, record, section);
    CopyCountedSection(c.geo(), c.out, record, section);
}

void KeepFlybyCameras(Conversion& c) {
    ByteReader& src = c.geo();
    src.setSection("flyby cameras");
    std::uint32_t count = src.u32();
    auto records = src.bytes(SectionBytes(src, count, sizes::kFlybyCamera, "flyby cameras"));
    // The older versions have no flyby cameras; they live on only as cinematic frames.
    c.flybyCameras = ReadFlybyCameras(records);
    if (count != 0) c.report.WriteLog("ConvertLevel() -> Error: Flyby cameras not supported in this Tomb Raider version!");
}

}  // namespace

void CamerasBoxesPhase(Conversion& c) {
    ByteReader& src = c.geo();
    c.report.WriteLog("Copying cameras");
    TakeFromSource(c, sizes::kCamera, "cameras");
    if (c.target == LevelVersion::Tr5) CopyTr5FlybyCameras(c);
    else KeepFlybyCameras(c);
    c.report.WriteLog("Copying sound sources");
    TakeFromSource(c, sizes::kSoundSource, "sound sources");

    c.report.WriteLog("Copying boxes, overlaps and zones");
    std::uint32_t baseBoxes = SkipCountedSection(c.base, sizes::Box(c.target), "boxes");
    std::uint32_t boxes = sizes::IsTr1Family(c.target)
                              ? WriteTr1Boxes(src, c.out)
                              : CopyCountedSection(src, c.out, sizes::Box(LevelVersion::Tr4), "boxes");
    TakeFromSource(c, sizes::kOverlap, "overlaps");
    c.base.setSection("zones");
    c.base.skip(SectionBytes(c.base, baseBoxes, sizes::Zone(c.target), "zones"));
    src.setSection("zones");
    if (sizes::IsTr1Family(c.target)) WriteTr1Zones(src, c.out, boxes, c.report);
    else CopyBlock(src, c.out, SectionBytes(src, boxes, sizes::Zone(LevelVersion::Tr4), "zones"), "zones");

    // The base's animated textures belong to its own textures; they are dropped.
    SkipCountedSection(c.base, 2, "animated textures");
    c.report.WriteLog("Copying animated textures");
    src.setSection("animated textures");
    std::uint32_t words = src.u32();
    auto bytes = src.bytes(SectionBytes(src, words, 2, "animated textures"));
    c.out.u32(words);
    c.animTexPos = c.out.pos();
    c.out.bytes(bytes);
    c.animTexWords.resize(words);
    for (std::uint32_t i = 0; i < words; ++i) c.animTexWords[i] = LoadU16(bytes.data() + 2 * i);
    c.report.SetProgress(85);
}

}  // namespace vosk
