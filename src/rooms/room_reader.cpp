/*
 * Reads one room record of a level file in the byte layout of the given version, field by field in
 * file order, so each read relies on the one before having taken exactly its bytes. ReadRoom
 * drives the order: header, geometry lists, portals, sectors, ambient values, lights, static
 * meshes and trailing flags. The small helpers fill one vertex or one light in each version's
 * format. Every list count passes through ReadCount16 and is checked against the bytes left before
 * its vector is sized.
 */
#include "rooms/room_reader.h"

#include <string>

#include "formats/record_sizes.h"

namespace vosk {

namespace {

void ReadVertex(ByteReader& in, LevelVersion layout, RoomVertex& v) {
    v.X = in.i16();
    v.Y = in.i16();
    v.Z = in.i16();
    v.Lighting = in.i16();
    if (sizes::IsTr1Family(layout)) return;  // 8-byte vertices: no attributes, no colour
    v.Attributes = in.u16();
    v.Colour = in.u16();
}

void ReadTr4Light(ByteReader& in, Tr4Light& l) {
    l.X = in.i32();
    l.Y = in.i32();
    l.Z = in.i32();
    l.Red = in.u8();
    l.Green = in.u8();
    l.Blue = in.u8();
    l.LightType = in.u8();
    l.Intensity = in.i16();
    l.In = in.f32();
    l.Out = in.f32();
    l.Length = in.f32();
    l.CutOff = in.f32();
    l.DirX = in.f32();
    l.DirY = in.f32();
    l.DirZ = in.f32();
}

void ReadTr1Light(ByteReader& in, Tr1Light& l) {
    l.X = in.i32();
    l.Y = in.i32();
    l.Z = in.i32();
    l.Intensity = in.u16();
    l.Fade = in.u32();
}

void ReadTr2Light(ByteReader& in, Tr2Light& l) {
    l.X = in.i32();
    l.Y = in.i32();
    l.Z = in.i32();
    l.Intensity1 = in.i16();
    l.Intensity2 = in.i16();
    l.Fade1 = in.i32();
    l.Fade2 = in.i32();
}

void ReadTr3Light(ByteReader& in, Tr3Light& l) {
    l.X = in.i32();
    l.Y = in.i32();
    l.Z = in.i32();
    for (auto& c : l.Colour) c = in.u8();
    l.Intensity = in.i32();
    l.Fade = in.i32();
}

// Reads a count and sizes the list after checking that its records fit.
template <typename T>
std::vector<T> SizedList(ByteReader& in, const char* what, std::uint32_t recordSize) {
    // ReadCount16 never returns a negative value, so the casts below keep n as it is. A raw count
    // of 40000 throws here, before anything is sized.
    std::int16_t n = ReadCount16(in, what);
    in.requireRecords(static_cast<std::uint64_t>(n), recordSize);
    return std::vector<T>(static_cast<std::size_t>(n));
}

}  // namespace

std::int16_t ReadCount16(ByteReader& in, const char* what) {
    // The position is taken before the read, so the error points at the count's first byte rather
    // than past it.
    std::uint64_t at = in.absolutePos();
    std::uint16_t raw = in.u16();
    // 0x7FFF is the largest positive 16-bit signed value; a raw 0x8000 (32768) would read as
    // -32768.
    if (raw > 0x7FFF) {
        throw LevelError(ErrorKind::Overflow,
                         std::string(what) + " " + std::to_string(raw) + " is above the 16-bit limit 32767",
                         {in.file(), in.section(), at});
    }
    return static_cast<std::int16_t>(raw);
}

std::int16_t SectorCount(std::int16_t numZ, std::int16_t numX, const ErrorPlace& place) {
    // The product is formed in 64 bits, so 200 x 200 = 40000 comes out exact and is rejected
    // rather than wrapping to a negative 16-bit count.
    return CheckedI16(static_cast<std::int64_t>(numZ) * numX, "sector count (NumZSectors x NumXSectors)", place);
}

Tr4Room ReadRoom(ByteReader& in, LevelVersion layout, int index) {
    // The section is set first, so every error raised while reading this room names the room.
    in.setSection("rooms (room " + std::to_string(index) + ")");
    Tr4Room room;
    room.X = in.i32();
    room.Z = in.i32();
    room.YBottom = in.i32();
    room.YTop = in.i32();
    room.NumDataWords = in.u32();

    room.Vertices = SizedList<RoomVertex>(in, "NumVertices", sizes::RoomVertex(layout));
    for (auto& v : room.Vertices) ReadVertex(in, layout, v);

    room.Rectangles = SizedList<RoomRectangle>(in, "NumRectangles", sizes::kRoomRectangle);
    for (auto& r : room.Rectangles) {
        for (auto& v : r.Vertices) v = in.u16();
        r.Texture = in.u16();
    }
    room.Triangles = SizedList<RoomTriangle>(in, "NumTriangles", sizes::kRoomTriangle);
    for (auto& t : room.Triangles) {
        for (auto& v : t.Vertices) v = in.u16();
        t.Texture = in.u16();
    }
    room.Sprites = SizedList<RoomSprite>(in, "NumSprites", sizes::kRoomSprite);
    for (auto& s : room.Sprites) {
        s.Vertex = in.i16();
        s.Texture = in.i16();
    }
    room.Portals = SizedList<RoomPortal>(in, "NumPortals", sizes::kRoomPortal);
    for (auto& p : room.Portals) {
        p.AdjoiningRoom = in.u16();
        for (auto& n : p.Normal) n = in.i16();
        for (auto& corner : p.Corners)
            for (auto& c : corner) c = in.i16();
    }

    room.NumZSectors = ReadCount16(in, "NumZSectors");
    room.NumXSectors = ReadCount16(in, "NumXSectors");
    std::int16_t numSectors = SectorCount(room.NumZSectors, room.NumXSectors, in.place());
    // The sector count comes from two counts rather than one, so it gets the same bytes-left check
    // that SizedList applies to the other lists.
    in.requireRecords(static_cast<std::uint64_t>(numSectors), sizes::kRoomSector);
    room.Sectors.resize(static_cast<std::size_t>(numSectors));
    for (auto& s : room.Sectors) s = ReadRoomSector(in);

    room.Ambient1 = in.i16();
    // Ambient2 exists outside TR1 and Unfinished Business, and LightMode only in TR2. Reading a
    // field the layout lacks would shift every later read.
    if (layout != LevelVersion::Tr1 && layout != LevelVersion::Tub) room.Ambient2 = in.i16();
    if (layout == LevelVersion::Tr2) room.LightMode = in.i16();

    switch (layout) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub:
            room.Tr1Lights = SizedList<Tr1Light>(in, "NumLights", sizes::RoomLight(layout));
            for (auto& l : room.Tr1Lights) ReadTr1Light(in, l);
            break;
        case LevelVersion::Tr2:
            room.Tr2Lights = SizedList<Tr2Light>(in, "NumLights", sizes::RoomLight(layout));
            for (auto& l : room.Tr2Lights) ReadTr2Light(in, l);
            break;
        case LevelVersion::Tr3:
            room.Tr3Lights = SizedList<Tr3Light>(in, "NumLights", sizes::RoomLight(layout));
            for (auto& l : room.Tr3Lights) ReadTr3Light(in, l);
            break;
        // This branch takes TR4 and any other layout, and always uses the TR4 light record size.
        default:
            room.Lights = SizedList<Tr4Light>(in, "NumLights", sizes::RoomLight(LevelVersion::Tr4));
            for (auto& l : room.Lights) ReadTr4Light(in, l);
            break;
    }

    room.StaticMeshes = SizedList<RoomStaticMesh>(in, "NumStaticMeshes", sizes::RoomStatic(layout));
    for (auto& s : room.StaticMeshes) s = ReadRoomStatic(in, layout);
    // The stored count is set from the list, so the two always agree.
    room.NumStaticMeshes = static_cast<std::int16_t>(room.StaticMeshes.size());

    room.AlternateRoom = in.i16();
    room.Flags = in.i16();
    // Only TR3 and TR4 rooms carry these three bytes; rooms of the other layouts end at Flags.
    if (layout == LevelVersion::Tr3 || layout == LevelVersion::Tr4) {
        room.WaterScheme = in.u8();
        room.ReverbInfo = in.u8();
        room.AlternateGroup = in.u8();
    }
    return room;
}

}  // namespace vosk
