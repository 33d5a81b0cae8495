#include "compiler/static_meshes_phase.h"

#include <algorithm>
#include <string>

#include "checks/compatibility_check.h"
#include "plan/static_slots.h"
#include "formats/record_sizes.h"
#include "formats/room_records.h"

namespace vosk {

namespace {

std::string Slots(const StaticCarry& s) {
    std::string text;
    for (const CarriedMesh& m : s.meshes) {
        if (m.fromObject) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(m.record.staticId);
        if (m.record.staticId != m.sourceSlot) text += " from " + std::to_string(m.sourceSlot);
    }
    return text;
}

}  // namespace

void ApplyStaticSlots(Conversion& c) {
    const StaticCarry& s = c.statics;
    if (!s.planned()) return;
    for (std::size_t r = 0; r < c.rooms.Rooms.size(); ++r) {
        Tr4Room& room = c.rooms.Rooms[r];
        std::vector<RoomStaticMesh> kept;
        for (RoomStaticMesh m : room.StaticMeshes) {
            if (auto dropped = s.dropped.find(m.MeshID); dropped != s.dropped.end()) {
                c.report.WriteLog("Removed the static mesh of slot " + std::to_string(m.MeshID) + " in room " +
                                  std::to_string(r) + " at " + std::to_string(m.X) + " " + std::to_string(m.Y) + " " +
                                  std::to_string(m.Z) + ": " + dropped->second);
                continue;
            }
            if (auto slot = s.slotOf.find(m.MeshID); slot != s.slotOf.end()) m.MeshID = static_cast<std::uint16_t>(slot->second);
            kept.push_back(m);
        }
        room.StaticMeshes = std::move(kept);
        room.NumStaticMeshes = static_cast<std::int16_t>(room.StaticMeshes.size());
    }
}

void WriteMeshesWithCarried(Conversion& c) {
    StaticCarry& s = c.statics;
    SkipCountedSection(c.geo(), 2, "mesh data");
    c.base.setSection("mesh data");
    const std::uint32_t baseWords = c.base.u32();
    auto baseMeshes = c.base.bytes(SectionBytes(c.base, baseWords, 2, "mesh data"));
    std::uint64_t bytes = baseMeshes.size();
    std::vector<std::uint32_t> pointers;
    for (const CarriedMesh& m : s.meshes) {
        pointers.push_back(static_cast<std::uint32_t>(bytes));
        bytes += m.mesh.bytes.size();
    }
    if (bytes > INT32_MAX) {
        throw LevelError(ErrorKind::Overflow,
                         "mesh data of " + std::to_string(bytes) + " bytes with the carried static meshes does not fit a 32-bit signed size",
                         {kNewRole, "mesh data", c.out.pos()});
    }
    c.out.u32(static_cast<std::uint32_t>(bytes / 2));
    c.out.bytes(baseMeshes);
    for (const CarriedMesh& m : s.meshes) {
        const std::size_t start = c.out.pos();
        c.out.bytes(m.mesh.bytes);
        for (LaidOutMesh::TextureWord w : m.mesh.textures) {
            w.at += start;
            s.textureWords.push_back(w);
        }
    }

    SkipCountedSection(c.geo(), sizes::kMeshPointer, "mesh pointers");
    c.base.setSection("mesh pointers");
    const std::uint32_t basePointers = c.base.u32();
    auto basePointerBytes = c.base.bytes(SectionBytes(c.base, basePointers, sizes::kMeshPointer, "mesh pointers"));
    c.out.u32(basePointers + static_cast<std::uint32_t>(pointers.size()));
    c.out.bytes(basePointerBytes);
    for (std::size_t k = 0; k < pointers.size(); ++k) {
        c.out.u32(pointers[k]);
        // A static names its mesh by a 16-bit pointer index.
        const std::uint64_t index = std::uint64_t{basePointers} + k;
        if (index > UINT16_MAX) {
            throw LevelError(ErrorKind::Overflow,
                             "mesh pointer " + std::to_string(index) + " of a carried static mesh does not fit 16 bits",
                             {kNewRole, "mesh pointers", c.out.pos()});
        }
        s.meshes[k].record.mesh = static_cast<std::uint16_t>(index);
    }
}

void WriteStaticsWithCarried(Conversion& c) {
    const StaticCarry& s = c.statics;
    SkipCountedSection(c.geo(), sizes::kStaticMesh, "static meshes");
    c.base.setSection("static meshes");
    const std::uint32_t baseCount = c.base.u32();
    auto records = c.base.bytes(SectionBytes(c.base, baseCount, sizes::kStaticMesh, "static meshes"));
    c.out.u32(baseCount + static_cast<std::uint32_t>(s.meshes.size()));
    c.out.bytes(records);
    for (const CarriedMesh& m : s.meshes) {
        c.out.u32(m.record.staticId);
        c.out.u16(m.record.mesh);
        for (std::int16_t v : m.record.visibilityBox) c.out.i16(v);
        for (std::int16_t v : m.record.collisionBox) c.out.i16(v);
        c.out.u16(m.record.flags);
    }
    const auto carried = std::count_if(s.meshes.begin(), s.meshes.end(), [](const CarriedMesh& m) { return !m.fromObject; });
    if (carried != 0) {
        c.report.WriteLog("Static meshes carried from the source: " + std::to_string(carried) + " (slots " + Slots(s) +
                          ")");
    }
}

void AddCarriedTextureNumbers(const Conversion& c, TextureNumberList& numbers) {
    for (const CarriedMesh& m : c.statics.meshes)
        for (const LaidOutMesh::TextureWord& w : m.mesh.textures) numbers.add(w.sourceTexture);
}

void SetCarriedTextureWords(Conversion& c, const RoomTextureIds& ids) {
    for (const LaidOutMesh::TextureWord& w : c.statics.textureWords) {
        std::uint16_t word = NewTextureWord(ids, static_cast<std::int16_t>(w.sourceTexture),
                                            "texture number of a carried static mesh", {kNewRole, "mesh data", w.at});
        if (w.doubleSided) word |= kDoubleSidedBit;
        c.out.patchU16(w.at, word);
    }
}

}  // namespace vosk
