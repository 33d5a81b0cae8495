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

// The pages of a TR1 to TR3 level as its game reads them.
struct ClassicPages {
    View pages8;   // palette indices, 0 transparent
    View pages16;  // 5-5-5 texels, bit 15 opaque; empty in TR1 and Unfinished Business
    View palette;  // 256 entries of 6-bit red, green and blue
};
ClassicPages ClassicPagesOf(const WalkedLevel& level);

// The texels an object texture draws, read as the older games read one (tomb3 specific/file.cpp
// LoadAnimatedTextures): each corner is a 16-bit u and v whose high byte is the texel and whose
// low byte only says where in it (0x80 and up: its far edge); the texture draws the texels
// between its corners' high bytes, both included. A triangle's fourth corner does not count.
struct DrawnRect {
    std::uint32_t page = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// A 20-byte TR1 to TR3 record: attribute, page word, then per corner x low, x high, y low, y high.
DrawnRect DrawnByRecord(View record, bool triangle);
// A source texture: the page in the tile word's low 15 bits, bit 15 its triangle flag.
DrawnRect DrawnBySource(const gen::ObjectTexture& t);

// The palette entry a 16-bit texel must become in an 8-bit page: 0 exactly for a transparent
// texel (bit 15 clear), otherwise the entry 1 to 255 nearest in 8-bit space (texel channels x 8,
// palette x 4), the lowest of equally near ones.
bool IsPaletteMatch(View palette, std::uint16_t texel, std::uint8_t index);

// The new level's texture draws what the source texture did: as many texels, the same 16-bit
// texels where the level has 16-bit pages, and in its 8-bit pages the palette entries of the
// source texels. The page must be past the base's `basePages`.
void ExpectSameRectTexels(const ClassicPages& out, std::uint32_t basePages, const DrawnRect& got, View sourcePages16,
                      const DrawnRect& want);

// A texture word of the new level must point at the new texture made from the source texture
// the source word pointed at (keeping the double-sided bit where `keepsFlag`).
struct TextureCheck {
    View newTextures;        // the new level's records
    std::size_t recordSize;  // of a new level's record
    std::uint32_t baseCount;
    std::size_t sourceCount;
    std::function<Bytes(std::size_t source)> expected;  // the new record made from a source texture
    // TR1 to TR3: the page word and the corners' texel bytes are where the packing put the
    // texture, so `expected` is compared without them and this checks the texels drawn instead.
    std::function<void(View newRecord, std::size_t source)> drawsSame = {};

    void word(std::uint16_t newWord, std::uint16_t sourceWord, bool keepsFlag) const;
};

// The animated texture words of the new level: the same groups, each number pointing at its new
// texture.
void CheckAnimatedTextures(View newWords, const std::vector<std::uint16_t>& sourceWords, const TextureCheck& check);

// The fields every older room layout takes from the source room as they are: position and
// heights, faces (texture words remapped), sprites, portals, sector counts, alternate room and
// flags.
void CheckKeptRoomFields(const Tr4Room& got, const gen::Room& src, const TextureCheck& textures);

// The new level's pages start with the base's as they are (8-bit, and 16-bit where the target
// has them); in TR2 and TR3 the 8-bit pages after them hold the palette entries of the 16-bit
// texels at the same places. Returns the base's page count.
std::uint32_t CheckBasePagesFirst(const WalkedLevel& out, const WalkedLevel& base);

// The packed page count the "Texture pages: " line of a conversion's log names.
std::uint32_t PackedPagesLogged(const std::vector<std::string>& lines);

// A TextureCheck::drawsSame for TR1 to TR3 levels converted from `source` (its 16-bit pages
// `sourcePages16`, kept alive by the caller).
std::function<void(View, std::size_t)> SameTexelsCheck(const WalkedLevel& out, std::uint32_t basePages,
                                                       const gen::Level& source, View sourcePages16);

// The player the cinematic frames start from: the last item with object ID 0, or the first
// when "Erase items" keeps only that one.
gen::Item CinematicPlayer(const gen::Level& source, bool eraseItems);

// The source built from the base's objects: its moveables and sprite objects are the base's,
// copied as the level editor copies a set the extractor wrote (gen::UseObjectsOf), its items
// of its own moveables of the base's objects instead, and its rooms place only the base's static meshes, slots the source itself does not define: the
// base's meshes draw them and nothing is carried, so every section keeps the origin these
// tests compare it with. (Carried static meshes and TR4's own objects have their own tests.)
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
