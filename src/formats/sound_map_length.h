#pragma once
// The length of a TR4 or TR5 sound map. The games hold 370 (TR4) and 450 (TR5) entries, but
// levels built with the level editor's extended engine (TRNG) carry longer maps, so the
// length is read from the level: 16-bit entries while the 32-bit value at the reading point
// is 65535 or more (the sound details count that follows is smaller), as trview reads it
// (chreden/trview, trlevel/Level.cpp, read_sound_map, for TR4 and TR5 alike) and as
// TR-Rando tries first before it falls back to the fixed length (LostArtefacts/TR-Rando,
// TRLevelControl/Build/TRSFXBuilder.cs ReadSoundMap, called so by
// TRLevelControl/Control/TR5/TR5LevelControl.cs; its TR4 reader keeps the fixed 370).

#include <cstdint>
#include <optional>
#include <span>

#include "formats/level_version.h"

namespace vosk {

// Bytes the level data may carry after its sample indices: three zero words in TR4's
// geometry stream (TR-Rando TR4LevelControl.cs: "Always 0s"), six 0xCD bytes in TR5's level
// data (TR-Rando TR5LevelControl.cs: "OxCD padding").
inline constexpr std::uint64_t kLevelDataPadding = 6;

// `tail`: the bytes from the sound map's first byte to the end of what the reader may read;
// `dataEnd` (at most tail.size()): where the level data ends within `tail` (TR4: the end of
// the geometry stream; TR5: where the sample block begins).
// The length the rule above reads counts when the sound details, the sample index count and
// the indices after it then end at `dataEnd`, allowing its padding. Otherwise the game's fixed
// length counts unless the 32-bit value after it reads as more entries (65535 or more): then
// the map goes on past the game's length to no end that fits, and nothing is returned. A
// fixed-length map with a damaged or cut tail is left to the sections after it to report.
std::optional<std::uint64_t> SoundMapEntries(std::span<const std::uint8_t> tail, std::uint64_t dataEnd,
                                             LevelVersion v);

}  // namespace vosk
