#include "rooms/tr5_geometry.h"

#include <algorithm>

#include "rooms/room_rules.h"
#include "support/colour.h"

namespace vosk {

namespace {

constexpr std::int64_t kSectorSize = 1024;

float SideLength(std::int16_t sectors, const char* what, const ErrorPlace& place) {
    return static_cast<float>(CheckedI16(sectors * kSectorSize, what, place));
}

}  // namespace

Tr5Layer MakeTr5Layer(const Tr4Room& room, const ErrorPlace& place) {
    Tr5Layer layer;
    layer.NumLayerVertices = static_cast<std::uint32_t>(room.Vertices.size());
    layer.NumLayerRectangles = static_cast<std::uint16_t>(room.Rectangles.size());
    layer.NumLayerTriangles = static_cast<std::uint16_t>(room.Triangles.size());
    layer.Y1 = static_cast<float>(room.YTop);
    layer.X2 = SideLength(room.NumXSectors, "layer bound X (NumXSectors x 1024; at most 31 sectors)", place);
    layer.Y2 = static_cast<float>(room.YBottom);
    layer.Z2 = SideLength(room.NumZSectors, "layer bound Z (NumZSectors x 1024; at most 31 sectors)", place);
    return layer;
}

Tr5Vertex ConvertToTr5Vertex(const RoomVertex& v) {
    Tr5Vertex out;
    out.X = v.X;
    out.Y = v.Y;
    out.Z = v.Z;
    // Color16To32 gives 0, red, green, blue from the low byte up, each 0-31.
    const std::uint32_t c = Color16To32(static_cast<std::uint16_t>(v.Lighting));
    out.Red = static_cast<std::uint8_t>(((c >> 8) & 0xFF) * 8);
    out.Green = static_cast<std::uint8_t>(((c >> 16) & 0xFF) * 8);
    out.Blue = static_cast<std::uint8_t>(((c >> 24) & 0xFF) * 8);
    out.Alpha = 255;
    return out;
}

void ConvertTr5Geometry(const Tr4Room& source, Tr5Room& room, FaceTextureList& faces, const ErrorPlace& place) {
    room.Sectors = source.Sectors;  // box index words keep their TR4 form
    room.Portals = source.Portals;

    const std::size_t statics = std::min<std::size_t>(room.NumStaticMeshes, source.StaticMeshes.size());
    room.StaticMeshes.assign(source.StaticMeshes.begin(), source.StaticMeshes.begin() + static_cast<std::ptrdiff_t>(statics));
    room.NumStaticMeshes = static_cast<std::uint16_t>(statics);
    for (auto& s : room.StaticMeshes) s.Shade2 = 1;

    room.Layer = MakeTr5Layer(source, place);

    room.Vertices.clear();
    room.Vertices.reserve(source.Vertices.size());
    for (const auto& v : source.Vertices) room.Vertices.push_back(ConvertToTr5Vertex(v));
    room.VertexDataSize = static_cast<std::uint32_t>(
        CheckedI16(28 * static_cast<std::int64_t>(source.Vertices.size()),
                   "VertexDataSize (28 x the room's vertex count; at most 1170 vertices)", place));

    room.Rectangles.clear();
    room.Rectangles.reserve(source.Rectangles.size());
    for (const auto& r : source.Rectangles) room.Rectangles.push_back({r.Vertices, r.Texture, 0});
    room.Triangles.clear();
    room.Triangles.reserve(source.Triangles.size());
    for (const auto& t : source.Triangles) room.Triangles.push_back({t.Vertices, t.Texture, 0});
    AppendFaceTextures(source, faces);
}

}  // namespace vosk
