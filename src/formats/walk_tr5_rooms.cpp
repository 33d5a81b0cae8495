// TR5 room block: each room is the label "XELA", its data size, a 216-byte header (counted
// from the label) and the data sections lights, fog bulbs, sectors, portals, static meshes,
// layers, faces and vertices. The walk checks every patched offset and size in the header
// against where the sections really lie.

#include "formats/record_sizes.h"
#include "formats/walk_parts.h"

namespace vosk::walk {

namespace {

// This is the label plus the RoomDataSize word. Header field offsets count from the label, but the
// header span starts after these 8 bytes.
constexpr std::uint32_t kLabelAndSize = 8;

// Header field offsets, counted from the label.
enum Field : std::uint32_t {
    kEndSDOffset = 12,
    kStartSDOffset = 16,
    kEndPortalOffset = 24,
    kNumZSectors = 48,
    kNumXSectors = 50,
    kNumLights = 56,
    kNumStaticMeshes = 58,
    // The high byte of this word becomes the room's alternate group.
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

// Holds the room's sub-reader, the label's file position and the header bytes, so each check can
// read a field and report damage at that field's own file offset, `labelAt_ + f`.
class Tr5RoomWalk {
public:
    Tr5RoomWalk(ByteReader& room, std::uint64_t labelAt, std::span<const std::uint8_t> header)
        : room_(room), labelAt_(labelAt), header_(header) {}

    // Since the header span begins 8 bytes after the label, field 12 (`kEndSDOffset`) is header
    // byte 4.
    std::uint16_t u16(Field f) const { return LoadU16(header_.data() + f - kLabelAndSize); }
    std::uint32_t u32(Field f) const { return LoadU32(header_.data() + f - kLabelAndSize); }

    // Position relative to the data start.
    std::uint64_t here() const { return room_.absolutePos() - (labelAt_ + sizes::kTr5RoomHeader); }

    // The header field must hold `expected`.
    void expect(Field f, const char* name, std::uint64_t stored, std::uint64_t expected, const char* what) const {
        // A match returns silently. A mismatch is reported at the field's place in the file, with
        // its stored and expected values.
        if (stored == expected) return;
        Damaged(room_, labelAt_ + f,
                std::string(name) + " is " + std::to_string(stored) + ", but " + what + " " +
                    std::to_string(expected));
    }
    // An offset field must point here.
    void expectHere(Field f, const char* name, const char* what) const {
        // Offset fields count from the data start, as `here()` does.
        expect(f, name, u32(f), here(), what);
    }

private:
    // This refers to the caller's sub-reader, so the walk object must not outlive it.
    ByteReader& room_;
    std::uint64_t labelAt_;
    std::span<const std::uint8_t> header_;
};

// Reads the label and RoomDataSize from the main reader. A lenient walk skips the data and fills
// in only the offset and size. Otherwise, the room's sections are walked through a sub-reader
// bounded to RoomDataSize, and each stored offset and count in the header is checked against where
// the sections really end.
RoomInfo WalkRoom(StreamWalker& w, std::uint32_t index) {
    ByteReader& in = w.in();
    std::string sectionName = std::string(section::kRoomBlock) + " (room " + std::to_string(index) + ")";
    in.setSection(sectionName);
    RoomInfo r;
    r.index = index;
    r.stream = w.stream();
    r.offset = in.absolutePos();
    auto label = in.bytes(4);
    // Only the first four bytes are compared with the literal; a mismatch throws `LostRoomLabel`
    // at the room's start.
    if (!std::equal(label.begin(), label.end(), "XELA")) {
        throw LostRoomLabel(ErrorKind::DamagedData, "XELA label not found", {in.file(), in.section(), r.offset});
    }
    r.tr5.roomDataSize = in.u32();
    // Summing in 64 bits keeps a RoomDataSize near 2^32 from wrapping.
    r.size = kLabelAndSize + std::uint64_t{r.tr5.roomDataSize};
    if (w.options().lenient) {
        in.skip(r.tr5.roomDataSize);
        return r;
    }
    // Bounding the room to RoomDataSize bytes means a damaged count fails inside this room, and
    // the `atEnd` check below can tell whether the sections fill it exactly.
    ByteReader room = in.sub(r.tr5.roomDataSize, sectionName);

    // Reading the header leaves the sub-reader at the data start, which the next line records.
    Tr5RoomWalk h(room, r.offset, room.bytes(sizes::kTr5RoomHeader - kLabelAndSize));
    r.tr5.dataStart = room.absolutePos();
    r.tr5.endSDOffset = h.u32(kEndSDOffset);
    r.tr5.startSDOffset = h.u32(kStartSDOffset);
    r.tr5.endPortalOffset = h.u32(kEndPortalOffset);
    r.zSectors = h.u16(kNumZSectors);
    r.xSectors = h.u16(kNumXSectors);
    r.lights = h.u16(kNumLights);
    r.staticMeshes = h.u16(kNumStaticMeshes);
    r.tr5.alternateGroupWord = h.u16(kAlternateGroupWord);
    r.alternateGroup = static_cast<std::uint8_t>(r.tr5.alternateGroupWord >> 8);
    // The field is read unsigned and reinterpreted as signed.
    r.alternateRoom = static_cast<std::int16_t>(h.u16(kAlternateRoom));
    r.flags = static_cast<std::int16_t>(h.u16(kFlags));
    r.triangles = h.u32(kNumTriangles);
    r.rectangles = h.u32(kNumRectangles);
    r.tr5.lightDataSize = h.u32(kLightDataSize);
    r.tr5.numLights2 = h.u32(kNumLights2);
    r.fogBulbs = h.u32(kNumFogBulbs);
    r.tr5.numLayers = h.u32(kNumLayers);
    r.tr5.layerOffset = h.u32(kLayerOffset);
    r.tr5.verticesOffset = h.u32(kVerticesOffset);
    r.tr5.polyOffset = h.u32(kPolyOffset);
    r.tr5.polyOffset2 = h.u32(kPolyOffset2);
    r.tr5.vertexDataSize = h.u32(kVertexDataSize);

    // For example, 3 lights must give a LightDataSize of 3 × `kTr5Light` bytes.
    h.expect(kLightDataSize, "LightDataSize", r.tr5.lightDataSize, std::uint64_t{sizes::kTr5Light} * r.lights,
             "88 x the light count is");
    h.expect(kNumLights2, "the second light count", r.tr5.numLights2, r.lights, "the first is");

    // `requireRecords` gives the byte count the records take, which `skip` then passes over.
    room.skip(room.requireRecords(r.lights, sizes::kTr5Light));
    room.skip(room.requireRecords(r.fogBulbs, sizes::kTr5FogBulb));
    h.expectHere(kStartSDOffset, "StartSDOffset", "the sectors start at");

    // The product is formed in 64 bits and must fit a signed 16-bit count. For example, 40 × 40 =
    // 1600 fits, but 200 × 200 = 40000 does not.
    std::int16_t sectors = CheckedI16(std::int64_t{r.zSectors} * r.xSectors, "the room's sector count",
                                      {in.file(), sectionName, r.offset + kNumZSectors});
    if (sectors < 0) Damaged(room, r.offset + kNumZSectors, "negative sector count");
    r.sectorsOffset = room.absolutePos();
    room.skip(room.requireRecords(static_cast<std::uint64_t>(sectors), sizes::kRoomSector));
    h.expectHere(kEndSDOffset, "EndSDOffset", "the sectors end at");

    // The portal count is read from the data itself, not from the header.
    r.portals = room.u16();
    room.skip(room.requireRecords(r.portals, sizes::kRoomPortal));
    room.skip(2);  // filler word after the portals
    h.expectHere(kEndPortalOffset, "EndPortalOffset", "the portal section ends at");

    r.staticMeshesOffset = room.absolutePos();
    room.skip(room.requireRecords(r.staticMeshes, sizes::RoomStatic(LevelVersion::Tr5)));
    h.expectHere(kLayerOffset, "LayerOffset", "the layers start at");

    // This only checks that every layer record is present before the loop reads them one at a
    // time; the byte count it returns is not needed.
    room.requireRecords(r.tr5.numLayers, sizes::kTr5Layer);
    std::uint64_t layerVertices = 0, layerRectangles = 0, layerTriangles = 0;
    // Each layer holds its vertex count as a u32 at byte 0, and its rectangle and triangle counts
    // as u16s at bytes 6 and 8. Two layers with 4 and 6 rectangles must match a NumRectangles of
    // 10.
    for (std::uint32_t k = 0; k < r.tr5.numLayers; ++k) {
        auto layer = room.bytes(sizes::kTr5Layer);
        layerVertices += LoadU32(layer.data());
        layerRectangles += LoadU16(layer.data() + 6);
        layerTriangles += LoadU16(layer.data() + 8);
    }
    h.expect(kNumRectangles, "NumRectangles", r.rectangles, layerRectangles, "the layers hold");
    h.expect(kNumTriangles, "NumTriangles", r.triangles, layerTriangles, "the layers hold");
    // Both face offsets must point at the same place, the start of the rectangles.
    h.expectHere(kPolyOffset, "PolyOffset", "the faces start at");
    h.expectHere(kPolyOffset2, "PolyOffset2", "the faces start at");

    r.rectanglesOffset = room.absolutePos();
    room.skip(room.requireRecords(r.rectangles, sizes::kTr5Rectangle));
    r.trianglesOffset = room.absolutePos();
    room.skip(room.requireRecords(r.triangles, sizes::kTr5Triangle));
    if (r.triangles % 2 != 0) room.skip(2);  // keeps the vertices 4-byte aligned
    h.expectHere(kVerticesOffset, "VerticesOffset", "the vertices start at");

    room.skip(room.requireRecords(layerVertices, sizes::kTr5Vertex));
    r.vertices = static_cast<std::uint32_t>(layerVertices);
    // The game's own levels count 28 bytes a vertex and nothing after them; levels written by
    // earlier builds of this compiler count and hold two filler bytes after the vertices.
    std::uint64_t vertexBytes = layerVertices * sizes::kTr5Vertex;
    if (r.tr5.vertexDataSize == vertexBytes + 2) {
        room.skip(2);
    } else {
        h.expect(kVertexDataSize, "VertexDataSize", r.tr5.vertexDataSize, vertexBytes, "the vertex section takes");
    }
    // Bytes left here mean the sections end before RoomDataSize does. The damage is reported at
    // the size field, 4 bytes after the label.
    if (!room.atEnd()) {
        Damaged(room, r.offset + 4,
                "RoomDataSize is " + std::to_string(r.tr5.roomDataSize) + ", but the room's sections end " +
                    std::to_string(room.remaining()) + " bytes before that");
    }
    return r;
}

}  // namespace

// Reads a lead word kept in the level map and the room count, then walks each room in order. Each
// room's `RoomInfo` is appended to the map's rooms.
void WalkTr5Rooms(StreamWalker& w) {
    ByteReader& in = w.in();
    w.start(section::kRoomBlock);
    w.map().levelDataLead = in.u32();
    std::uint32_t count = in.u32();
    std::vector<RoomInfo>& rooms = w.map().rooms;
    // A lenient walk finds a lost label before a count too large for the bytes left.
    if (!w.options().lenient) rooms.reserve(in.requireRecords(count, sizes::kTr5RoomHeader) / sizes::kTr5RoomHeader);
    for (std::uint32_t i = 0; i < count; ++i) rooms.push_back(WalkRoom(w, i));
    w.finish(count, 8);
}

}  // namespace vosk::walk
