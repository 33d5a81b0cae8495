#pragma once
// A generated level held as data: every section as named values, one representation for all
// six versions. Rooms use a superset of the TR4 room (plus the few words TR1 to TR3 and TR5
// rooms need); the serialiser writes the layout of `Level::version`. Sections that nothing
// takes apart are held as raw bytes or words, sized in whole records of the level's version.

#include <array>
#include <cstdint>
#include <vector>

#include "formats/level_version.h"

namespace vosk::gen {

// ---- Texture pages ---------------------------------------------------------------------

// One 256 x 256 page held as 5-5-5 colour words (bit 15 set). The serialiser derives the
// 8-bit (palette index), 16-bit and 32-bit (B, G, R, A) forms from it, so all forms of a
// page show the same picture.
struct TexturePage {
    std::vector<std::uint16_t> pixels;  // 65536 words, row by row from the top
};

// ---- Rooms -----------------------------------------------------------------------------

struct RoomVertex {
    std::int16_t x = 0, y = 0, z = 0;  // relative to the room origin
    std::int16_t lighting = 0;         // TR4: 5-5-5 colour; TR1-TR3: shade
    std::uint16_t attributes = 0;      // not written for TR1 / Unfinished Business
    std::uint16_t colour = 0;          // not written for TR1 / Unfinished Business
};

// Texture words: bit 15 marks a double-sided face, bits 0-14 the object texture number.
struct RoomRectangle {
    std::array<std::uint16_t, 4> vertices{};
    std::uint16_t texture = 0;
};
struct RoomTriangle {
    std::array<std::uint16_t, 3> vertices{};
    std::uint16_t texture = 0;
};

struct RoomSprite {
    std::int16_t vertex = 0;
    std::int16_t texture = 0;
};

struct RoomPortal {
    std::uint16_t adjoiningRoom = 0;
    std::array<std::int16_t, 3> normal{};
    std::array<std::array<std::int16_t, 3>, 4> corners{};
};

struct RoomSector {
    std::uint16_t floorDataIndex = 0;
    std::uint16_t boxIndex = 0;  // 0x7FF6: no box
    std::uint8_t roomBelow = 255;
    std::int8_t floor = -127;
    std::uint8_t roomAbove = 255;
    std::int8_t ceiling = -127;
};

enum class LightType : std::uint8_t { Sun = 0, Point = 1, Spot = 2, Shadow = 3, FogBulb = 4 };

// The TR4 light. Older layouts are written from the same fields: TR1 (position, intensity,
// fade = Out), TR2 (position, intensity twice, fade = Out - In twice), TR3 (position, colour,
// intensity, fade = Out - In); TR5 88-byte lights (and fog bulbs for type 4) likewise.
struct RoomLight {
    std::int32_t x = 0, y = 0, z = 0;  // world coordinates
    std::uint8_t red = 0, green = 0, blue = 0;
    std::uint8_t type = 1;  // LightType, kept as a byte so tests can write any value
    std::int16_t intensity = 0;
    float in = 0, out = 0, length = 0, cutOff = 0;
    float dirX = 0, dirY = 0, dirZ = 0;
};

struct RoomStaticMesh {
    std::int32_t x = 0, y = 0, z = 0;  // world coordinates
    std::uint16_t rotation = 0;
    std::uint16_t shade1 = 0;
    std::uint16_t shade2 = 0;  // not written for TR1 / Unfinished Business
    std::uint16_t meshId = 0;  // static object slot
};

struct Room {
    std::int32_t x = 0, z = 0, yBottom = 0, yTop = 0;
    std::vector<RoomVertex> vertices;
    std::vector<RoomRectangle> rectangles;
    std::vector<RoomTriangle> triangles;
    std::vector<RoomSprite> sprites;  // not written for TR5 (its rooms have no sprite list)
    std::vector<RoomPortal> portals;
    std::uint16_t numZSectors = 0, numXSectors = 0;
    std::vector<RoomSector> sectors;  // numZSectors * numXSectors
    // TR4/TR5: the room colour (low word, high word 0-255). TR1: ambient1 only.
    // TR2: ambient1, ambient2, lightMode. TR3: ambient1, ambient2.
    std::uint16_t ambient1 = 0;
    std::uint16_t ambient2 = 0;
    std::uint16_t lightMode = 0;  // TR2 only
    std::vector<RoomLight> lights;
    std::vector<RoomStaticMesh> staticMeshes;
    std::int16_t alternateRoom = -1;
    std::int16_t flags = 0;
    std::uint8_t waterScheme = 0, reverbInfo = 0, alternateGroup = 0;  // TR3, TR4 (TR5: group)
};

// ---- Object block ----------------------------------------------------------------------

struct Vec3s {
    std::int16_t x = 0, y = 0, z = 0;
};

struct MeshFace4 {
    std::array<std::uint16_t, 4> vertices{};
    std::uint16_t texture = 0;
    std::uint16_t effects = 0;  // TR4/TR5 only
};
struct MeshFace3 {
    std::array<std::uint16_t, 3> vertices{};
    std::uint16_t texture = 0;
    std::uint16_t effects = 0;  // TR4/TR5 only
};

// One mesh of the mesh data. With normals empty the normal count written is minus the number
// of shades (0 when both are empty). TR1-TR3 write four face lists (textured rectangles and
// triangles, coloured rectangles and triangles); TR4/TR5 write the two textured lists with
// effects words and ignore the coloured ones.
struct Mesh {
    Vec3s centre;
    std::uint32_t radius = 0;
    std::vector<Vec3s> vertices;
    std::vector<Vec3s> normals;
    std::vector<std::int16_t> shades;
    std::vector<MeshFace4> rectangles;
    std::vector<MeshFace3> triangles;
    std::vector<MeshFace4> colouredRectangles;
    std::vector<MeshFace3> colouredTriangles;
};

struct Moveable {
    std::uint32_t objectId = 0;  // 0: Lara
    std::uint16_t meshCount = 0;
    std::uint16_t firstMesh = 0;  // index into the mesh pointers
    std::uint32_t meshTree = 0;
    std::uint32_t frameOffset = 0;
    std::uint16_t animation = 0;
};

struct StaticMesh {
    std::uint32_t staticId = 0;
    std::uint16_t mesh = 0;  // index into the mesh pointers
    std::array<std::int16_t, 6> visibilityBox{};
    std::array<std::int16_t, 6> collisionBox{};
    std::uint16_t flags = 0;
};

// ---- Sections after the object block -----------------------------------------------------

struct TextureCorner {
    std::uint8_t xCoordinate = 0, xPixel = 0, yCoordinate = 0, yPixel = 0;
};

// Superset of the 20-byte (TR1-TR3), 38-byte (TR4) and 40-byte (TR5) records.
struct ObjectTexture {
    std::uint16_t attribute = 0;
    std::uint16_t tile = 0;   // TR4: bit 15 is the triangle flag
    std::uint16_t flags = 0;  // TR4/TR5
    std::array<TextureCorner, 4> corners{};
    std::uint32_t uOrigin = 0, vOrigin = 0, width = 0, height = 0;  // TR4/TR5
    std::uint16_t filler = 0;                                       // TR5
};

struct SpriteTexture {  // 16 bytes
    std::uint16_t tile = 0;
    std::uint8_t x = 0, y = 0;
    std::uint16_t width = 0, height = 0;
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct SpriteSequence {  // 8 bytes
    std::int32_t objectId = 0;
    std::int16_t negativeLength = 0;
    std::int16_t offset = 0;
};

struct Camera {  // 16 bytes
    std::int32_t x = 0, y = 0, z = 0;
    std::int16_t room = 0;
    std::uint16_t flags = 0;
};

struct FlybyCamera {  // 40 bytes, TR4/TR5
    std::int32_t x = 0, y = 0, z = 0;
    std::int32_t targetX = 0, targetY = 0, targetZ = 0;
    std::uint8_t sequence = 0;
    std::uint8_t index = 0;
    std::uint16_t view = 0;  // the view word (field of view)
    std::int16_t roll = 0;
    std::int16_t timer = 0;  // frames made from this camera
    std::int16_t speed = 0;
    std::uint16_t flags = 0;  // bit 0, bit 1: how position and target are derived
    std::int32_t room = 0;
};

struct SoundSource {  // 16 bytes
    std::int32_t x = 0, y = 0, z = 0;
    std::uint16_t soundId = 0;
    std::uint16_t flags = 0;
};

// 24 bytes; TR1 and Unfinished Business write 22 (no second word after the intensity).
struct Item {
    std::int16_t objectId = 0;  // 0: the player
    std::int16_t room = 0;
    std::int32_t x = 0, y = 0, z = 0;
    std::int16_t angle = 0;
    std::int16_t intensity1 = 0;
    std::int16_t intensity2 = 0;  // TR4/TR5: object code bits; TR2/TR3: second intensity
    std::uint16_t flags = 0;
};

// ---- The level -------------------------------------------------------------------------

struct Level {
    LevelVersion version = LevelVersion::Tr4;
    std::uint32_t versionWord = kVersionWordTr4;

    // Textures. TR1-TR3: `pages` are all pages. TR4/TR5: `pages` are the room, object and
    // bump pages in that order (the header counts are written as held), `miscPages` the
    // pages of the misc chunk.
    std::vector<TexturePage> pages;
    std::uint16_t roomPages = 0, objectPages = 0, bumpPages = 0;
    std::vector<TexturePage> miscPages;
    std::vector<std::uint8_t> palette;    // 768 bytes (TR1-TR3)
    std::vector<std::uint8_t> palette16;  // 1024 bytes (TR2, TR3)
    int compressionLevel = 6;             // zlib level of the TR4/TR5 chunks

    // TR5 header.
    std::uint16_t laraType = 0, weatherType = 0;
    std::array<std::uint8_t, 28> tr5Filler{};

    std::uint32_t levelDataLead = 0;
    std::vector<Room> rooms;
    bool tr5GameRoomLayout = false;  // TR5: rooms as the game writes them (see WriteRoomTr5)

    std::vector<std::uint16_t> floorData;
    std::vector<Mesh> meshes;
    std::vector<std::uint32_t> meshPointers;  // byte offsets into the serialised mesh data
    std::vector<std::uint8_t> animations;     // whole records of sizes::Animation(version)
    std::vector<std::uint8_t> stateChanges;   // 6-byte records
    std::vector<std::uint8_t> animDispatches; // 8-byte records
    std::vector<std::uint16_t> animCommands;
    std::vector<std::int32_t> meshTrees;
    std::vector<std::uint16_t> frames;
    std::vector<Moveable> moveables;
    std::vector<StaticMesh> staticMeshes;

    std::vector<ObjectTexture> objectTextures;
    std::uint8_t spriteMarkerByte = 0;  // TR5: the byte after "SPR"
    std::vector<SpriteTexture> spriteTextures;
    std::vector<SpriteSequence> spriteSequences;
    std::vector<Camera> cameras;
    std::vector<FlybyCamera> flybyCameras;  // TR4/TR5
    std::vector<SoundSource> soundSources;
    std::vector<std::uint8_t> boxes;     // whole records of sizes::Box(version); their count is the box count
    std::vector<std::uint16_t> overlaps;
    std::vector<std::uint8_t> zones;     // box count * sizes::Zone(version) bytes
    std::vector<std::uint16_t> animatedTextures;  // group count, then per group n-1 and n numbers
    std::uint8_t animatedTextureUv = 0;  // TR4/TR5
    std::uint8_t textureMarkerByte = 0;  // TR5: the byte after "TEX"
    std::vector<Item> items;
    std::vector<std::uint8_t> aiObjects;       // 24-byte records (TR4/TR5)
    std::vector<std::uint8_t> colourMap;       // 8192 bytes (TR1-TR3)
    std::vector<std::uint8_t> cinematicFrames; // 16-byte records (TR1-TR3)
    std::vector<std::uint8_t> demoData;
    std::vector<std::int16_t> soundMap;        // 256 (TR1/TUB), 370 (TR2-TR4), 450 (TR5) entries;
                                               // TR4/TR5 may hold more, as TRNG levels do
    std::vector<std::uint8_t> soundDetails;    // 8-byte records
    std::vector<std::uint32_t> sampleIndices;  // TR4/TR5
    std::uint32_t sampleCount = 0;             // TR4: the count before the samples
    std::vector<std::uint8_t> samples;         // TR4: the samples; others: the sample block
    std::vector<std::uint8_t> trngData;        // TR4 built with TRNG: "NG" .. "NGLE", block size
};

}  // namespace vosk::gen
