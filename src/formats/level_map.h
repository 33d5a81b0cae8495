#pragma once
// The section walker: passes over a level of any version from its first byte to its last and
// reports every section's place and size, every room's element counts and, for TR4, the
// inflated geometry stream with its own sections. Strict: a section that runs past the end of
// its data (the samples included), a count that cannot fit, a lost marker or an inconsistent
// TR5 room is an error; bytes left over after the last section of a stream are only a warning.
// A level named as TR1 that walks only in the Unfinished Business layout (the PC demo levels)
// is read as Unfinished Business, and a note says so.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/level_version.h"
#include "formats/mesh_walk.h"
#include "formats/section_names.h"
#include "support/errors.h"

namespace vosk {

// Which byte stream a section or room lies in: the level file itself, or the inflated
// geometry chunk of a TR4 level (offsets then count from the stream's first byte).
enum class Stream { File, Geometry };

const char* StreamName(Stream s);  // "file", "geometry"

struct SectionInfo {
    std::string name;             // one of the names in section_names.h
    Stream stream = Stream::File;
    std::uint64_t offset = 0;     // first byte of the section (its count field when it has one)
    // The count as read from the section's count field, in that field's unit: records for
    // most sections, 16-bit words for floor data, mesh data, animation commands, frames and
    // animated textures, 32-bit words for mesh trees, bytes for demo data, samples for the TR4
    // samples and the TR5 sample block, sample indices for the TR1-TR3 sample block, pages for
    // "8-bit pages". Sections without a count field of their own: zones give the box count,
    // "16-bit pages" the page count, "room block" the room count, zlib chunks the declared
    // inflated size in bytes; the sound map gives its 16-bit entries. Fixed blocks (palettes,
    // colour map, markers, the UV byte, the version word, page counts, TR5 header) and the
    // TRNG data: 0.
    std::uint64_t count = 0;
    std::uint64_t size = 0;       // total bytes of the section, its count field included
    std::uint32_t countBytes = 0; // width of the count field at `offset` (0, 2 or 4; 8 for a
                                  // zlib chunk's two size words; 6 for the TR4/TR5 room block's
                                  // lead word and room count, 8 for TR5)

    std::uint64_t end() const { return offset + size; }
};

struct RoomInfo {
    std::uint32_t index = 0;
    Stream stream = Stream::File;
    std::uint64_t offset = 0;     // first byte of the room (TR5: of its "XELA" label)
    std::uint64_t size = 0;       // bytes of the room, label and size word included for TR5

    // The room's place (a lenient walk leaves a TR5 room's 0).
    std::int32_t x = 0, z = 0, yBottom = 0, yTop = 0;

    std::uint32_t vertices = 0;
    std::uint32_t rectangles = 0;
    std::uint32_t triangles = 0;
    std::uint32_t sprites = 0;    // TR5 rooms have no sprite list: 0
    std::uint32_t portals = 0;
    std::uint32_t zSectors = 0;
    std::uint32_t xSectors = 0;
    std::uint32_t lights = 0;     // TR5: fog bulb slots included
    std::uint32_t fogBulbs = 0;   // TR5 only
    std::uint32_t staticMeshes = 0;
    std::int16_t alternateRoom = 0;
    std::int16_t flags = 0;
    std::uint32_t numDataWords = 0;  // TR1-TR4: the room's stored data word count
    // TR3, TR4; TR5 keeps the alternate group in the high byte of a header word.
    std::uint8_t waterScheme = 0;
    std::uint8_t reverbInfo = 0;
    std::uint8_t alternateGroup = 0;

    // Stream offsets of the first record of some lists, for the typed record readers
    // (level_records.h) and for readers that measure a list where its count ends: portals,
    // sectors, lights, static meshes, rectangles, triangles and vertices.
    std::uint64_t portalsOffset = 0;
    std::uint64_t sectorsOffset = 0;
    std::uint64_t lightsOffset = 0;
    std::uint64_t staticMeshesOffset = 0;
    std::uint64_t rectanglesOffset = 0;
    std::uint64_t trianglesOffset = 0;
    std::uint64_t verticesOffset = 0;

    // TR5 header fields, as stored (offsets relative to the room's data start, 216 bytes
    // after the label).
    struct Tr5Fields {
        std::uint32_t roomDataSize = 0;
        std::uint32_t endSDOffset = 0;
        std::uint32_t startSDOffset = 0;
        std::uint32_t endPortalOffset = 0;
        std::uint32_t lightDataSize = 0;
        std::uint32_t numLights2 = 0;      // the second light count, at header offset 160
        std::uint32_t numLayers = 0;
        std::uint32_t layerOffset = 0;
        std::uint32_t verticesOffset = 0;
        std::uint32_t polyOffset = 0;
        std::uint32_t polyOffset2 = 0;
        std::uint32_t vertexDataSize = 0;
        std::uint16_t alternateGroupWord = 0;
        std::uint64_t dataStart = 0;       // stream offset of the data start
    } tr5;
};

struct LevelMap {
    LevelVersion version = LevelVersion::Tr1;
    std::uint64_t fileSize = 0;
    std::vector<SectionInfo> sections;     // in walk order (TR4: geometry sections follow the
                                           // geometry chunk, the samples and any TRNG data
                                           // come last)
    std::vector<RoomInfo> rooms;
    std::vector<std::uint8_t> geometry;    // TR4: the inflated geometry stream; empty otherwise
    std::vector<MeshInfo> meshes;          // filled when WalkOptions::walkMeshes is set
    std::vector<std::string> warnings;
    std::vector<std::string> notes;        // how the level was read, when not by the usual rules
    std::uint32_t levelDataLead = 0;       // the word before the room count
    std::uint64_t tr5LevelDataSize = 0;    // TR5: the second level data size word
    std::uint64_t tr5SampleStart = 0;      // TR5: where that word says the sample block begins

    // The first section with that name in that stream, or nullptr.
    const SectionInfo* find(std::string_view name, Stream s = Stream::File) const;
    // The first section with that name in either stream (TR4 keeps most in the geometry).
    const SectionInfo* findAny(std::string_view name) const;
    // Like findAny, but throws std::out_of_range naming the section when it is absent.
    const SectionInfo& at(std::string_view name) const;

    // The bytes of stream `s`: `file` (the bytes that were walked) or `geometry`.
    std::span<const std::uint8_t> stream(Stream s, std::span<const std::uint8_t> file) const;
    // The bytes of a section: a view into `file` (the bytes that were walked) or into
    // `geometry`. The caller keeps `file` alive.
    std::span<const std::uint8_t> bytes(const SectionInfo& s, std::span<const std::uint8_t> file) const;
    // The same without the count field: just the records.
    std::span<const std::uint8_t> records(const SectionInfo& s, std::span<const std::uint8_t> file) const;
};

// Every member has its own initialiser, so that designated initialisers may name only what
// they change.
struct WalkOptions {
    bool walkMeshes = false;          // walk the mesh data into meshes, check the mesh pointers
    bool checkTextureChunks = true;   // TR4/TR5: inflate each texture chunk to prove it sound
    // The walk ends after the first section of this name (empty: at the level's last byte);
    // what follows is not read and may be cut short.
    std::string_view lastSection{};
    // A level named as TR1: Detect walks it in the Unfinished Business layout when it walks
    // only so (see HasTubLayout); Always and Never settle the layout beforehand.
    enum class TubLayout { Detect, Always, Never } tubLayout = TubLayout::Detect;
    // Only what a reader going from count to count needs: the "SPR" and "TEX" markers are
    // passed over unread, the TR5 level data size is not held against the file, and TR5
    // rooms are passed over by their label and size (their header fields unchecked, their
    // counts left 0).
    bool lenient = false;
    // Called with each section's name as the walk starts it, and with kInflatingGeometry when
    // a TR4 level's geometry chunk has been read and is about to be inflated; `walked` holds
    // the sections before it. Lets a reader announce and take each part in file order; what
    // it throws ends the walk. (A TR1 name under TubLayout::Detect may be walked twice.)
    std::function<void(std::string_view name, const LevelMap& walked)> onSection{};
};

inline constexpr std::string_view kInflatingGeometry = "geometry chunk (inflating)";

// Raised by the walk when a TR5 room does not begin with its "XELA" label: the walk has lost
// its place. Readers that say so in their own words catch it before LevelError.
class LostRoomLabel : public LevelError {
public:
    using LevelError::LevelError;
};

// Walks a level. `path` decides the version together with the first word (extension rule);
// `fileRole` names the file in errors and warnings ("level", "source level", "new level").
// Throws LevelError: on a first word that is not a level's (nothing after the first four
// bytes is read); on a truncated or damaged file (ReadPastEnd or DamagedData, naming the file,
// the section and the byte offset); on a missing marker ("SPR", "TEX", "XELA"); on a 16-bit
// product out of range (Overflow).
LevelMap WalkLevel(std::span<const std::uint8_t> bytes, std::string_view path, std::string fileRole = "level",
                   const WalkOptions& options = {});

// A level as one walk found it, or the error that stopped the walk: for callers that go on
// without the map and say so in their own words.
struct WalkOutcome {
    std::optional<LevelMap> map;
    std::optional<LevelError> error;
};
WalkOutcome TryWalkLevel(std::span<const std::uint8_t> bytes, std::string_view path, std::string fileRole,
                         const WalkOptions& options = {});

// True for a level named as TR1 (first word 0x20, a name not ending in "tub") that does not
// walk in the TR1 layout but walks whole in the Unfinished Business layout: the PC demo levels
// are laid out so. Readers then read it as Unfinished Business and log TubLayoutLine.
bool HasTubLayout(std::span<const std::uint8_t> bytes, std::string_view path);
std::string TubLayoutLine(std::string_view path);

}  // namespace vosk
