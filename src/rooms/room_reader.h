#pragma once
// Reads one room block field by field in the layout of a level version: TR4 (the source),
// or TR1, Unfinished Business, TR2, TR3 (base levels). Counts are 16-bit signed: a count of
// 32768 or more, or a sector product above 32767, is the overflow error; every list is checked
// against the bytes left before it is sized.

#include <cstdint>

#include "formats/level_version.h"
#include "formats/room_records.h"
#include "support/byte_reader.h"

namespace vosk {

// Reads a 16-bit count and refuses values that are negative as signed numbers.
std::int16_t ReadCount16(ByteReader& in, const char* what);

// NumZSectors x NumXSectors in 16-bit signed arithmetic.
std::int16_t SectorCount(std::int16_t numZ, std::int16_t numX, const ErrorPlace& place);

// `layout` is Tr1, Tub, Tr2, Tr3 or Tr4; `index` names the room in errors.
Tr4Room ReadRoom(ByteReader& in, LevelVersion layout, int index);

}  // namespace vosk
