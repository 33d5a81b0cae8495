#include "wad/room_walk.h"

#include <cstring>

#include "formats/record_sizes.h"

namespace vosk {

namespace {

// Passes over count records of `size` bytes, a length the rooms keep in 16 bits.
void SkipShort(ByteReader& in, std::int64_t count, std::int64_t size, const char* what) {
    std::int16_t n = CheckedI16(count * size, what, in.place());
    in.skip(static_cast<std::uint64_t>(n));
}

}  // namespace

void WalkRooms(ByteReader& in, LoadedLevel& level) {
    const LevelVersion v = level.version;
    in.setSection("room block");
    in.u32();  // the word that opens the room block
    level.roomCount = in.u16();
    level.rooms.clear();
    for (std::uint32_t i = 0; i < level.roomCount; ++i) {
        in.setSection("room " + std::to_string(i));
        LoadedRoom room;
        room.x = in.i32();
        room.z = in.i32();
        room.yBottom = in.i32();
        room.yTop = in.i32();
        room.dataWords = in.u32();
        in.skip(in.requireRecords(room.dataWords, 2));
        room.portals = in.u16();
        SkipShort(in, room.portals, sizes::kRoomPortal, "portal bytes");
        room.sectorRows = in.u16();
        room.sectorColumns = in.u16();
        SkipShort(in, std::int64_t{room.sectorRows} * room.sectorColumns, sizes::kRoomSector, "sector bytes");
        room.ambient1 = in.u16();
        if (!(v < LevelVersion::Tr2)) room.ambient2 = in.u16();
        if (v == LevelVersion::Tr2) in.u16();  // light mode
        room.lights = in.u16();
        const std::int64_t lightSize = v < LevelVersion::Tr2 ? 18 : v == LevelVersion::Tr4 ? 46 : 24;
        SkipShort(in, room.lights, lightSize, "light bytes");
        room.staticMeshes = in.u16();
        SkipShort(in, room.staticMeshes, v < LevelVersion::Tr2 ? 18 : 20, "static mesh bytes");
        in.skip(4);  // alternate room and flags
        if (v == LevelVersion::Tr3 || v == LevelVersion::Tr4) in.skip(3);
        level.rooms.push_back(room);
    }
}

void WalkTr5Rooms(ByteReader& in, LoadedLevel& level) {
    in.setSection("TR5 header");
    in.skip(sizes::kTr5Header + 4);  // the header and the word that opens the room block
    in.setSection("room block");
    level.roomCount = in.u32();
    for (std::uint32_t i = 0; i < level.roomCount; ++i) {
        in.setSection("room " + std::to_string(i));
        auto label = in.bytes(4);
        if (std::memcmp(label.data(), "XELA", 4) != 0) throw LostRoomLabel{};
        std::uint32_t size = in.u32();
        in.skip(size);
    }
}

}  // namespace vosk
