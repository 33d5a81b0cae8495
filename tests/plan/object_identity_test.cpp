// Which objects of a TR4 level are a base level's, as the level editor's compiler copies them
// from the set the extractor wrote of that base, and which are TR4's own: per object, for
// bases of every version.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "plan/object_identity.h"
#include "tools/levelgen/levelgen.h"

using namespace vosk;

namespace {

// Members are initialised in declaration order, so `bytes` is filled before `map` walks it;
// swapping the two fields would walk an empty buffer.
struct Walked {
    std::vector<std::uint8_t> bytes;
    LevelMap map;
    explicit Walked(const gen::Level& level, const std::string& name)
        : bytes(gen::Serialize(level)), map(WalkLevel(bytes, name)) {}
};

// TR2 and TR3 both fall to the default name, which is passed to `WalkLevel` with the bytes.
const char* NameFor(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1: return "base.phd";
        case LevelVersion::Tub: return "base.tub";
        case LevelVersion::Tr5: return "base.trc";
        default: return "base.tr2";
    }
}

TEST(ObjectIdentity, TellsTheBasesObjectsFromTr4sOwnPerObject) {
    // Every version but TR4 serves as a base.
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2, LevelVersion::Tr3, LevelVersion::Tr5}) {
        SCOPED_TRACE(VersionName(v));
        const gen::Level baseLevel = gen::Generate({.version = v, .seed = 21});
        const Walked base(baseLevel, NameFor(v));
        // The mix reuses seed 21 for its base objects, so they match `baseLevel`'s.
        const Walked mix(gen::Generate({.version = LevelVersion::Tr4, .seed = 22, .objects = gen::ObjectSource::Mix,
                                        .objectsBase = v, .objectsBaseSeed = 21}),
                         "mix.tr4");
        // Asked ids are the base's moveables and sprite sequences, then TR4's item objects, then
        // 464.
        std::vector<std::int16_t> asked;
        for (const gen::Moveable& m : baseLevel.moveables) asked.push_back(static_cast<std::int16_t>(m.objectId));
        for (const gen::SpriteSequence& s : baseLevel.spriteSequences) asked.push_back(static_cast<std::int16_t>(s.objectId));
        asked.insert(asked.end(), std::begin(gen::kTr4ItemObjects), std::end(gen::kTr4ItemObjects));
        asked.push_back(464);  // no object of this level
        const auto origins = RecogniseObjects(mix.map, mix.bytes, base.map, base.bytes, asked);
        const std::set<std::int16_t> tr4(std::begin(gen::kTr4ItemObjects), std::end(gen::kTr4ItemObjects));
        for (std::int16_t id : asked) {
            SCOPED_TRACE(id);
            // An id in TR4's item list is expected as Tr4 even if the base also holds it; 464
            // matches nothing and is Undefined.
            const ObjectOrigin expected = id == 464 ? ObjectOrigin::Undefined : tr4.count(id) ? ObjectOrigin::Tr4 : ObjectOrigin::Base;
            EXPECT_EQ(origins.at(id), expected);
        }

        // The generator's own objects, of another seed, are no base's.
        const Walked own(gen::Generate({.version = LevelVersion::Tr4, .seed = 23}), "own.tr4");
        std::vector<std::int16_t> ownIds;
        // Generated with the same options as `own`, to list that level's moveable ids.
        for (const gen::Moveable& m : gen::Generate({.version = LevelVersion::Tr4, .seed = 23}).moveables)
            ownIds.push_back(static_cast<std::int16_t>(m.objectId));
        // With seed 23 instead of 21, none of these objects match the base's, so each must come
        // back as Tr4.
        for (const auto& [id, origin] : RecogniseObjects(own.map, own.bytes, base.map, base.bytes, ownIds))
            EXPECT_EQ(origin, ObjectOrigin::Tr4) << id;
    }
}

// One changed vertex, one more animation, another mesh tree offset: each makes the object TR4's.
TEST(ObjectIdentity, AnyChangeToWhatTheCopySurvivesMakesTheObjectTr4s) {
    const gen::Level baseLevel = gen::Generate({.version = LevelVersion::Tr2, .seed = 31});
    const Walked base(baseLevel, "base.tr2");
    // Seed 31 is the base's, so this TR4 level carries the base's objects unchanged.
    const gen::Level copied = gen::Generate({.version = LevelVersion::Tr4, .seed = 32, .objects = gen::ObjectSource::Base,
                                             .objectsBase = LevelVersion::Tr2, .objectsBaseSeed = 31});
    const gen::Moveable& target = copied.moveables.back();
    // At least one mesh is needed so that `firstMesh` names a mesh whose vertex can be changed.
    ASSERT_GE(target.meshCount, 1);
    const auto id = static_cast<std::int16_t>(target.objectId);
    const std::int16_t ids[] = {id};

    gen::Level vertex = copied;
    // Lowering one vertex's y by 1 leaves everything else as copied; the mesh pointers are
    // recomputed before the level is serialised.
    vertex.meshes[target.firstMesh].vertices[0].y = static_cast<std::int16_t>(vertex.meshes[target.firstMesh].vertices[0].y - 1);
    gen::RecomputeMeshPointers(vertex);
    gen::Level tree = copied;
    // Raising the mesh count by one changes what the object's mesh tree covers.
    tree.moveables.back().meshCount = static_cast<std::uint16_t>(target.meshCount + 1);

    const Walked same(copied, "same.tr4"), v(vertex, "vertex.tr4"), t(tree, "tree.tr4");
    // The unchanged copy is the control: only the two changed levels must read as Tr4.
    EXPECT_EQ(RecogniseObjects(same.map, same.bytes, base.map, base.bytes, ids).at(id), ObjectOrigin::Base);
    EXPECT_EQ(RecogniseObjects(v.map, v.bytes, base.map, base.bytes, ids).at(id), ObjectOrigin::Tr4);
    EXPECT_EQ(RecogniseObjects(t.map, t.bytes, base.map, base.bytes, ids).at(id), ObjectOrigin::Tr4);
}

}  // namespace
