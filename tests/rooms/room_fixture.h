/*
 * Builds a sample Tr4Room, writes it byte by byte in the TR1/Unfinished Business, TR2, TR3 or TR4
 * room block layout, and predicts what a reader of that layout gets back. MakeRoom supplies the
 * room, WriteRoomLayout serializes it, and AsReadIn zeroes or clears the fields that layout leaves
 * out. The tests write a room, read it back, and compare the result with AsReadIn's room as a
 * whole.
 */
#pragma once
// Hand-built rooms for the room tests: a room with every kind of element, and a writer of the
// room block layouts of TR1, Unfinished Business, TR2, TR3 and TR4, field by field from the
// format tables (independent of the production writers).

#include <cstdint>

#include "formats/level_version.h"
#include "formats/room_records.h"
#include "support/byte_writer.h"

namespace vosk::test {

// A room with `seed`-dependent values and 2 of every element (3 x 2 sectors).
inline Tr4Room MakeRoom(int seed) {
    Tr4Room r;
    // The origin scales with seed, so each seed gives a distinct room; seed 1 puts X at 1024 and Z
    // at -2048.
    r.X = 1024 * seed;
    r.Z = -2048 * seed;
    r.YBottom = 512;
    r.YTop = -1024 - seed;
    r.NumDataWords = 77;
    for (int i = 0; i < 2; ++i) {
        // With seed 1, the two vertices are (10, -10, 11) and (11, -11, 12).
        auto k = static_cast<std::int16_t>(seed * 10 + i);
        r.Vertices.push_back({k, static_cast<std::int16_t>(-k), static_cast<std::int16_t>(k + 1),
                              static_cast<std::int16_t>(0x7C00 + i), static_cast<std::uint16_t>(0x10 + i),
                              static_cast<std::uint16_t>(0x20 + i)});
        // The second rectangle sets bit 15 on texture 5; the converter tests expect both
        // rectangles to be listed as 5.
        r.Rectangles.push_back({{0, 1, 0, 1}, static_cast<std::uint16_t>(i == 0 ? 5 : 0x8005)});
        r.Triangles.push_back({{1, 0, 1}, static_cast<std::uint16_t>(12 + i)});
        r.Sprites.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(3 + i)});
        RoomPortal p;
        p.AdjoiningRoom = static_cast<std::uint16_t>(seed + i);
        p.Normal = {0, 1, static_cast<std::int16_t>(-1 - i)};
        p.Corners[2] = {7, 8, static_cast<std::int16_t>(9 + i)};
        r.Portals.push_back(p);
        Tr4Light l;
        l.X = 100 + i;
        l.Y = -200;
        l.Z = 300;
        l.Red = 10;
        l.Green = 20;
        l.Blue = 30;
        // Types 1 and 3: the TR1 and TR2 tests give type 3 an intensity of 0 or a negated one.
        l.LightType = static_cast<std::uint8_t>(i == 0 ? 1 : 3);
        l.Intensity = 8191;
        l.In = 512.0f;
        l.Out = 1536.5f;
        l.DirZ = -1.0f;
        r.Lights.push_back(l);
        // Each layout's light list is filled alongside the TR4 one at the same position, because
        // each writer branch reads only its own list.
        r.Tr1Lights.push_back({l.X, l.Y, l.Z, 4000, 9000});
        r.Tr2Lights.push_back({l.X, l.Y, l.Z, 4000, 4000, 1024, 1024});
        r.Tr3Lights.push_back({l.X, l.Y, l.Z, {10, 20, 30, 0}, -8191, 1024});
        r.StaticMeshes.push_back({5000, -100, 7000, 0x4000, 0x1111, 0x2222, static_cast<std::uint16_t>(48 + 2 * i)});
    }
    // NumStaticMeshes is separate from StaticMeshes.size(). The writer writes this many entries,
    // so it must not exceed the list's length.
    r.NumStaticMeshes = 2;
    r.NumZSectors = 3;
    r.NumXSectors = 2;
    // Six sectors fill the 3 x 2 grid. The writer emits Sectors as listed, whatever the two sector
    // counts say.
    for (int i = 0; i < 6; ++i) {
        r.Sectors.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(0x0123 + i), 255, -127, 255,
                             static_cast<std::int8_t>(-100 + i)});
    }
    r.Ambient1 = 0x1234;
    r.Ambient2 = static_cast<std::int16_t>(seed);  // TR4: the colour's high word
    r.LightMode = 7;  // written for TR2 only
    r.AlternateRoom = static_cast<std::int16_t>(-1 + seed);
    r.Flags = 0x40;
    r.WaterScheme = 4;
    r.ReverbInfo = 2;
    r.AlternateGroup = 3;
    return r;
}

// Writes `r` in the room block layout of `layout` (Tr1, Tub, Tr2, Tr3 or Tr4).
inline void WriteRoomLayout(ByteWriter& w, const Tr4Room& r, LevelVersion layout) {
    // Unfinished Business shares TR1's room layout throughout.
    bool tr1 = layout == LevelVersion::Tr1 || layout == LevelVersion::Tub;
    w.i32(r.X);
    w.i32(r.Z);
    w.i32(r.YBottom);
    w.i32(r.YTop);
    w.u32(r.NumDataWords);
    w.u16(static_cast<std::uint16_t>(r.Vertices.size()));
    for (const auto& v : r.Vertices) {
        w.i16(v.X), w.i16(v.Y), w.i16(v.Z), w.i16(v.Lighting);
        // TR1 vertices take 8 bytes; the other layouts add attributes and colour, for 12.
        if (!tr1) w.u16(v.Attributes), w.u16(v.Colour);
    }
    w.u16(static_cast<std::uint16_t>(r.Rectangles.size()));
    for (const auto& f : r.Rectangles) {
        for (auto v : f.Vertices) w.u16(v);
        w.u16(f.Texture);
    }
    w.u16(static_cast<std::uint16_t>(r.Triangles.size()));
    for (const auto& f : r.Triangles) {
        for (auto v : f.Vertices) w.u16(v);
        w.u16(f.Texture);
    }
    w.u16(static_cast<std::uint16_t>(r.Sprites.size()));
    for (const auto& s : r.Sprites) w.i16(s.Vertex), w.i16(s.Texture);
    w.u16(static_cast<std::uint16_t>(r.Portals.size()));
    for (const auto& p : r.Portals) {
        w.u16(p.AdjoiningRoom);
        for (auto n : p.Normal) w.i16(n);
        for (const auto& c : p.Corners)
            for (auto v : c) w.i16(v);
    }
    w.i16(r.NumZSectors);
    w.i16(r.NumXSectors);
    for (const auto& s : r.Sectors) {
        w.u16(s.FloorDataIndex), w.u16(s.BoxIndex), w.u8(s.RoomBelow), w.i8(s.Floor), w.u8(s.RoomAbove),
            w.i8(s.Ceiling);
    }
    w.i16(r.Ambient1);
    // Ambient2 is written for every layout but TR1, and LightMode only for TR2.
    if (!tr1) w.i16(r.Ambient2);
    if (layout == LevelVersion::Tr2) w.i16(r.LightMode);
    if (tr1) {
        w.u16(static_cast<std::uint16_t>(r.Tr1Lights.size()));
        for (const auto& l : r.Tr1Lights) w.i32(l.X), w.i32(l.Y), w.i32(l.Z), w.u16(l.Intensity), w.u32(l.Fade);
    } else if (layout == LevelVersion::Tr2) {
        w.u16(static_cast<std::uint16_t>(r.Tr2Lights.size()));
        for (const auto& l : r.Tr2Lights) {
            w.i32(l.X), w.i32(l.Y), w.i32(l.Z), w.i16(l.Intensity1), w.i16(l.Intensity2), w.i32(l.Fade1),
                w.i32(l.Fade2);
        }
    } else if (layout == LevelVersion::Tr3) {
        w.u16(static_cast<std::uint16_t>(r.Tr3Lights.size()));
        for (const auto& l : r.Tr3Lights) {
            w.i32(l.X), w.i32(l.Y), w.i32(l.Z);
            for (auto c : l.Colour) w.u8(c);
            w.i32(l.Intensity), w.i32(l.Fade);
        }
    } else {
        w.u16(static_cast<std::uint16_t>(r.Lights.size()));
        for (const auto& l : r.Lights) {
            w.i32(l.X), w.i32(l.Y), w.i32(l.Z), w.u8(l.Red), w.u8(l.Green), w.u8(l.Blue), w.u8(l.LightType),
                w.i16(l.Intensity);
            // Seven floats close each TR4 light: 12 + 4 + 2 + 28 = 46 bytes per light.
            for (float f : {l.In, l.Out, l.Length, l.CutOff, l.DirX, l.DirY, l.DirZ}) w.f32(f);
        }
    }
    w.i16(r.NumStaticMeshes);
    // The loop count comes from NumStaticMeshes, not the list size, matching the count written
    // above.
    for (int k = 0; k < r.NumStaticMeshes; ++k) {
        const auto& s = r.StaticMeshes[static_cast<std::size_t>(k)];
        w.i32(s.X), w.i32(s.Y), w.i32(s.Z), w.u16(s.Rotation), w.u16(s.Shade1);
        // TR1 statics take 18 bytes; the other layouts add a second shade, for 20.
        if (!tr1) w.u16(s.Shade2);
        w.u16(s.MeshID);
    }
    w.i16(r.AlternateRoom);
    w.i16(r.Flags);
    // Only TR3 and TR4 end the room with these three bytes.
    if (layout == LevelVersion::Tr3 || layout == LevelVersion::Tr4) {
        w.u8(r.WaterScheme), w.u8(r.ReverbInfo), w.u8(r.AlternateGroup);
    }
}

// What a reader of `layout` keeps of MakeRoom's room: the fields that layout holds.
inline Tr4Room AsReadIn(Tr4Room r, LevelVersion layout) {
    // Takes the room by value, so the caller's copy is untouched.
    bool tr1 = layout == LevelVersion::Tr1 || layout == LevelVersion::Tub;
    if (tr1) {
        for (auto& v : r.Vertices) v.Attributes = v.Colour = 0;
        for (auto& s : r.StaticMeshes) s.Shade2 = 0;
        r.Ambient2 = 0;
    }
    if (layout != LevelVersion::Tr2) r.LightMode = 0;
    // Only the light list matching the layout survives, as only that one is written.
    if (layout != LevelVersion::Tr4) r.Lights.clear();
    if (!tr1) r.Tr1Lights.clear();
    if (layout != LevelVersion::Tr2) r.Tr2Lights.clear();
    if (layout != LevelVersion::Tr3) r.Tr3Lights.clear();
    // These three bytes are written only for TR3 and TR4, so every other layout reads them as
    // zero.
    if (layout != LevelVersion::Tr3 && layout != LevelVersion::Tr4) r.WaterScheme = r.ReverbInfo = r.AlternateGroup = 0;
    return r;
}

}  // namespace vosk::test
