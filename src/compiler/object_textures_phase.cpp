#include <string>

#include "compiler/animated_textures.h"
#include "compiler/packed_pages.h"
#include "compiler/phases.h"
#include "compiler/source_object_textures.h"
#include "compiler/static_meshes_phase.h"
#include "compiler/texture_remap.h"
#include "compiler/tr12_phases.h"
#include "compiler/tr5_phases.h"
#include "formats/record_sizes.h"

namespace vosk {

namespace {

constexpr std::uint16_t kTriangleFlag = 0x8000;  // TR4 marks triangle textures in the tile word

void WriteTr3RoomTextures(Conversion& c, const RoomTextureIds& ids,
                          const std::vector<SourceObjectTexture>& sourceTextures) {
    c.report.WriteLog("Writing room object textures");
    for (std::size_t i = 0; i < ids.entries.size(); ++i) {
        CheckSourceTextureNumber(ids.entries[i].sourceId, sourceTextures.size());
        SourceObjectTexture t = sourceTextures[static_cast<std::size_t>(ids.entries[i].sourceId)];
        const std::int16_t tile = NewTexturePage(c, ids.entries[i].sourceId, t);
        if (t.tile & kTriangleFlag) {
            c.report.WriteLog("Erasing 'Triangle-flag' in object texture #" + std::to_string(i));
            t.tile &= ~kTriangleFlag;
        }
        // TR3 takes a corner marker byte of 0 for "no corner"; TR4 uses 0 as a real value.
        for (std::size_t k = 0; k < 16; k += 4) {
            if (t.corners[k] == 0) t.corners[k] = 1;
            if (t.corners[k + 2] == 0) t.corners[k + 2] = 1;
        }
        c.out.u16(t.attribute);
        c.out.i16(tile);
        c.out.bytes(t.corners);
    }
}

}  // namespace

void ObjectTexturesPhase(Conversion& c) {
    if (KeepsObjectTexturesBeforeSprites(c.target)) return FinishObjectTextureDetour(c);
    if (c.target == LevelVersion::Tr5) return Tr5ObjectTexturesPhase(c);
    std::vector<SourceObjectTexture> sourceTextures = ReadSourceObjectTextures(c.geo());
    if (c.target != LevelVersion::Tr3) {
        throw LevelError(ErrorKind::DamagedData,
                         std::string("no object texture writer for ") + VersionName(c.target) + " targets",
                         {kNewRole, ""});
    }
    c.report.WriteLog("Copying TR3 object textures    ");
    c.base.setSection("object textures");
    std::uint32_t baseCount = c.base.u32();
    auto baseTextures = c.base.bytes(SectionBytes(c.base, baseCount, sizes::ObjectTexture(c.target), "object textures"));

    TextureNumberList numbers;
    for (std::int32_t n : c.faceTextures) numbers.add(n);
    AddCarriedTextureNumbers(c, numbers);
    TextureTables tables = BuildTextureTables(numbers, c.animTexWords, baseCount, c.report);
    RemapTr23TextureIds(c.out.data(), c.roomFacePos, tables.ids, c.report);
    RewriteAnimatedTextures(c.out.data(), c.animTexPos, tables.animated, tables.ids);
    SetCarriedTextureWords(c, tables.ids);

    c.out.u32(baseCount + static_cast<std::uint32_t>(tables.ids.entries.size()));
    c.out.bytes(baseTextures);
    WriteTr3RoomTextures(c, tables.ids, sourceTextures);
    c.report.SetProgress(90);
}

}  // namespace vosk
