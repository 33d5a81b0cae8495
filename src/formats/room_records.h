#pragma once
// The records of a room and its elements, declared once for every reader: the room reader
// fills a whole Tr4Room from a TR4 source room or a base level's room (TR1 to TR3 layouts),
// the converters rewrite it in place and the writers put it out in the target layout; the
// typed record readers over a walked level (level_records.h) return the same sector and
// static mesh records. Element records hold their file fields by name; file order is the
// field order.

#include <array>
#include <cstdint>
#include <vector>

#include "formats/level_version.h"
#include "support/byte_reader.h"

namespace vosk {

struct RoomVertex {
    std::int16_t X = 0, Y = 0, Z = 0;  // relative to the room origin
    std::int16_t Lighting = 0;
    std::uint16_t Attributes = 0;
    std::uint16_t Colour = 0;

    bool operator==(const RoomVertex&) const = default;
};

// Texture word: bit 15 marks a double-sided face, bits 0-14 the object texture number.
inline constexpr std::uint16_t kDoubleSidedBit = 0x8000;

struct RoomRectangle {
    std::array<std::uint16_t, 4> Vertices{};
    std::uint16_t Texture = 0;

    bool operator==(const RoomRectangle&) const = default;
};

struct RoomTriangle {
    std::array<std::uint16_t, 3> Vertices{};
    std::uint16_t Texture = 0;

    bool operator==(const RoomTriangle&) const = default;
};

struct RoomSprite {
    std::int16_t Vertex = 0;
    std::int16_t Texture = 0;

    bool operator==(const RoomSprite&) const = default;
};

struct RoomPortal {
    std::uint16_t AdjoiningRoom = 0;
    std::array<std::int16_t, 3> Normal{};
    std::array<std::array<std::int16_t, 3>, 4> Corners{};

    bool operator==(const RoomPortal&) const = default;
};

struct RoomSector {
    std::uint16_t FloorDataIndex = 0;
    std::uint16_t BoxIndex = 0;
    std::uint8_t RoomBelow = 0;
    std::int8_t Floor = 0;
    std::uint8_t RoomAbove = 0;
    std::int8_t Ceiling = 0;

    bool operator==(const RoomSector&) const = default;
};

// Values of Tr4Light::LightType.
enum Tr4LightType : std::uint8_t { kSun = 0, kPoint = 1, kSpot = 2, kShadow = 3, kFogBulb = 4 };

// 46 bytes in a TR4 file.
struct Tr4Light {
    std::int32_t X = 0, Y = 0, Z = 0;
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    std::uint8_t LightType = 0;  // a Tr4LightType
    std::int16_t Intensity = 0;
    float In = 0, Out = 0, Length = 0, CutOff = 0;
    float DirX = 0, DirY = 0, DirZ = 0;

    bool operator==(const Tr4Light&) const = default;
};

// 18 bytes: TR1 and Unfinished Business.
struct Tr1Light {
    std::int32_t X = 0, Y = 0, Z = 0;
    std::uint16_t Intensity = 0;
    std::uint32_t Fade = 0;

    bool operator==(const Tr1Light&) const = default;
};

// 24 bytes: TR2.
struct Tr2Light {
    std::int32_t X = 0, Y = 0, Z = 0;
    std::int16_t Intensity1 = 0, Intensity2 = 0;
    std::int32_t Fade1 = 0, Fade2 = 0;

    bool operator==(const Tr2Light&) const = default;
};

// 24 bytes: TR3.
struct Tr3Light {
    std::int32_t X = 0, Y = 0, Z = 0;
    std::array<std::uint8_t, 4> Colour{};  // red, green, blue, 0
    std::int32_t Intensity = 0;
    std::int32_t Fade = 0;

    bool operator==(const Tr3Light&) const = default;
};

struct RoomStaticMesh {
    std::int32_t X = 0, Y = 0, Z = 0;
    std::uint16_t Rotation = 0;
    std::uint16_t Shade1 = 0;
    std::uint16_t Shade2 = 0;  // absent in TR1 and Unfinished Business files
    std::uint16_t MeshID = 0;

    bool operator==(const RoomStaticMesh&) const = default;
};

// One 8-byte sector record, the same in every version.
RoomSector ReadRoomSector(ByteReader& in);
// One room static mesh in the layout of `v`: 18 bytes in TR1 and Unfinished Business (no
// Shade2), 20 in the others.
RoomStaticMesh ReadRoomStatic(ByteReader& in, LevelVersion v);

struct Tr4Room {
    std::int32_t X = 0, Z = 0, YBottom = 0, YTop = 0;
    std::uint32_t NumDataWords = 0;
    std::vector<RoomVertex> Vertices;
    std::vector<RoomRectangle> Rectangles;
    std::vector<RoomTriangle> Triangles;
    std::vector<RoomSprite> Sprites;
    std::vector<RoomPortal> Portals;
    std::int16_t NumZSectors = 0, NumXSectors = 0;
    std::vector<RoomSector> Sectors;
    // A TR4 room keeps its colour here (low word, high word); the converters overwrite both
    // with the target's ambient words.
    std::int16_t Ambient1 = 0;
    std::int16_t Ambient2 = 0;
    std::int16_t LightMode = 0;
    std::vector<Tr4Light> Lights;
    std::vector<Tr1Light> Tr1Lights;
    std::vector<Tr2Light> Tr2Lights;
    std::vector<Tr3Light> Tr3Lights;
    std::vector<RoomStaticMesh> StaticMeshes;
    // The number of static meshes written; below StaticMeshes.size() when the statics are erased.
    std::int16_t NumStaticMeshes = 0;
    std::int16_t AlternateRoom = 0;
    std::int16_t Flags = 0;
    std::uint8_t WaterScheme = 0, ReverbInfo = 0, AlternateGroup = 0;

    bool operator==(const Tr4Room&) const = default;
};

}  // namespace vosk
