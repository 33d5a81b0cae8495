#pragma once
// For a TR5 target: writes the new level's two TR5 flag words and lists the TR5 base level's
// rooms with each room's alternate room ("Writing TR5 flags"), from the rooms the section
// walker found; a base the walker could not read is walked label by label, so that its damage
// is named in the conversion's words.

#include <cstdint>
#include <string>

#include "formats/level_map.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "support/log.h"

namespace vosk {

struct Tr5BaseWalk {
    bool labelMissing = false;       // a room without "XELA": the conversion stops
    std::uint64_t BaseDataEnd = 0;   // where the base's level data ends and its samples begin
    std::uint32_t Tr5NumRooms = 0;   // the base's room count
    std::string Rooms3Listing;       // the text of "rooms3.dat": index TAB alternate room, CR LF
};

inline constexpr const char* kXelaMissingLine = "ConvertLevel() -> Error while parsing rooms: XELA label not found";

// `base` stands at the base's flag words (after its misc chunk), `out` where the new flag words
// belong. `map` is the walk of the level `base` reads, or nullptr. Leaves `base` after the last
// room. On a missing label the error line is logged and the result says so; nothing more is
// read.
Tr5BaseWalk WriteTr5Flags(ByteReader& base, ByteWriter& out, std::uint16_t laraType, std::uint16_t weatherType,
                          Reporter& report, const LevelMap* map = nullptr);

// A decimal number with a sign position: " 3", "-1".
std::string SignedDecimal(std::int64_t v);

}  // namespace vosk
