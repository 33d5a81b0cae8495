// TR4 levels built with other objects than the generator's own (GenOptions::objects): TR4's
// own objects at their TR4 slots, the objects of a base level of another version as the level
// editor's compiler copies them from the object set the extractor wrote of that base, or both.

#include <algorithm>
#include <iterator>
#include <span>
#include <stdexcept>

#include "formats/record_sizes.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "tools/levelgen/gen_parts.h"

namespace vosk::gen::detail {

namespace {

constexpr std::uint16_t kNoAnimation = 0xFFFF;
constexpr std::int16_t kFirstAnimating = 427, kLastAnimating = 458;  // ANIMATING1 to ANIMATING16_MIP

// The extractor writes a TR1-TR3 animation record in the TR4 layout: the lateral speed and
// acceleration (8 bytes) after the acceleration, the rest as it was.
std::vector<std::uint8_t> Tr4Animations(const Level& base) {
    const std::uint32_t size = sizes::Animation(base.version);
    if (sizes::IsTr4Family(base.version)) return base.animations;
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at + size <= base.animations.size(); at += size) {
        out.insert(out.end(), base.animations.begin() + static_cast<std::ptrdiff_t>(at),
                   base.animations.begin() + static_cast<std::ptrdiff_t>(at + 16));
        out.insert(out.end(), 8, 0);
        out.insert(out.end(), base.animations.begin() + static_cast<std::ptrdiff_t>(at + 16),
                   base.animations.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    return out;
}

}  // namespace

}  // namespace vosk::gen::detail

namespace vosk::gen {

// The level's own meshes, moveables and animations stay (its static meshes and decorative
// items use them) but for the moveables of the numbers the base has; the base's follow, their
// references moved past the level's own. TR1 keyframes are copied as they are (the extractor
// lays them out again; nothing here reads them).
void UseObjectsOf(Level& level, const Level& base) {
    using namespace detail;
    const auto meshes = static_cast<std::uint16_t>(level.meshes.size());
    const auto trees = static_cast<std::uint32_t>(level.meshTrees.size());
    const auto frameBytes = static_cast<std::uint32_t>(level.frames.size() * 2);
    const std::uint32_t size = sizes::Animation(LevelVersion::Tr4);
    const auto animations = static_cast<std::uint16_t>(level.animations.size() / size);
    const auto stateChanges = static_cast<std::uint16_t>(level.stateChanges.size() / 6);
    const auto dispatches = static_cast<std::uint16_t>(level.animDispatches.size() / 8);
    const auto commands = static_cast<std::uint16_t>(level.animCommands.size());
    auto add = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t by) {
        StoreU16(bytes.data() + at, static_cast<std::uint16_t>(LoadU16(bytes.data() + at) + by));
    };

    level.meshes.insert(level.meshes.end(), base.meshes.begin(), base.meshes.end());
    RecomputeMeshPointers(level);
    level.meshTrees.insert(level.meshTrees.end(), base.meshTrees.begin(), base.meshTrees.end());
    level.frames.insert(level.frames.end(), base.frames.begin(), base.frames.end());
    // TR4 animation records: frame offset (0), next animation (28), state changes (34),
    // commands (38); state changes: their dispatches (4); dispatches: next animation (4).
    std::vector<std::uint8_t> records = Tr4Animations(base);
    for (std::size_t at = 0; at + size <= records.size(); at += size) {
        StoreU32(records.data() + at, LoadU32(records.data() + at) + frameBytes);
        add(records, at + 28, animations);
        add(records, at + 34, stateChanges);
        add(records, at + 38, commands);
    }
    level.animations.insert(level.animations.end(), records.begin(), records.end());
    std::vector<std::uint8_t> changes = base.stateChanges;
    for (std::size_t at = 0; at + 6 <= changes.size(); at += 6) add(changes, at + 4, dispatches);
    level.stateChanges.insert(level.stateChanges.end(), changes.begin(), changes.end());
    std::vector<std::uint8_t> ranges = base.animDispatches;
    for (std::size_t at = 0; at + 8 <= ranges.size(); at += 8) add(ranges, at + 4, animations);
    level.animDispatches.insert(level.animDispatches.end(), ranges.begin(), ranges.end());
    level.animCommands.insert(level.animCommands.end(), base.animCommands.begin(), base.animCommands.end());
    // A number may stand twice in the base (TR5's empty moveable is numbered 0, as Lara is).
    std::erase_if(level.moveables, [&](const Moveable& own) {
        return std::any_of(base.moveables.begin(), base.moveables.end(),
                           [&](const Moveable& m) { return m.objectId == own.objectId; });
    });
    for (Moveable m : base.moveables) {
        m.firstMesh = static_cast<std::uint16_t>(m.firstMesh + meshes);
        m.meshTree += trees;
        m.frameOffset += frameBytes;
        if (m.animation != kNoAnimation) m.animation = static_cast<std::uint16_t>(m.animation + animations);
        level.moveables.push_back(m);
    }

    const auto spriteOffset = static_cast<std::int16_t>(level.spriteTextures.size());
    const int pages = std::max(1, static_cast<int>(level.pages.size()));
    for (SpriteTexture s : base.spriteTextures) {
        s.tile = static_cast<std::uint16_t>(std::min<int>(s.tile, pages - 1));
        level.spriteTextures.push_back(s);
    }
    for (SpriteSequence q : base.spriteSequences) {
        std::erase_if(level.spriteSequences, [&](const SpriteSequence& own) { return own.objectId == q.objectId; });
        q.offset = static_cast<std::int16_t>(q.offset + spriteOffset);
        level.spriteSequences.push_back(q);
    }
}

}  // namespace vosk::gen

namespace vosk::gen::detail {

namespace {

// TR4's own objects: one moveable each at its TR4 slot, made of a copy of one of the level's
// meshes moved by one unit, so that its shape is no base's; without animations.
void AddTr4Objects(Level& level, std::span<const std::int16_t> objects) {
    if (level.meshes.empty()) throw std::invalid_argument("levelgen: TR4 objects need meshes");
    const std::size_t own = level.meshes.size();
    for (std::size_t k = 0; k < objects.size(); ++k) {
        Mesh mesh = level.meshes[k % own];
        for (Vec3s& v : mesh.vertices) v.x = static_cast<std::int16_t>(v.x + 1);
        level.meshes.push_back(std::move(mesh));
        const auto id = static_cast<std::uint32_t>(objects[k]);
        std::erase_if(level.moveables, [&](const Moveable& m) { return m.objectId == id; });
        level.moveables.push_back({id, 1, static_cast<std::uint16_t>(level.meshes.size() - 1), 0, 0, kNoAnimation});
    }
    RecomputeMeshPointers(level);
}

}  // namespace

void ApplyObjectSource(Level& level, const GenOptions& o) {
    if (o.objects == ObjectSource::Own) return;
    if (level.version != LevelVersion::Tr4) throw std::invalid_argument("levelgen: --objects is for TR4 levels");
    std::vector<std::int16_t> baseObjects;
    if (o.objects != ObjectSource::Tr4) {
        GenOptions b;
        b.version = o.objectsBase;
        b.seed = o.objectsBaseSeed;
        const Level base = Generate(b);
        UseObjectsOf(level, base);
        for (const Moveable& m : base.moveables)
            if (m.objectId != 0) baseObjects.push_back(static_cast<std::int16_t>(m.objectId));
        for (const SpriteSequence& s : base.spriteSequences) baseObjects.push_back(static_cast<std::int16_t>(s.objectId));
    }
    if (o.objects != ObjectSource::Base) AddTr4Objects(level, kTr4ItemObjects);
    // The items after the player take the objects in turn; a mix alternates between the two.
    std::vector<std::int16_t> order;
    const std::size_t n = std::max(baseObjects.size(), std::size(kTr4ItemObjects));
    for (std::size_t k = 0; k < n; ++k) {
        if (o.objects != ObjectSource::Tr4 && k < baseObjects.size()) order.push_back(baseObjects[k]);
        if (o.objects != ObjectSource::Base && k < std::size(kTr4ItemObjects)) order.push_back(kTr4ItemObjects[k]);
    }
    std::size_t next = 0;
    const std::vector<std::int16_t>& extra = o.extraItemObjects;
    for (Item& item : level.items) {
        // The player, the decorative items and the items of objects asked for stay as they are.
        const bool decorative = item.objectId >= kFirstAnimating && item.objectId <= kLastAnimating;
        if (item.objectId == 0 || decorative || std::find(extra.begin(), extra.end(), item.objectId) != extra.end() ||
            order.empty())
            continue;
        item.objectId = order[next++ % order.size()];
    }
}

}  // namespace vosk::gen::detail
