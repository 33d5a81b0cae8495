#include <algorithm>

#include "checks/engine_limits.h"
#include "plan/level_plan.h"
#include "compiler/phases.h"
#include "rooms/floor_data_rewrite.h"
#include "support/byte_reader.h"

namespace vosk {

namespace {

// The source's floor data words where the geometry reader stands; nothing when its count does
// not fit the bytes left, which the object block phase then reports as it copies it.
std::optional<std::vector<std::uint16_t>> PeekFloorData(const ByteReader& geo) {
    if (geo.remaining() < 4) return std::nullopt;
    const std::uint8_t* at = geo.data().data() + geo.pos();
    const std::uint64_t count = LoadU32(at);
    if (count * 2 > geo.remaining() - 4) return std::nullopt;
    std::vector<std::uint16_t> words(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = LoadU16(at + 4 + 2 * i);
    return words;
}

// The rewrite over the rooms as read, where the plan has none.
FloorDataRewrite RewriteSourceFloorData(const Conversion& c, std::span<const std::uint16_t> words) {
    std::vector<PlacedSector> sectors;
    for (std::size_t r = 0; r < c.rooms.Rooms.size(); ++r) {
        const Tr4Room& room = c.rooms.Rooms[r];
        const std::size_t rows = room.NumZSectors > 0 ? static_cast<std::size_t>(room.NumZSectors) : 1;
        for (std::size_t k = 0; k < room.Sectors.size(); ++k)
            sectors.push_back({static_cast<std::uint32_t>(r), static_cast<std::uint16_t>(k / rows),
                               static_cast<std::uint16_t>(k % rows), room.Sectors[k]});
    }
    // What the floor data names, as the new level holds it: the source's rooms, cameras and
    // flyby sequences; its items renumbered by the plan.
    FloorDataLevel level;
    if (c.sourceMap) {
        level = FloorDataLevelOf(*c.sourceMap, c.sourceBytes);
    } else {
        std::vector<RoomFootprint>& rooms = level.rooms.emplace();
        for (const Tr4Room& room : c.rooms.Rooms)
            rooms.push_back({room.X, room.Z, static_cast<std::uint32_t>(std::max<std::int16_t>(room.NumXSectors, 0)),
                             static_cast<std::uint32_t>(std::max<std::int16_t>(room.NumZSectors, 0))});
    }
    return PlanFloorData(c.target, words, sectors, std::move(level), c.sourceMap ? &c.plan.items : nullptr);
}

}  // namespace

void FloorDataPhase(Conversion& c) {
    std::optional<std::vector<std::uint16_t>> words = PeekFloorData(c.geo());
    if (!words) return;

    std::size_t sectorCount = 0;
    for (const Tr4Room& room : c.rooms.Rooms) sectorCount += room.Sectors.size();
    FloorDataRewrite rewrite;
    if (c.planned && c.plan.floorData && c.plan.floorData->sectors.size() == sectorCount) {
        // Planned from the same source sections the rooms were just read from.
        rewrite = std::move(*c.plan.floorData);
        c.plan.floorData.reset();
    } else {
        rewrite = RewriteSourceFloorData(c, *words);
    }
    std::size_t k = 0;
    for (Tr4Room& room : c.rooms.Rooms)
        for (RoomSector& s : room.Sectors) s = rewrite.sectors[k++];
    for (const std::string& line : FloorDataChangeLines(rewrite, GameName(c.target))) c.report.WriteLog(line);
    c.floorData = std::move(rewrite.words);
}

}  // namespace vosk
