#include "rooms/tr5_base_walk.h"

#include <algorithm>
#include <string_view>

namespace vosk {

namespace {

// The alternate room number lies 76 bytes after the size field; a room shorter than that
// would send the walk backwards.
constexpr std::uint32_t kAlternateRoomAt = 76;
constexpr std::uint32_t kMinRoomData = kAlternateRoomAt + 2;

}  // namespace

std::string SignedDecimal(std::int64_t v) { return (v < 0 ? "" : " ") + std::to_string(v); }

namespace {

// The room's size as the level data allows it; `after` is where the room's data begins.
void CheckRoomSize(const ByteReader& base, std::uint32_t roomSize, std::uint64_t after, std::uint64_t dataEnd) {
    if (roomSize < kMinRoomData) {
        base.fail(ErrorKind::DamagedData, "room data size " + std::to_string(roomSize) + " is below the " +
                                              std::to_string(kMinRoomData) + " bytes of the room header");
    }
    // The rooms lie inside the level data; a size past its end cannot be a room's.
    if (roomSize > dataEnd - std::min<std::uint64_t>(after, dataEnd)) {
        base.fail(ErrorKind::DamagedData, "room data size " + std::to_string(roomSize) +
                                              " runs past the end of the level data (offset " +
                                              std::to_string(dataEnd) + ")");
    }
}

std::string ListingLine(std::uint32_t index, std::int16_t alternate) {
    return SignedDecimal(index) + "\t" + SignedDecimal(alternate) + "\r\n";
}

// The rooms as the walker found them; `base` ends after the room block.
void ListWalkedRooms(ByteReader& base, const LevelMap& map, Tr5BaseWalk& walk) {
    walk.Tr5NumRooms = static_cast<std::uint32_t>(map.rooms.size());
    for (const RoomInfo& room : map.rooms) {
        base.setSection("rooms (room " + std::to_string(room.index) + ")");
        base.seek(room.offset + 8);  // after the label and the size word, as the checks name it
        CheckRoomSize(base, room.tr5.roomDataSize, base.pos(), walk.BaseDataEnd);
        walk.Rooms3Listing += ListingLine(room.index, room.alternateRoom);
    }
    base.seek(map.at(section::kRoomBlock).end());
}

// The rooms label by label, for a base the walker could not read. False on a missing label.
bool WalkRoomLabels(ByteReader& base, Tr5BaseWalk& walk) {
    walk.Tr5NumRooms = base.u32();
    for (std::uint32_t i = 0; i < walk.Tr5NumRooms; ++i) {
        base.setSection("rooms (room " + std::to_string(i) + ")");
        auto label = base.bytes(4);
        if (std::string_view(reinterpret_cast<const char*>(label.data()), 4) != "XELA") return false;
        std::uint32_t roomSize = base.u32();
        std::size_t after = base.pos();
        CheckRoomSize(base, roomSize, after, walk.BaseDataEnd);
        base.skip(kAlternateRoomAt);
        walk.Rooms3Listing += ListingLine(i, base.i16());
        base.seek(after + roomSize);
    }
    return true;
}

}  // namespace

Tr5BaseWalk WriteTr5Flags(ByteReader& base, ByteWriter& out, std::uint16_t laraType, std::uint16_t weatherType,
                          Reporter& report, const LevelMap* map) {
    Tr5BaseWalk walk;
    base.setSection("TR5 header");
    std::uint32_t levelDataSize = 0;
    if (map) {
        base.seek(map->at(section::kTr5Header).end());
        levelDataSize = static_cast<std::uint32_t>(map->tr5LevelDataSize);
    } else {
        base.skip(32);  // the base's own flag words and filler
        base.u32();
        levelDataSize = base.u32();  // the second size word is the one kept
    }
    walk.BaseDataEnd = base.absolutePos() + levelDataSize;
    if (walk.BaseDataEnd > base.size()) {
        base.fail(ErrorKind::ReadPastEnd, "level data size " + std::to_string(levelDataSize) +
                                              " runs past the end of the file (" + std::to_string(base.size()) +
                                              " bytes)");
    }
    base.skip(4);  // the base's lead word

    report.WriteLog("Writing TR5 flags");
    out.u16(laraType);
    out.u16(weatherType);
    out.fill(28, 0);

    base.setSection("room block");
    if (map) {
        ListWalkedRooms(base, *map, walk);
    } else if (!WalkRoomLabels(base, walk)) {
        report.WriteLog(kXelaMissingLine);
        walk.labelMissing = true;
    }
    return walk;
}

}  // namespace vosk
