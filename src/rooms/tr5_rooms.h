#pragma once
// TR5 rooms built from the source's TR4 rooms (`Tr4ToTr5`). A TR5 room keeps the TR4 sectors,
// portals and static meshes, and carries its lights as 88-byte float records, fog bulbs in a
// list of their own, one layer with the room's bounds, faces with a flags word and vertices as
// floats with a 32-bit colour. Records hold their file fields by name, in file order.

#include <array>
#include <cstdint>
#include <vector>

#include "rooms/room_rules.h"
#include "formats/room_records.h"
#include "support/errors.h"
#include "support/log.h"

namespace vosk {

// 88 bytes.
struct Tr5Light {
    float X = 0, Y = 0, Z = 0;
    float Red = 0, Green = 0, Blue = 0;
    std::int32_t Separator = 0;
    float In = 0, Out = 0;
    float RadIn = 0, RadOut = 0;
    float Range = 0;
    float DirX = 0, DirY = 0, DirZ = 0;
    std::int32_t IntX = 0, IntY = 0, IntZ = 0;
    std::int32_t IntDirX = 0, IntDirY = 0, IntDirZ = 0;
    std::uint8_t LightType = 0;  // 0 sun, 1 point, 2 spot, 3 shadow; 0xCD a fog bulb's slot
    // Three filler bytes 0xCD follow in the file.
};

// 36 bytes. Only the position comes from the room; the size and colour values are the ones
// every converted fog bulb gets.
struct Tr5FogBulb {
    float X = 0, Y = 0, Z = 0;
    float Size1 = 1440.0f;
    std::uint32_t Size2Bits = 0x40FD2000u;  // 7.91015625
    float Size3 = 352.0f;
    std::array<std::uint32_t, 3> ColourBits{0x3F3FBFC0u, 0x3F0F8F90u, 0x3F6FEFF1u};  // red, green, blue
};

// 56 bytes; the words and filler around the fields are fixed.
struct Tr5Layer {
    std::uint32_t NumLayerVertices = 0;
    std::uint16_t NumLayerRectangles = 0;
    std::uint16_t NumLayerTriangles = 0;
    float X1 = 0, Y1 = 0, Z1 = 0;  // bounds
    float X2 = 0, Y2 = 0, Z2 = 0;
};

// 28 bytes: position, a zero normal, colour.
struct Tr5Vertex {
    float X = 0, Y = 0, Z = 0;
    std::uint8_t Blue = 0, Green = 0, Red = 0, Alpha = 255;
};

// 12 bytes.
struct Tr5Rectangle {
    std::array<std::uint16_t, 4> Vertices{};
    std::uint16_t Texture = 0;  // the TR4 word, double-sided bit included; remapped once written
    std::uint16_t Flags = 0;
};

// 10 bytes.
struct Tr5Triangle {
    std::array<std::uint16_t, 3> Vertices{};
    std::uint16_t Texture = 0;
    std::uint16_t Flags = 0;
};

struct Tr5Room {
    // Header values; the offsets and sizes measured from the written sections are patched by
    // the writer.
    std::int32_t X = 0, Z = 0, YBottom = 0, YTop = 0;
    std::int16_t NumZSectors = 0, NumXSectors = 0;
    std::array<std::uint8_t, 4> Colour{};  // the TR4 room colour bytes, in file order
    std::uint16_t NumLights = 0;            // fog bulb slots included
    std::uint16_t NumStaticMeshes = 0;      // 0 when the statics are erased
    std::uint16_t AlternateGroupWord = 0;   // the alternate group in the high byte
    std::int16_t AlternateRoom = 0;
    std::int16_t Flags = 0;
    std::uint32_t LightDataSize = 0;        // 88 x NumLights
    std::uint32_t VertexDataSize = 0;       // 28 x the vertex count, as built

    std::vector<Tr5Light> Lights;
    std::vector<Tr5FogBulb> FogBulbs;
    std::vector<RoomSector> Sectors;
    std::vector<RoomPortal> Portals;
    std::vector<RoomStaticMesh> StaticMeshes;  // exactly NumStaticMeshes
    Tr5Layer Layer;
    std::vector<Tr5Rectangle> Rectangles;
    std::vector<Tr5Triangle> Triangles;
    std::vector<Tr5Vertex> Vertices;
};

struct Tr5RoomOptions {
    bool eraseStaticMeshes = false;  // rooms keep no static meshes
    bool convertLights = false;      // suns and spot lights become plain point lights
};

// Builds one TR5 room per source room ("Converting rooms in TR5 format" ... "Rooms converted")
// and appends every face's texture number to `faces`. The 16-bit header values (light data
// size, vertex data size, layer bounds) raise the overflow error naming the room.
std::vector<Tr5Room> Tr4ToTr5(const std::vector<Tr4Room>& rooms, const Tr5RoomOptions& options, Reporter& report,
                              FaceTextureList& faces);

// One room, without the log lines.
Tr5Room ConvertToTr5Room(const Tr4Room& room, const Tr5RoomOptions& options, int index, FaceTextureList& faces);

}  // namespace vosk
