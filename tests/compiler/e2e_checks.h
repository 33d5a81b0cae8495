#pragma once
// What the end-to-end conversion tests check the same way for every target: a level walked by
// the section walker with its bytes, the source textures a conversion must carry over, texture
// words pointing at the textures made from them, the animated texture groups, the older room
// layouts' fields taken from the source room, the 16-bit pages, the kept player and the
// cinematic frames.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/level_map.h"
#include "formats/room_records.h"
#include "test_support/level_consistency.h"
#include "tools/levelgen/levelgen.h"

namespace vosk::test {

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

inline Bytes ToBytes(View v) { return Bytes(v.begin(), v.end()); }

struct WalkedLevel {
    Bytes bytes;
    LevelMap map;
    View section(std::string_view name) const { return map.bytes(map.at(name), bytes); }
    View records(std::string_view name) const { return map.records(map.at(name), bytes); }
    std::uint64_t count(std::string_view name) const { return map.at(name).count; }
    // The bytes from `from` to the end of the file.
    Bytes from(std::uint64_t from) const { return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end()); }
    // The zlib chunk the walker named `chunk`, inflated.
    Bytes inflated(std::string_view chunk) const;
};

// The path decides the version with the first word, as for any level. Every level walked so
// must also hold what it names as the games read it (test_support/level_consistency.h): a
// failure lists what does not; `consistency` names objects placed past a table on purpose.
WalkedLevel WalkBytes(Bytes bytes, const std::string& path, const ConsistencyOptions& consistency = {});

// True when `lines` holds every line of `wanted` in that order (other lines may sit between).
bool HasInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted,
                std::string* missing = nullptr);

// Each section of `names` is in `out` as it is in `origin`.
void ExpectSectionsAsIn(const WalkedLevel& out, const WalkedLevel& origin,
                        std::initializer_list<std::string_view> names);

// Calls `group(at, n)` per animated texture group: its count word (n - 1) stands at `at`, its n
// texture numbers after it. Word 0 is the group count.
void ForEachAnimatedTextureGroup(const std::vector<std::uint16_t>& words,
                                 const std::function<void(std::size_t at, std::size_t n)>& group);

// Every distinct source texture number a room face (double-sided bit cleared) or an animated
// texture uses: the textures a conversion appends after the base's.
std::set<std::uint16_t> UsedSourceTextures(const gen::Level& source);

// The new level's object textures start with the base's and add one per used source texture.
// Returns the base's count.
std::uint32_t CheckObjectTextureCounts(const WalkedLevel& out, const WalkedLevel& base, const gen::Level& source);

// A texture word of the new level must point at the new texture made from the source texture
// the source word pointed at (keeping the double-sided bit where `keepsFlag`).
struct TextureCheck {
    View newTextures;        // the new level's records
    std::size_t recordSize;  // of a new level's record
    std::uint32_t baseCount;
    std::size_t sourceCount;
    std::function<Bytes(std::size_t source)> expected;  // the new record made from a source texture

    void word(std::uint16_t newWord, std::uint16_t sourceWord, bool keepsFlag) const;
};

// The animated texture words of the new level: the same groups, each number pointing at its new
// texture.
void CheckAnimatedTextures(View newWords, const std::vector<std::uint16_t>& sourceWords, const TextureCheck& check);

// The fields every older room layout takes from the source room as they are: position and
// heights, faces (texture words remapped), sprites, portals, sector counts, alternate room and
// flags.
void CheckKeptRoomFields(const Tr4Room& got, const gen::Room& src, const TextureCheck& textures);

// The new level's 16-bit pages: the base's, then the source's first `pages` room pages.
void CheckPages16(const WalkedLevel& out, const WalkedLevel& base, const WalkedLevel& src, int pages);

// The new level's 8-bit pages: the base's as they are, then the source's first `pages` room
// pages matched to the base's palette: index 0 exactly for transparent texels (bit 15 clear),
// otherwise the entry 1 to 255 nearest in 8-bit space (texel channels x 8, palette x 4), the
// lowest of equally near ones.
void CheckPages8(const WalkedLevel& out, const WalkedLevel& base, const WalkedLevel& src, int pages);

// The player the cinematic frames start from: the last item with object ID 0, or the first
// when "Erase items" keeps only that one.
gen::Item CinematicPlayer(const gen::Level& source, bool eraseItems);

// The source's rooms place only the base's static meshes, slots the source itself does not
// define, as in a source built from the base's objects: the base's meshes draw them and nothing
// is carried, so every section keeps the origin these tests compare it with. (Carried static
// meshes have their own tests.)
void PlaceBaseStatics(gen::Level& source, const gen::Level& base);

// The base holds a moveable for every object the source's items show (Lara apart) inside the
// target's object table and not in `keep`, as a base chosen for the source does: each one it
// lacks is added as a copy of its first animated moveable. Items past the table stay without,
// for the conversion to leave out.
void HoldSourceObjects(gen::Level& base, const gen::Level& source, const std::vector<std::int32_t>& keep = {});

// Whether the game of version v has a slot for an item's object: its item loader refuses one
// below 0 or at or past its object table's size. TRX src/tr1/game/level.c M_LoadItems
// (O_NUMBER_OF, ids_tr1.def: 191), TR2Main specific/file.cpp LoadItems (ID_NUMBER_OBJECTS
// 265), tomb3 specific/file.cpp LoadItems (NUMBER_OBJECTS 376), TOMB5 game/objects.h (460).
bool GameHasSlotFor(LevelVersion v, std::int32_t object);

// The source's 24-byte items the game of version v has a slot for, in order.
Bytes ItemsWithSlots(View sourceItems, LevelVersion v);

// The source's first 24-byte item with object ID 0: what "Erase items" keeps.
Bytes FirstPlayerItem(View sourceItems);

// The new level's cinematic frames are the ones rebuilt from the source's flyby cameras.
void CheckCinematicFrames(const WalkedLevel& out, const WalkedLevel& src, const gen::Item& player);

}  // namespace vosk::test
