/*
 * Decides which static mesh slots the new level takes from the source. For each slot the source
 * rooms place, the base's mesh is reused where it matches, or where the source's mesh is unusable.
 * Otherwise the source's mesh is carried if the slot is defined, its faces and textures check out,
 * and its last texture page fits the pages the target can take. Carried meshes keep their slot
 * number when it lies inside the target's static table and is not taken by a base static. The rest
 * take the lowest free slots, and any that find none are dropped with a reason. LevelMeshes
 * indexes a level's mesh data by mesh pointer and by static slot for these lookups.
 */
#include "plan/static_slots.h"

#include <algorithm>
#include <optional>
#include <set>

#include "plan/texture_packing.h"
#include "formats/record_sizes.h"

namespace vosk {

LevelMeshes::LevelMeshes(const LevelMap& map, LevelBytes file) : version(map.version) {
    data = SectionRecords(map, file, section::kMeshData);
    std::span<const std::uint8_t> p = SectionRecords(map, file, section::kMeshPointers);
    // Pointers are read as whole 32-bit words; a trailing partial word is ignored.
    for (std::size_t at = 0; at + 4 <= p.size(); at += 4) pointers.push_back(LoadU32(p.data() + at));
    try {
        meshes = WalkMeshes(data, map.version);
    } catch (const LevelError&) {
        // A mesh section that fails to walk leaves no meshes, so every later meshAt returns
        // nothing instead of throwing.
        meshes.clear();
    }
    // emplace keeps the first record when a static id repeats.
    for (const StaticMeshRecord& s : ReadStaticMeshes(map, file)) statics.emplace(s.staticId, s);
}

std::optional<MeshRecord> LevelMeshes::meshAt(std::size_t pointer) const {
    if (pointer >= pointers.size()) return std::nullopt;
    const std::uint32_t offset = pointers[pointer];
    // The binary search takes the walked meshes as ordered by offset; a pointer that matches no
    // mesh start gives nothing.
    auto it = std::lower_bound(meshes.begin(), meshes.end(), offset,
                               [](const MeshInfo& m, std::uint32_t o) { return m.offset < o; });
    if (it == meshes.end() || it->offset != offset) return std::nullopt;
    return ReadMeshRecord(data, *it, version);
}

std::optional<MeshRecord> LevelMeshes::meshOf(std::uint32_t slot) const {
    auto s = statics.find(slot);
    if (s == statics.end()) return std::nullopt;
    return meshAt(s->second.mesh);
}

std::optional<std::uint32_t> LastTexturePage(const MeshRecord& mesh, const std::vector<ObjectTexture>& textures) {
    std::uint32_t last = 0;
    auto faces = [&](const std::vector<MeshRecordFace>& list, std::size_t corners) {
        for (const MeshRecordFace& f : list) {
            for (std::size_t k = 0; k < corners; ++k)
                if (f.vertices[k] >= mesh.vertices.size()) return false;
            // The top bit of the texture word and of the tile word is masked off, so 0x8005 names
            // texture 5.
            const std::size_t t = f.texture & 0x7FFF;
            if (t >= textures.size()) return false;
            last = std::max<std::uint32_t>(last, textures[t].tile & 0x7FFF);
        }
        return true;
    };
    // A mesh with no faces counts as page 0, which fits any limit of at least one page.
    if (mesh.rectangles.empty() && mesh.triangles.empty()) return 0;
    if (!faces(mesh.rectangles, 4) || !faces(mesh.triangles, 3)) return std::nullopt;
    return last;
}

std::uint64_t SourcePagesUsable(const NewLevelInputs& in) {
    // Only the texels the new level draws are carried then; the check counts the pages they fill.
    if (PacksSourcePages(in.target)) return PageCount(in.source, in.sourceFile);
    const std::uint64_t roomPages = RoomPageCount(in.source, in.sourceFile);
    std::uint64_t pageRoom = UINT32_MAX;
    if (const EngineLimit* limit = FindLimit(in.target, LimitKind::TexturePages)) {
        const std::uint64_t basePages = PageCount(in.base, in.baseFile);
        // Example: a limit of 32 pages with a base of 20 leaves room for 12; with 8 room pages the
        // source may use 12.
        pageRoom = limit->max > basePages ? limit->max - basePages : 0;
    }
    // Without a known limit the room is UINT32_MAX; a base already at or over the limit still
    // allows the source's own room pages.
    return std::max(roomPages, pageRoom);
}

std::string PagesPassedReason(LevelVersion target) {
    const EngineLimit* limit = FindLimit(target, LimitKind::TexturePages);
    return "its textures would pass the " + std::to_string(limit ? limit->max : 0) + " texture pages the game holds";
}

std::uint32_t StaticTableSize(LevelVersion v) {
    switch (v) {
        // TR1X (LostArtefacts/TRX, src/global/types.h of its Tomb1Main days): GAME_STATIC_ID
        // STATIC_NUMBER_OF = 50, the size of g_StaticObjects.
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return 50;
        // TR2Main global/vars.h: StaticObjects ARRAY_(0x00525C00, STATIC_INFO, [50]) in the
        // original game (256 only with its FEATURE_EXTENDED_LIMITS).
        case LevelVersion::Tr2: return 50;
        // Trxyebeep/tomb3 tomb3/game/objects.h: static_types PLANT0 to DEBRIS9,
        // NUMBER_STATIC_OBJECTS = 50.
        case LevelVersion::Tr3: return 50;
        // Trxyebeep/TOMB4 TOMB4/global/types.h: static_types PLANT0 to SHATTER9,
        // NUMBER_STATIC_OBJECTS = 60. No TR5 figure was found (Trxyebeep/TOMB5 keeps its
        // static table elsewhere); TR5 grew from the TR4 engine, so its table is taken as no
        // smaller.
        case LevelVersion::Tr4:
        case LevelVersion::Tr5: return 60;
    }
    return 0;
}

StaticSlotPlan PlanStaticSlots(const NewLevelInputs& in) {
    StaticSlotPlan plan;
    plan.sourcePages = static_cast<std::uint32_t>(RoomPageCount(in.source, in.sourceFile));
    if (in.eraseStaticMeshes && (in.target == LevelVersion::Tr3 || in.target == LevelVersion::Tr5)) return plan;

    std::set<std::uint32_t> used;
    for (const PlacedStatic& s : ReadRoomStatics(in.source, in.sourceFile)) used.insert(s.mesh.MeshID);
    if (used.empty()) return plan;

    const LevelMeshes source(in.source, in.sourceFile);
    const LevelMeshes base(in.base, in.baseFile);
    const std::vector<ObjectTexture> textures = ReadObjectTextures(in.source, in.sourceFile);
    const std::uint64_t usablePages = SourcePagesUsable(in);
    const std::uint64_t sourcePageTotal = PageCount(in.source, in.sourceFile);

    std::vector<CarriedStatic> toCarry;
    std::vector<std::uint32_t> lastPages;
    for (std::uint32_t slot : used) {
        std::optional<MeshRecord> mesh = source.meshOf(slot);
        // A missing mesh or a bad face becomes UINT32_MAX, which no page total reaches, so the
        // mesh counts as unsound.
        const std::uint32_t lastPage = mesh ? LastTexturePage(*mesh, textures).value_or(UINT32_MAX) : UINT32_MAX;
        const bool sound = lastPage < sourcePageTotal;
        // The base's own mesh where it has the same one, or where the source gives none to carry.
        if (base.statics.count(slot)) {
            std::optional<MeshRecord> baseMesh = base.meshOf(slot);
            // An unsound source mesh falls back to the base's slot without comparison; a sound one
            // reuses it only when the vertex lists are identical.
            if (!sound || (baseMesh && baseMesh->vertices == mesh->vertices)) {
                plan.slotOf[slot] = slot;
                continue;
            }
        }
        // Reached when the base lacks the slot, or when the base's mesh differs from a sound
        // source mesh.
        if (!source.statics.count(slot)) {
            plan.dropped[slot] = "the source level defines no static mesh in this slot";
            continue;
        }
        if (!sound) {
            plan.dropped[slot] = "its mesh in the source level is damaged";
            continue;
        }
        if (lastPage >= usablePages) {
            plan.dropped[slot] = PagesPassedReason(in.target);
            continue;
        }
        toCarry.push_back({slot, slot, source.statics.at(slot), std::move(*mesh)});
        toCarry.back().record.staticId = slot;
        lastPages.push_back(lastPage);
    }

    // Slots keep their numbers where they can; the others take the lowest free ones.
    const std::uint32_t table = StaticTableSize(in.target);
    std::set<std::uint32_t> taken;
    for (const auto& [slot, record] : base.statics) taken.insert(slot);
    std::vector<bool> placed(toCarry.size(), false);
    for (std::size_t i = 0; i < toCarry.size(); ++i) {
        // Example: with a 50-slot table, base slots 0 to 9, and carried slots 5, 12 and 70, slot
        // 12 keeps its number while 5 and 70 later get 10 and 11.
        if (toCarry[i].sourceSlot < table && taken.insert(toCarry[i].sourceSlot).second) placed[i] = true;
    }
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < toCarry.size(); ++i) {
        if (placed[i]) continue;
        while (next < table && taken.count(next)) ++next;
        if (next == table) {
            plan.dropped[toCarry[i].sourceSlot] =
                "no slot is free in the " + std::to_string(table) + "-slot static table of the game";
            continue;
        }
        toCarry[i].slot = next;
        taken.insert(next);
        placed[i] = true;
    }
    for (std::size_t i = 0; i < toCarry.size(); ++i) {
        if (!placed[i]) continue;
        plan.slotOf[toCarry[i].sourceSlot] = toCarry[i].slot;
        // Page counts grow to cover each carried mesh; a last page of 9 needs 10 pages.
        plan.sourcePages = std::max(plan.sourcePages, lastPages[i] + 1);
        plan.carried.push_back(std::move(toCarry[i]));
    }
    return plan;
}

}  // namespace vosk
