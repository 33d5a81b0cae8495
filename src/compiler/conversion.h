#pragma once
// The state of one conversion, shared by its phases: the levels held in memory with a reader
// over each, the new level being assembled, the target version and the values one phase
// leaves for a later one. Lives for one call of ConvertLevel; nothing is global.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "checks/findings.h"
#include "plan/texture_packing.h"
#include "compiler/cinematics.h"
#include "compiler/convert_options.h"
#include "compiler/static_carry.h"
#include "compiler/tr5_state.h"
#include "plan/level_plan.h"
#include "compiler/object_texture_detour.h"
#include "formats/level_map.h"
#include "formats/level_version.h"
#include "rooms/room_rules.h"
#include "rooms/source_rooms.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "support/log.h"

namespace vosk {

// File roles as errors name them.
inline constexpr const char* kSourceRole = "source level";
inline constexpr const char* kGeometryRole = "source level geometry";
inline constexpr const char* kBaseRole = "base level";
inline constexpr const char* kNewRole = "new level";

struct Conversion {
    Conversion(const ConvertOptions& options, Reporter& report, std::filesystem::path newPath,
               std::filesystem::path workFolder, std::vector<std::uint8_t> sourceBytes,
               std::vector<std::uint8_t> baseBytes);
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    const ConvertOptions& options;
    Reporter& report;
    std::filesystem::path newPath;
    std::filesystem::path workFolder;

    // The levels, whole. The geometry is the source's unpacked level data; from the geometry
    // phase on, the source's sections are read from it.
    std::vector<std::uint8_t> sourceBytes;
    std::vector<std::uint8_t> baseBytes;
    std::vector<std::uint8_t> geometryBytes;  // only when the source's walk did not inflate it
    ByteReader source;
    ByteReader base;
    // The base as the section walker found it, walked once: the layout test, the compatibility
    // check, the base-room reads and the tail copy all take it. Empty when the walk stopped
    // at damage; the base's readers then say where in their own words.
    std::optional<LevelMap> baseMap;
    // The source as the walker found it, walked once: the compatibility check, the static mesh
    // plan and the item plan take it. Empty when the walk stopped at damage.
    std::optional<LevelMap> sourceMap;
    std::optional<ByteReader> geometry;
    ByteWriter out;  // the new level

    LevelVersion target = LevelVersion::Tr3;
    std::int32_t basePageCount = 0;  // pages the base contributes; the first source room page
    // TR1 and Unfinished Business keep their palette after the pages: the source's room pages
    // are written blank at `roomPages8Pos` and filled from `roomPages16` once the palette is read.
    std::size_t roomPages8Pos = 0;
    std::vector<std::uint8_t> roomPages16;
    // TR1 to TR3: where each source texture's texels went on the packed pages after the base's;
    // empty when the source's pages are taken whole (TR5, or a source the walk could not read).
    std::optional<TexturePacking> packing;

    SourceRooms rooms;                     // the source's rooms, converted in place
    // The floor data the new level carries, rewritten for the target (FloorDataPhase); empty
    // when the source's is copied as it stands.
    std::optional<std::vector<std::uint16_t>> floorData;
    FaceTextureList faceTextures;          // texture numbers of every room face
    std::vector<std::size_t> roomFacePos;  // per room: its rectangle count in `out`

    std::size_t animTexPos = 0;               // first animated texture word in `out`
    std::vector<std::uint16_t> animTexWords;  // the source's words as copied
    std::vector<FlybyCamera> flybyCameras;    // kept for the cinematic frames
    PlayerPosition lara;                      // reference point of the cinematic frames
    ObjectTextureDetour detour;               // TR1, Unfinished Business and TR2 targets
    Tr5State tr5;                             // TR5 targets
    StaticCarry statics;                      // static meshes carried from the source
    // Per source item: whether it stands in the new level as a room static mesh instead
    // (decided before the rooms are converted); empty when none does.
    std::vector<std::uint8_t> keptAsScenery;  // 1: kept as scenery

    // What the new level holds (plan/level_plan.h), planned before the check and the rooms;
    // empty when a walk stopped at damage (`planned` false), and then the items are planned by
    // the items phase from the items it reads.
    LevelPlan plan;
    bool planned = false;

    CheckResult check;  // what the compatibility check came to
    std::chrono::steady_clock::time_point start;

    ByteReader& geo();  // the geometry reader; the geometry phase must have run
};

// Writes the new level, complete, to a temporary file beside the new path and renames it over
// that path.
void WriteNewLevel(const Conversion& c);

// Logs the warning for bytes after the base's samples, which are copied as they are.
void WarnBaseLeftOver(const Conversion& c, std::uint64_t leftOver);

// The bytes after the base's samples, from the base's walk when `c.base` stands where the walk
// put the section `from` (the first the tail copy takes); nothing otherwise.
std::optional<std::uint64_t> WalkedBaseLeftOver(const Conversion& c, std::string_view from);

// Byte total of count records: an overflow of the 32-bit signed total is the overflow error,
// records past the end of `in` the read error.
std::uint64_t SectionBytes(const ByteReader& in, std::uint64_t count, std::uint32_t recordSize, const char* section);
// Reads a u32 count and passes over its records.
std::uint32_t SkipCountedSection(ByteReader& in, std::uint32_t recordSize, const char* section);
// Reads a u32 count, writes it and copies its records as one block.
std::uint32_t CopyCountedSection(ByteReader& in, ByteWriter& out, std::uint32_t recordSize, const char* section);
// Copies a fixed-size block.
void CopyBlock(ByteReader& in, ByteWriter& out, std::uint64_t n, const char* section);
// Reads a 3-letter marker and checks it.
void ExpectMarker(ByteReader& in, std::string_view marker, const char* section);

}  // namespace vosk
