/*
 * Builds a render Scene from a walked level map: the level's pages and object textures are read
 * first, RoomsShown picks the rooms to draw, and each shown room then appends its world-placed
 * vertices and its faces to the scene's shared arrays through SceneBuilder. Rooms of versions
 * other than TR5 read their vertex, rectangle and triangle arrays from the room's own stream; TR5
 * rooms walk their layers in the whole file. A face stores scene-wide vertex numbers, so a room's
 * or layer's vertices must be added before its faces. Every array is bounds-checked by Slice,
 * which throws LevelError.
 */
#include "render/level_scene.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "formats/record_sizes.h"
#include "formats/tr5_room_fields.h"
#include "render/level_textures.h"
#include "render/light.h"
#include "support/byte_reader.h"
#include "support/errors.h"

namespace vosk::render {

namespace {

// The high bit of a face's texture word marks it double-sided; the low 15 bits are the object
// texture number.
constexpr std::uint16_t kDoubleSided = 0x8000;
constexpr std::uint16_t kTextureMask = 0x7FFF;
// Mid grey, for a face whose texture number is past the object texture table.
constexpr std::array<std::uint8_t, 3> kUntextured{128, 128, 128};

// `count` records of `size` bytes at `offset`; the walk has checked that they fit, this
// checks again so that a map that does not belong to these bytes cannot read past them.
std::span<const std::uint8_t> Slice(std::span<const std::uint8_t> stream, std::uint64_t offset, std::uint64_t count,
                                    std::uint64_t size) {
    const std::uint64_t bytes = count * size;
    // Testing offset first keeps the subtraction from wrapping. For a 100-byte stream, offset 90
    // and 3 records of 4 bytes give 12 > 10, so it throws.
    if (offset > stream.size() || bytes > stream.size() - offset) {
        throw LevelError(ErrorKind::ReadPastEnd, "room data runs past the end of its stream",
                         {"level", std::string(section::kRoomBlock), offset});
    }
    return stream.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(bytes));
}

// Read as signed first, so 0xFFFF gives -1.0, not 65535.0.
float I16At(const std::uint8_t* p) { return static_cast<float>(static_cast<std::int16_t>(LoadU16(p))); }
float F32At(const std::uint8_t* p) {
    std::uint32_t bits = LoadU32(p);
    float f;
    static_assert(sizeof f == sizeof bits);
    // memcpy reinterprets the 32 bits as a float without breaking aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// TR1, Unfinished Business and TR2 keep a signed shade at byte 6; TR3 and later keep a 16-bit
// colour at byte 10, each with its own conversion.
Light VertexLight(LevelVersion v, const std::uint8_t* vertex) {
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub:
        case LevelVersion::Tr2: return LightOfShade(static_cast<std::int16_t>(LoadU16(vertex + 6)));
        case LevelVersion::Tr3: return LightOfTr3Colour(LoadU16(vertex + 10));
        default: return LightOfTr4Colour(LoadU16(vertex + 10));
    }
}

class SceneBuilder {
public:
    SceneBuilder(Scene& scene, std::size_t textureCount) : scene_(scene), textureCount_(textureCount) {}

    // A face over vertices numbered from `first`; one that names a vertex the room does not
    // have is left out rather than drawn across the level.
    void face(const std::uint8_t* record, int corners, std::uint32_t first, std::uint32_t roomVertices) {
        Face f;
        f.corners = static_cast<std::uint8_t>(corners);
        for (int k = 0; k < corners; ++k) {
            // The record starts with `corners` 16-bit room-local vertex numbers, and the texture
            // word follows them: byte 8 for a rectangle, byte 6 for a triangle.
            std::uint32_t index = LoadU16(record + 2 * k);
            // Returning before push_back drops the whole face, not only the bad corner.
            if (index >= roomVertices) return;
            f.vertices[k] = first + index;
        }
        const std::uint16_t texture = LoadU16(record + 2 * corners);
        f.doubleSided = (texture & kDoubleSided) != 0;
        // With 10 textures, word 0x8005 gives texture 5, double-sided; word 0x000C gives an
        // untextured grey face.
        if ((texture & kTextureMask) < textureCount_) f.texture = texture & kTextureMask;
        else f.colour = kUntextured;
        scene_.faces.push_back(f);
    }

    void vertex(const Vec3& p, const Light& light) {
        scene_.positions.push_back(p);
        scene_.light.push_back(light);
    }

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(scene_.positions.size()); }

private:
    Scene& scene_;
    std::size_t textureCount_;
};

void AddClassicRoom(SceneBuilder& b, const LevelMap& map, const RoomInfo& r, std::span<const std::uint8_t> file) {
    auto stream = map.stream(r.stream, file);
    const float roomX = static_cast<float>(r.x);
    const float roomZ = static_cast<float>(r.z);
    const std::uint32_t vertexSize = sizes::RoomVertex(map.version);
    auto vertices = Slice(stream, r.verticesOffset, r.vertices, vertexSize);

    // The scene's vertex count before this room offsets its faces' room-local numbers: after 120
    // earlier vertices, local vertex 3 becomes 123.
    const std::uint32_t first = b.vertexCount();
    for (std::uint32_t i = 0; i < r.vertices; ++i) {
        const std::uint8_t* v = vertices.data() + std::size_t{i} * vertexSize;
        // Only x and z move by the room's position; y is used as stored.
        b.vertex({roomX + I16At(v), I16At(v + 2), roomZ + I16At(v + 4)}, VertexLight(map.version, v));
    }
    auto rectangles = Slice(stream, r.rectanglesOffset, r.rectangles, sizes::kRoomRectangle);
    for (std::uint32_t i = 0; i < r.rectangles; ++i)
        b.face(rectangles.data() + std::size_t{i} * sizes::kRoomRectangle, 4, first, r.vertices);
    auto triangles = Slice(stream, r.trianglesOffset, r.triangles, sizes::kRoomTriangle);
    for (std::uint32_t i = 0; i < r.triangles; ++i)
        b.face(triangles.data() + std::size_t{i} * sizes::kRoomTriangle, 3, first, r.vertices);
}

// A TR5 room keeps its faces and vertices in layers: each layer's faces (rectangles, then
// triangles) number the vertices of that layer from 0 (as TR-Rando's TR5RoomBuilder reads them).
void AddTr5Room(SceneBuilder& b, const RoomInfo& r, std::span<const std::uint8_t> file) {
    const float roomX = static_cast<float>(r.x);
    const float roomZ = static_cast<float>(r.z);
    // TR5 layers are sliced from the whole file at the room's data start plus its layer offset,
    // not from a room stream.
    auto layers = Slice(file, r.tr5.dataStart + r.tr5.layerOffset, r.tr5.numLayers, sizes::kTr5Layer);
    // Faces and vertices of successive layers lie back to back, so these cursors advance by each
    // layer's counts.
    std::uint64_t faceAt = r.rectanglesOffset;
    std::uint64_t vertexAt = r.verticesOffset;
    for (std::uint32_t k = 0; k < r.tr5.numLayers; ++k) {
        const std::uint8_t* layer = layers.data() + std::size_t{k} * sizes::kTr5Layer;
        const std::uint32_t vertexCount = LoadU32(layer + tr5room::kLayerVertices);
        const std::uint32_t rectangleCount = LoadU16(layer + tr5room::kLayerRectangles);
        const std::uint32_t triangleCount = LoadU16(layer + tr5room::kLayerTriangles);

        // Each layer numbers its vertices from 0, so its own first is taken here, after the
        // earlier layers' vertices.
        const std::uint32_t first = b.vertexCount();
        auto vertices = Slice(file, vertexAt, vertexCount, sizes::kTr5Vertex);
        for (std::uint32_t i = 0; i < vertexCount; ++i) {
            const std::uint8_t* v = vertices.data() + std::size_t{i} * sizes::kTr5Vertex;
            b.vertex({roomX + F32At(v), F32At(v + 4), roomZ + F32At(v + 8)}, LightOfTr5Colour(LoadU32(v + 24)));
        }
        vertexAt += std::uint64_t{vertexCount} * sizes::kTr5Vertex;

        auto rectangles = Slice(file, faceAt, rectangleCount, sizes::kTr5Rectangle);
        for (std::uint32_t i = 0; i < rectangleCount; ++i)
            b.face(rectangles.data() + std::size_t{i} * sizes::kTr5Rectangle, 4, first, vertexCount);
        faceAt += std::uint64_t{rectangleCount} * sizes::kTr5Rectangle;
        // A layer's triangles start right after its rectangles, at the cursor just advanced.
        auto triangles = Slice(file, faceAt, triangleCount, sizes::kTr5Triangle);
        for (std::uint32_t i = 0; i < triangleCount; ++i)
            b.face(triangles.data() + std::size_t{i} * sizes::kTr5Triangle, 3, first, vertexCount);
        faceAt += std::uint64_t{triangleCount} * sizes::kTr5Triangle;
    }
}

}  // namespace

std::vector<bool> RoomsShown(const LevelMap& map, std::optional<std::uint32_t> room) {
    if (room && *room >= map.rooms.size()) {
        throw std::out_of_range("room " + std::to_string(*room) + " is not in the level, which has " +
                                std::to_string(map.rooms.size()) + " rooms (0 to " +
                                std::to_string(static_cast<long long>(map.rooms.size()) - 1) + ")");
    }
    // Everything starts shown when no room is given, and hidden when one is.
    std::vector<bool> shown(map.rooms.size(), !room);
    if (room) {
        shown[*room] = true;
        return shown;
    }
    for (const RoomInfo& r : map.rooms) {
        // A negative alternate means none; a room naming itself is not hidden.
        if (r.alternateRoom >= 0 && static_cast<std::size_t>(r.alternateRoom) < shown.size() &&
            static_cast<std::size_t>(r.alternateRoom) != r.index) {
            shown[static_cast<std::size_t>(r.alternateRoom)] = false;
        }
    }
    return shown;
}

Scene BuildLevelScene(const LevelMap& map, std::span<const std::uint8_t> file, std::optional<std::uint32_t> room) {
    const std::vector<bool> shown = RoomsShown(map, room);
    Scene scene;
    scene.pages = ReadLevelPages(map, file);
    scene.textures = ReadLevelObjectTextures(map, file);
    // Textures are read before any face, so the builder can tell texture numbers past the table.
    SceneBuilder builder(scene, scene.textures.size());
    for (const RoomInfo& r : map.rooms) {
        // A room whose index falls outside the map's room list is skipped.
        if (r.index >= shown.size() || !shown[r.index]) continue;
        if (map.version == LevelVersion::Tr5) AddTr5Room(builder, r, file);
        else AddClassicRoom(builder, map, r, file);
    }
    return scene;
}

}  // namespace vosk::render
