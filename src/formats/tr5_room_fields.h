#pragma once
// Where the fields of a TR5 room header lie, counted from the room's "XELA" label, and those of
// its layer records: the walk and the renderer read them, and the compiler's room writer
// patches the header's offsets and sizes once the room's sections are written.

#include <cstdint>

namespace vosk::tr5room {

enum Field : std::uint32_t {
    kRoomDataSize = 4,
    kEndSDOffset = 12,
    kStartSDOffset = 16,
    kEndPortalOffset = 24,
    kRoomX = 28,
    kRoomZ = 36,
    kYBottom = 40,
    kYTop = 44,
    kNumZSectors = 48,
    kNumXSectors = 50,
    kNumLights = 56,
    kNumStaticMeshes = 58,
    kAlternateGroupWord = 60,
    kAlternateRoom = 84,
    kFlags = 86,
    kNumTriangles = 144,
    kNumRectangles = 148,
    kLightDataSize = 156,
    kNumLights2 = 160,
    kNumFogBulbs = 164,
    kNumLayers = 176,
    kLayerOffset = 180,
    kVerticesOffset = 184,
    kPolyOffset = 188,
    kPolyOffset2 = 192,
    kVertexDataSize = 196,
};

// Fields of a layer record, counted from its start.
enum LayerField : std::uint32_t {
    kLayerVertices = 0,    // 32 bits
    kLayerRectangles = 6,  // 16 bits
    kLayerTriangles = 8,   // 16 bits
};

}  // namespace vosk::tr5room
