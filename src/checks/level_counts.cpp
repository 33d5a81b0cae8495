/*
 * Counts what a level holds against each engine limit and turns counts over a limit into findings.
 * CountsOf reads level-wide and per-room counts from a walked level's map. NewLevelCounts starts
 * from the source's counts and overwrites the level-wide ones the new level takes from the base or
 * the plans. AddLimitFindings compares the counts with the target's limits.
 */
#include "checks/level_counts.h"

#include <algorithm>
#include <map>
#include <set>

#include "plan/texture_packing.h"
#include "plan/static_slots.h"
#include "support/byte_reader.h"

namespace vosk {

// A kPages8 section gives the page count directly. Otherwise the page-counts section's three
// 16-bit counts are summed: 10, 2 and 5 give 17. If that section is absent or too short, the count
// is 0.
std::uint64_t PageCount(const LevelMap& map, LevelBytes file) {
    if (const SectionInfo* pages = map.find(section::kPages8)) return pages->count;
    const SectionInfo* counts = map.find(section::kPageCounts);
    if (!counts) return 0;
    auto bytes = map.bytes(*counts, file);
    if (bytes.size() < 6) return 0;
    return std::uint64_t{LoadU16(bytes.data())} + LoadU16(bytes.data() + 2) + LoadU16(bytes.data() + 4);
}

// Only the first of the three page counts is the rooms'; without a page-counts section the level's
// whole page count is taken.
std::uint64_t RoomPageCount(const LevelMap& map, LevelBytes file) {
    const SectionInfo* counts = map.find(section::kPageCounts);
    if (!counts) return PageCount(map, file);
    auto bytes = map.bytes(*counts, file);
    return bytes.size() < 2 ? 0 : LoadU16(bytes.data());
}

void AddAnimatedTextureNumbers(const std::vector<std::uint16_t>& words, std::set<std::uint16_t>& numbers) {
    // Word 0, the stored group count, is not trusted: the conversion takes the groups up to the
    // last word (compiler/animated_textures.h), and so does this.
    for (std::size_t at = 1; at < words.size();) {
        // Each group stores its size less one, so a word of 2 is followed by three texture
        // numbers; a group cut off by the end keeps the numbers that are there.
        const std::size_t n = std::size_t{words[at++]} + 1;
        for (std::size_t k = 0; k < n && at < words.size(); ++k) numbers.insert(words[at++]);
    }
}

namespace {

// Only the level-wide entry (room below 0) of a kind is set; per-room entries are left as they
// are.
void SetCount(std::vector<LimitCount>& counts, LimitKind kind, std::uint64_t value) {
    for (LimitCount& c : counts)
        if (c.kind == kind && c.room < 0) c.count = value;
}

}  // namespace

std::vector<std::int16_t> ItemObjectIds(const std::vector<ItemRecord>& items) {
    std::vector<std::int16_t> ids;
    ids.reserve(items.size());
    for (const ItemRecord& i : items) ids.push_back(i.objectId);
    return ids;
}

std::vector<LimitCount> CountsOf(const LevelMap& map, LevelBytes file) {
    std::vector<LimitCount> counts = {
        {LimitKind::Items, SectionCount(map, section::kItems)},
        {LimitKind::Rooms, map.rooms.size()},
        {LimitKind::ObjectTextures, SectionCount(map, section::kObjectTextures)},
        {LimitKind::SpriteTextures, SectionCount(map, section::kSpriteTextures)},
        {LimitKind::TexturePages, PageCount(map, file)},
        {LimitKind::Boxes, SectionCount(map, section::kBoxes)},
        {LimitKind::Overlaps, SectionCount(map, section::kOverlaps)},
        {LimitKind::Cameras, SectionCount(map, section::kCameras)},
        {LimitKind::SoundSources, SectionCount(map, section::kSoundSources)},
        {LimitKind::FloorDataWords, SectionCount(map, section::kFloorData)},
    };
    for (const RoomInfo& r : map.rooms) {
        // Per-room counts carry the room's index so that findings can name the room; faces are
        // rectangles and triangles together.
        std::int64_t room = r.index;
        counts.push_back({LimitKind::RoomVertices, r.vertices, room});
        counts.push_back({LimitKind::RoomFaces, std::uint64_t{r.rectangles} + r.triangles, room});
        counts.push_back({LimitKind::RoomLights, r.lights, room});
        counts.push_back({LimitKind::RoomStaticMeshes, r.staticMeshes, room});
    }
    return counts;
}

std::vector<LimitCount> NewLevelCounts(const NewLevelInputs& in, const ItemPlan& items, const StaticSlotPlan& statics,
                                       const TexturePacking* packed, std::span<const std::uint16_t> meshTextures) {
    std::vector<LimitCount> counts = CountsOf(in.source, in.sourceFile);
    SetCount(counts, LimitKind::Items, items.kept);

    // Object textures are the base's plus each distinct number that the source's room faces,
    // animated texture groups and carried statics use; the set counts a number they share once.
    std::set<std::uint16_t> roomTextures;
    for (std::uint16_t t : ReadRoomFaceTextures(in.source, in.sourceFile)) roomTextures.insert(t);
    AddAnimatedTextureNumbers(ReadAnimatedTextureWords(in.source, in.sourceFile), roomTextures);
    // The static meshes carried from the source bring their textures and pages.
    for (const CarriedStatic& s : statics.carried) {
        for (const auto* faces : {&s.mesh.rectangles, &s.mesh.triangles})
            for (const MeshRecordFace& f : *faces) roomTextures.insert(static_cast<std::uint16_t>(f.texture & 0x7FFF));
    }
    SetCount(counts, LimitKind::ObjectTextures, SectionCount(in.base, section::kObjectTextures) + roomTextures.size());
    SetCount(counts, LimitKind::SpriteTextures, SectionCount(in.base, section::kSpriteTextures));
    std::uint64_t sourcePages = statics.sourcePages;
    // Targets that pack source pages take the count from the packing, reusing the one passed in
    // when there is one; other targets take the statics plan's source pages.
    if (PacksSourcePages(in.target))
        sourcePages = packed ? packed->pages : PackSourceTextures(in.source, in.sourceFile, meshTextures).pages;
    SetCount(counts, LimitKind::TexturePages, PageCount(in.base, in.baseFile) + sourcePages);

    // The TR3 and TR5 room writers drop the static meshes on request.
    if (in.eraseStaticMeshes && (in.target == LevelVersion::Tr3 || in.target == LevelVersion::Tr5)) {
        for (LimitCount& c : counts)
            if (c.kind == LimitKind::RoomStaticMeshes) c.count = 0;
    }
    return counts;
}

const EngineLimit* FindLimit(LevelVersion game, LimitKind kind) {
    for (const EngineLimit& l : EngineLimits(game))
        if (l.kind == kind) return &l;
    return nullptr;
}

void AddLimitFindings(const std::vector<LimitCount>& counts, LevelVersion game, std::vector<Finding>& out) {
    const std::string holds = std::string("; the ") + GameName(game) + " game holds ";
    std::map<LimitKind, FindingList> rooms;
    for (const LimitCount& c : counts) {
        const EngineLimit* limit = FindLimit(game, c.kind);
        // A kind without a limit for this game gives nothing, and neither does a count equal to
        // the limit, since the limit is the most the game holds.
        if (!limit || c.count <= limit->max) continue;
        if (c.room < 0) {
            out.push_back({std::to_string(c.count) + " " + LimitNoun(c.kind) + holds + std::to_string(limit->max), {}, 0});
        } else {
            rooms[c.kind].add("room " + std::to_string(c.room) + " (" + std::to_string(c.count) + ")");
        }
    }
    // Rooms over one limit share a finding, such as "3 rooms have more vertices than the TR2 game
    // holds (1500 a room)", with up to ten rooms listed.
    for (auto& [kind, list] : rooms) {
        const std::string more = std::string(" more ") + LimitNoun(kind) + " than the " + GameName(game) +
                                 " game holds (" + std::to_string(FindLimit(game, kind)->max) + " a room)";
        list.report("room has" + more, "rooms have" + more, out);
    }
}

}  // namespace vosk
