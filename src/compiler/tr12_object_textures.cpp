// "Copying TR1/2 object textures": the detour through the "temp.tr2" work buffer.

#include <string>
#include <system_error>

#include "compiler/animated_textures.h"
#include "compiler/packed_pages.h"
#include "compiler/source_object_textures.h"
#include "compiler/static_meshes_phase.h"
#include "compiler/texture_remap.h"
#include "compiler/tr12_phases.h"
#include "formats/record_sizes.h"
#include "support/binary_file.h"

namespace vosk {

namespace {

constexpr const char* kLogLine = "Copying TR1/2 object textures";
constexpr const char* kWorkFile = "temp.tr2";
constexpr std::uint16_t kOpaqueAttribute = 1;
constexpr std::uint16_t kTr4AdditiveAttribute = 2;  // not blended the same way by the older engines

void WriteRoomTextures(Conversion& c, const RoomTextureIds& ids, const std::vector<SourceObjectTexture>& textures) {
    for (const RoomTextureId& id : ids.entries) {
        CheckSourceTextureNumber(id.sourceId, textures.size());
        SourceObjectTexture t = textures[static_cast<std::size_t>(id.sourceId)];
        // The older engines read the whole word as the page: the TR4 triangle flag (bit 15)
        // goes, as it does for TR3.
        const std::int16_t tile = NewTexturePage(c, id.sourceId, t);
        c.out.u16(t.attribute == kTr4AdditiveAttribute ? kOpaqueAttribute : t.attribute);
        c.out.i16(tile);
        c.out.bytes(t.corners);
    }
}

}  // namespace

void StartObjectTextureDetour(Conversion& c) {
    c.report.WriteLog(kLogLine);
    ObjectTextureDetour& d = c.detour;
    c.base.setSection("object textures");
    d.baseCount = c.base.u32();
    auto records = c.base.bytes(SectionBytes(c.base, d.baseCount, sizes::ObjectTexture(c.target), "object textures"));
    d.countPos = c.out.pos();
    c.out.u32(d.baseCount);
    c.out.bytes(records);
    d.endPos = c.out.pos();

    // An earlier conversion's work file must not survive into this one.
    std::error_code ignored;
    std::filesystem::remove(c.workFolder / kWorkFile, ignored);
    // From here to the second part, everything the phases write goes to the work buffer.
    std::swap(d.heldNewLevel, c.out);
    d.active = true;
}

void FinishObjectTextureDetour(Conversion& c) {
    ObjectTextureDetour& d = c.detour;
    if (!d.active) {
        throw LevelError(ErrorKind::DamagedData, "the object texture detour was not started", {kNewRole, "object textures"});
    }
    std::vector<SourceObjectTexture> sourceTextures = ReadSourceObjectTextures(c.geo());
    c.report.WriteLog(kLogLine);

    TextureNumberList numbers;
    for (std::int32_t n : c.faceTextures) numbers.add(n);
    AddCarriedTextureNumbers(c, numbers);
    TextureTables tables = BuildTextureTables(numbers, c.animTexWords, d.baseCount, c.report);
    // The animated textures were written into the work buffer, which is still the writer.
    RewriteAnimatedTextures(c.out.data(), c.animTexPos, tables.animated, tables.ids, kWorkFile);
    WriteWholeFile(c.workFolder / kWorkFile, c.out.data(), kWorkFile);

    ByteWriter workBuffer;
    std::swap(workBuffer, c.out);
    std::swap(c.out, d.heldNewLevel);
    d.active = false;

    std::uint64_t total = std::uint64_t{d.baseCount} + tables.ids.entries.size();
    if (total > UINT32_MAX) {
        throw LevelError(ErrorKind::Overflow, "object texture count " + std::to_string(total) + " does not fit 32 bits",
                         {kNewRole, "object textures", d.countPos});
    }
    c.out.patchU32(d.countPos, static_cast<std::uint32_t>(total));
    WriteRoomTextures(c, tables.ids, sourceTextures);
    SetCarriedTextureWords(c, tables.ids);
    RemapTr23TextureIds(c.out.data(), c.roomFacePos, tables.ids, c.report);
    c.out.bytes(workBuffer.data());
    c.report.SetProgress(90);
}

}  // namespace vosk
