#pragma once
// Object names by slot number, from "tr5ids.bin": u32 moveable count, that many 64-byte names
// padded with blanks, u32 static count, that many 64-byte names. A set names its objects with
// the TR5 names whatever the level's game; from slot 31 on a TR4 level's slots mean other
// objects, so the window shows each game's own names as well.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "formats/level_version.h"

namespace vosk {

inline constexpr const char* kObjectNamesFile = "tr5ids.bin";

// Each game's own names in the same layout, for showing a level's objects: "tr1ids.bin" (TR1
// and Unfinished Business) to "tr4ids.bin", and "tr5ids.bin" for TR5. The sets keep the TR5
// names whatever the game.
const char* GameObjectNamesFile(LevelVersion version);
inline constexpr std::size_t kObjectNameBytes = 64;

struct ObjectNames {
    std::vector<std::string> moveables;  // the full 64-byte texts
    std::vector<std::string> statics;

    // The name without its trailing blanks; a slot past the table or with a blank name is
    // shown as its number.
    std::string MoveableName(std::uint32_t objectId) const;
    std::string StaticName(std::uint32_t staticId) const;
};

// Throws LevelError when the bytes are not a complete name table.
ObjectNames ParseObjectNames(std::span<const std::uint8_t> bytes);
// Throws LevelError (FileNotFound and the others) when the file cannot be read or parsed.
ObjectNames ReadObjectNames(const std::filesystem::path& file);

}  // namespace vosk
