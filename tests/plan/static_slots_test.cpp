// The plan of which static mesh each room static of a source names in the new level, over
// generated levels: the base's mesh kept, carried slots keeping or changing their numbers,
// and every reason a slot is dropped.

#include <gtest/gtest.h>

#include <functional>

#include "plan/static_slots.h"
#include "formats/level_map.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;

namespace {

struct Pair {
    gen::Level source, base;
};

// Source slots 5 (mesh 0) and 57 (mesh 2), placed in room 0; a base of `target` without statics.
Pair MakePair(LevelVersion target) {
    Pair p{gen::Generate({.version = LevelVersion::Tr4, .seed = 4, .pages = 2, .staticMeshes = 2}),
           gen::Generate({.version = target, .seed = 9, .pages = 2})};
    p.source.staticMeshes[0].staticId = 5, p.source.staticMeshes[0].mesh = 0;
    p.source.staticMeshes[1].staticId = 57, p.source.staticMeshes[1].mesh = 2;
    for (auto& room : p.source.rooms) room.staticMeshes.clear();
    p.source.rooms[0].staticMeshes = {{0, 0, 0, 0, 0, 0, 5}, {1024, 0, 0, 0, 0, 0, 57}};
    p.base.staticMeshes.clear();
    return p;
}

void DefineInBase(Pair& p, std::uint32_t slot, std::uint16_t mesh) {
    gen::StaticMesh s;
    s.staticId = slot;
    s.mesh = mesh;
    p.base.staticMeshes.push_back(s);
}

struct Outcome {
    std::map<std::uint32_t, std::uint32_t> slotOf;
    std::map<std::uint32_t, std::string> dropped;
    std::vector<std::uint32_t> carried;  // source slots
};

Outcome Plan(const Pair& p, LevelVersion target, bool erase = false) {
    const auto source = gen::Serialize(p.source), base = gen::Serialize(p.base);
    const LevelMap s = WalkLevel(source, "s.tr4"), b = WalkLevel(base, gen::DefaultFileName(target, 9));
    StaticSlotPlan plan = PlanStaticSlots({s, source, b, base, target, false, erase});
    Outcome o{plan.slotOf, plan.dropped, {}};
    for (const CarriedStatic& c : plan.carried) o.carried.push_back(c.sourceSlot);
    return o;
}

bool Has(const std::map<std::uint32_t, std::string>& dropped, std::uint32_t slot, std::string_view words) {
    auto it = dropped.find(slot);
    return it != dropped.end() && it->second.find(words) != std::string::npos;
}

TEST(StaticSlots, CarriedSlotsKeepTheirNumberInsideTheTableAndTakeTheLowestFreeOneOutside) {
    for (LevelVersion target : {LevelVersion::Tr1, LevelVersion::Tr2, LevelVersion::Tr3, LevelVersion::Tr5}) {
        SCOPED_TRACE(VersionName(target));
        Pair p = MakePair(target);
        DefineInBase(p, 0, 1);
        const Outcome o = Plan(p, target);
        EXPECT_TRUE(o.dropped.empty());
        EXPECT_EQ(o.carried, (std::vector<std::uint32_t>{5, 57}));
        EXPECT_EQ(o.slotOf.at(5), 5u);
        // 57 lies past the 50 slots of TR1 to TR3; TR5 keeps it. Slot 0 is the base's.
        EXPECT_EQ(o.slotOf.at(57), target == LevelVersion::Tr5 ? 57u : 1u);
    }
}

TEST(StaticSlots, TheBaseMeshIsKeptWhereItIsTheSameOrTheSourceHasNone) {
    Pair p = MakePair(LevelVersion::Tr2);
    p.base.meshes.push_back(p.source.meshes[0]);  // the same vertices as source slot 5's mesh
    gen::RecomputeMeshPointers(p.base);
    DefineInBase(p, 5, static_cast<std::uint16_t>(p.base.meshes.size() - 1));
    DefineInBase(p, 57, 1);       // a different mesh: carried elsewhere
    DefineInBase(p, 8, 1);        // named by a room static, not defined by the source
    p.source.rooms[1].staticMeshes = {{0, 0, 0, 0, 0, 0, 8}};
    const Outcome o = Plan(p, LevelVersion::Tr2);
    EXPECT_TRUE(o.dropped.empty());
    EXPECT_EQ(o.carried, (std::vector<std::uint32_t>{57}));
    EXPECT_EQ(o.slotOf, (std::map<std::uint32_t, std::uint32_t>{{5, 5}, {8, 8}, {57, 0}}));
}

struct DropCase {
    const char* name;
    std::function<void(Pair&)> change;
    std::uint32_t slot;
    const char* reason;  // words of the reason
};

const DropCase kDrops[] = {
    {"slot the source does not define", [](Pair& p) { p.source.rooms[0].staticMeshes[0].meshId = 33; }, 33,
     "defines no static mesh"},
    {"face naming a texture the source lacks",
     [](Pair& p) { p.source.meshes[0].triangles[0].texture = static_cast<std::uint16_t>(p.source.objectTextures.size()); },
     5, "damaged"},
    {"face naming a vertex the mesh lacks",
     [](Pair& p) { p.source.meshes[0].triangles[0].vertices[1] = static_cast<std::uint16_t>(p.source.meshes[0].vertices.size()); },
     5, "damaged"},
    {"no slot free",
     [](Pair& p) {
         for (std::uint16_t s = 0; s < 50; ++s)
             if (s != 5) DefineInBase(p, s, 1);
     },
     57, "no slot is free in the 50-slot static table"},
};

TEST(StaticSlots, WhatCannotBeCarriedIsDroppedWithItsReason) {
    for (const DropCase& k : kDrops) {
        SCOPED_TRACE(k.name);
        Pair p = MakePair(LevelVersion::Tr2);
        k.change(p);
        const Outcome o = Plan(p, LevelVersion::Tr2);
        EXPECT_TRUE(Has(o.dropped, k.slot, k.reason)) << (o.dropped.count(k.slot) ? o.dropped.at(k.slot) : "not dropped");
        EXPECT_FALSE(o.slotOf.count(k.slot));
        EXPECT_EQ(o.dropped.size(), 1u);
    }
}

TEST(StaticSlots, ATr2BaseNearItsPageLimitStillCarriesAMeshTexturedFromAnotherPage) {
    Pair p = MakePair(LevelVersion::Tr2);
    // Source slot 5's faces all on page 2, the source's first object page (after its 2 room pages).
    const std::uint16_t t = p.source.meshes[0].triangles[0].texture;
    p.source.objectTextures[t].tile = 2;
    for (auto& f : p.source.meshes[0].triangles) f.texture = t;
    p.source.meshes[0].rectangles.clear();
    // Only the texels the new level draws are carried, packed, whatever page they come from: the
    // page count they come to is the compatibility check's to weigh.
    for (std::uint16_t pages : {29, 30, 31}) {
        SCOPED_TRACE(pages);
        p.base = gen::Generate({.version = LevelVersion::Tr2, .seed = 9, .pages = pages});
        p.base.staticMeshes.clear();
        const Outcome o = Plan(p, LevelVersion::Tr2);
        EXPECT_EQ(o.slotOf.count(5), 1u);
        EXPECT_FALSE(o.dropped.contains(5));
    }
}

TEST(StaticSlots, ErasedStaticsPlanNothingForTheTargetsThatEraseThem) {
    for (LevelVersion target : {LevelVersion::Tr3, LevelVersion::Tr5}) {
        const Outcome o = Plan(MakePair(target), target, true);
        EXPECT_TRUE(o.slotOf.empty() && o.dropped.empty() && o.carried.empty());
    }
    EXPECT_EQ(Plan(MakePair(LevelVersion::Tr2), LevelVersion::Tr2, true).carried.size(), 2u) << "TR2 writes them all";
}

}  // namespace
