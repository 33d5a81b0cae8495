// The room block: the lead word, the room count (u16, TR5: u32) and the rooms in the layout
// of the level's version.

#include "formats/section_names.h"
#include "tools/levelgen/write_common.h"
#include "tools/levelgen/write_parts.h"

namespace vosk::gen::detail {

void WriteRoomBlock(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.u32(level.levelDataLead);
    if (level.version == LevelVersion::Tr5)
        out.u32(Count32(level.rooms.size()));
    else
        out.u16(Count16(level.rooms.size(), "rooms"));
    for (const auto& room : level.rooms) {
        if (level.version == LevelVersion::Tr5)
            WriteRoomTr5(out, room, level.tr5GameRoomLayout);
        else
            WriteRoomClassic(out, room, level.version);
    }
    places.add(section::kRoomBlock, at, out.pos());
}

}  // namespace vosk::gen::detail
