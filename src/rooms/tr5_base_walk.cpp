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

Tr5BaseWalk WriteTr5Flags(ByteReader& base, ByteWriter& out, std::uint16_t laraType, std::uint16_t weatherType,
                          Reporter& report) {
    Tr5BaseWalk walk;
    base.setSection("TR5 header");
    base.skip(32);  // the base's own flag words and filler
    base.u32();
    std::uint32_t levelDataSize = base.u32();  // the second size word is the one kept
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
    walk.Tr5NumRooms = base.u32();
    for (std::uint32_t i = 0; i < walk.Tr5NumRooms; ++i) {
        base.setSection("rooms (room " + std::to_string(i) + ")");
        auto label = base.bytes(4);
        if (std::string_view(reinterpret_cast<const char*>(label.data()), 4) != "XELA") {
            report.WriteLog(kXelaMissingLine);
            walk.labelMissing = true;
            return walk;
        }
        std::uint32_t roomSize = base.u32();
        std::size_t after = base.pos();
        if (roomSize < kMinRoomData) {
            base.fail(ErrorKind::DamagedData,
                      "room data size " + std::to_string(roomSize) + " is below the " +
                          std::to_string(kMinRoomData) + " bytes of the room header");
        }
        // The rooms lie inside the level data; a size past its end cannot be a room's.
        if (roomSize > walk.BaseDataEnd - std::min<std::uint64_t>(after, walk.BaseDataEnd)) {
            base.fail(ErrorKind::DamagedData,
                      "room data size " + std::to_string(roomSize) + " runs past the end of the level data (offset " +
                          std::to_string(walk.BaseDataEnd) + ")");
        }
        base.skip(kAlternateRoomAt);
        std::int16_t alternate = base.i16();
        walk.Rooms3Listing += SignedDecimal(i) + "\t" + SignedDecimal(alternate) + "\r\n";
        base.seek(after + roomSize);
    }
    return walk;
}

}  // namespace vosk
