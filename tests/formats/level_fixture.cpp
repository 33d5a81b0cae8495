/*
 * Builds a small level of any version by hand, writing each section with literal record sizes
 * through a Writer that appends a Mark (name, stream, offset, size, count) when each section ends.
 * Build picks the version's layout and calls the shared pieces (room block, object block, one of
 * three tails, samples) in file order, so the marks come out in the order the walk meets them. For
 * TR4 the rooms through the sample indices go to a second Writer over the geometry stream, which
 * is then zlib-packed between the texture chunks and the samples, and its marks are spliced in
 * right after the geometry chunk's mark. TR5 writes the same sections straight into the file after
 * a header whose two size words are patched once the level data is written.
 */
#include "tests/formats/level_fixture.h"

#include <stdexcept>

#include "support/byte_writer.h"
#include "support/zlib_chunk.h"

namespace vosk::fixture {

namespace {

bool Tr1Family(LevelVersion v) { return v == LevelVersion::Tr1 || v == LevelVersion::Tub; }
bool Tr45(LevelVersion v) { return v == LevelVersion::Tr4 || v == LevelVersion::Tr5; }

// Writes sections and notes where each one lies.
class Writer {
public:
    // marks_ refers to the caller's vector, which must outlive the Writer; the public w is the
    // byte sink that pieces may also write to directly between begin and end.
    Writer(Stream stream, std::vector<Mark>& marks) : stream_(stream), marks_(marks) {}

    ByteWriter w;

    // Only one section is open at a time: a second begin before end replaces it, and the first is
    // never marked.
    void begin(std::string name) { current_ = {std::move(name), stream_, w.pos(), 0, 0}; }
    void end(std::uint64_t count = 0) {
        // Size is what was written since begin; a section begun at 40 that writes a 4-byte count
        // and ten bytes gets size 14.
        current_.size = w.pos() - current_.offset;
        current_.count = count;
        marks_.push_back(current_);
    }
    void counted(std::string name, int countBytes, std::uint32_t count, std::uint32_t recordSize) {
        begin(std::move(name));
        if (countBytes == 2) w.u16(static_cast<std::uint16_t>(count));
        else w.u32(count);
        // Each counted or fixed section gets the next filler byte, so neighbouring sections hold
        // different bytes; pattern_ is 8-bit and wraps past 0xFF.
        w.fill(std::size_t{count} * recordSize, pattern_++);
        end(count);
    }
    // `count`: what the walk reports for the block (a sound map's 16-bit entries).
    void fixed(std::string name, std::uint32_t size, std::uint64_t count = 0) {
        begin(std::move(name));
        w.fill(size, pattern_++);
        end(count);
    }
    void text(std::string name, std::string_view letters) {
        begin(std::move(name));
        w.text(letters);
        end();
    }

private:
    Stream stream_;
    std::vector<Mark>& marks_;
    Mark current_;
    std::uint8_t pattern_ = 0x41;
};

// Samples laid out as each version keeps them: TR1 and Unfinished Business the sample bytes
// and their indices, TR2 and TR3 the indices only, TR4 and TR5 each sample with two sizes.
void Samples(Writer& out, LevelVersion v, std::string name) {
    out.begin(std::move(name));
    // TR1 and Unfinished Business start with a 20-byte sample data block preceded by its size.
    if (Tr1Family(v)) {
        out.w.u32(20);
        out.w.fill(20, 0x91);
    }
    // Two samples in every version, marked with count 2.
    out.w.u32(2);
    for (std::uint32_t i = 0; i < 2; ++i) {
        if (Tr45(v)) {
            out.w.u32(16);  // unpacked size
            out.w.u32(10);  // packed size: the bytes that follow
            out.w.fill(10, 0x92);
        } else {
            // Earlier versions keep only an index word per sample, here 0 and 10.
            out.w.u32(i * 10);
        }
    }
    out.end(2);
}

// Counts are signed words; a negative normal count means shade words of 2 bytes each, so -4 writes
// 8 bytes.
void WriteMesh(ByteWriter& w, LevelVersion v, std::int16_t vertices, std::int16_t normals, std::int16_t rects,
               std::int16_t tris, std::int16_t colouredRects, std::int16_t colouredTris) {
    std::size_t start = w.pos();
    w.fill(6, 0x10);  // centre
    w.fill(4, 0x20);  // radius
    w.i16(vertices);
    w.fill(6 * vertices, 0x30);
    w.i16(normals);
    w.fill(normals > 0 ? 6 * normals : -2 * normals, 0x40);
    if (Tr45(v)) {
        w.i16(rects);
        w.fill(12 * rects, 0x50);
        w.i16(tris);
        w.fill(10 * tris, 0x60);
    } else {
        w.i16(rects);
        w.fill(10 * rects, 0x50);
        w.i16(tris);
        w.fill(8 * tris, 0x60);
        w.i16(colouredRects);
        w.fill(10 * colouredRects, 0x70);
        w.i16(colouredTris);
        w.fill(8 * colouredTris, 0x80);
    }
    // Every field is an even size, so the mesh is always even and at most 2 bytes short of a
    // multiple of 4; a TR4 mesh of 3 vertices, 4 shades and 1 triangle is 54 bytes and becomes 56.
    if ((w.pos() - start) % 4 != 0) w.fill(2, 0);
}

void ClassicRoom(ByteWriter& w, LevelVersion v, const RoomCounts& c) {
    const std::uint32_t vertex = Tr1Family(v) ? 8 : 12;
    w.i32(1024);
    w.i32(2048);
    w.i32(0);
    w.i32(-1024);
    // The data size counts 16-bit words covering the four count words and the vertex, rectangle,
    // triangle and sprite records; the default counts in TR2 give (2+36+2+10+2+24+2+4)/2 = 41.
    w.u32((2 + c.vertices * vertex + 2 + 10u * c.rectangles + 2 + 8u * c.triangles + 2 + 4u * c.sprites) / 2);
    w.u16(c.vertices);
    w.fill(std::size_t{c.vertices} * vertex, 0x01);
    w.u16(c.rectangles);
    w.fill(10u * c.rectangles, 0x02);
    w.u16(c.triangles);
    w.fill(8u * c.triangles, 0x03);
    w.u16(c.sprites);
    w.fill(4u * c.sprites, 0x04);
    w.u16(c.portals);
    w.fill(32u * c.portals, 0x05);
    w.u16(c.zSectors);
    w.u16(c.xSectors);
    // One 8-byte sector per z by x cell: 2 by 3 gives 48 bytes.
    w.fill(8u * c.zSectors * c.xSectors, 0x06);
    // TR1: one ambient word; TR2: two and the light mode; TR3: two; TR4: the two colour words.
    int words = Tr1Family(v) ? 1 : v == LevelVersion::Tr2 ? 3 : 2;
    for (int i = 0; i < words; ++i) w.u16(0x0F00);
    w.u16(c.lights);
    // Light records are 18 bytes in the TR1 family, 46 in TR4 and 24 in TR2 and TR3; two TR4
    // lights take 92 bytes.
    w.fill(std::size_t{c.lights} * (Tr1Family(v) ? 18 : v == LevelVersion::Tr4 ? 46 : 24), 0x07);
    w.u16(c.staticMeshes);
    w.fill(std::size_t{c.staticMeshes} * (Tr1Family(v) ? 18 : 20), 0x08);
    w.i16(-1);    // alternate room
    w.i16(0x40);  // flags
    // TR3 and TR4 rooms carry three more bytes after the flags.
    if (v == LevelVersion::Tr3 || v == LevelVersion::Tr4) {
        w.u8(1);
        w.u8(2);
        w.u8(3);
    }
}

// Writes one TR5 room: a label and size word, a 208-byte header, then lights, fog bulbs, sectors,
// portals, statics, one layer, polygons and vertices, patching header fields as each part ends.
void Tr5Room(ByteWriter& w, const RoomCounts& c) {
    const std::size_t label = w.pos();
    w.text("XELA");
    w.u32(0);  // RoomDataSize, patched
    std::uint8_t header[208] = {};
    // Field positions are counted from the label, while the header array starts 8 bytes later,
    // after the label and the size word; 8 maps to header[0] and 212 to header[204], the last four
    // bytes.
    auto put16 = [&](std::size_t at, std::uint16_t value) { StoreU16(header + at - 8, value); };
    auto put32 = [&](std::size_t at, std::uint32_t value) { StoreU32(header + at - 8, value); };
    for (std::size_t at : {8, 72, 76, 100, 112, 120, 124, 128, 132, 140, 200, 204, 208, 212}) put32(at, 0xCDCDCDCD);
    put16(48, c.zSectors);
    put16(50, c.xSectors);
    put16(56, c.lights);
    put16(58, c.staticMeshes);
    put16(60, 0x0300);
    put32(64, 0x7FFF);
    put32(68, 0x7FFF);
    put32(80, 0xFFFFFFFF);
    put16(84, 0xFFFF);
    put16(86, 0x40);
    put16(88, 64);
    put32(144, c.triangles);
    put32(148, c.rectangles);
    // 88 bytes per light: two lights give 176.
    put32(156, 88u * c.lights);
    put32(160, c.lights);
    put32(164, c.fogBulbs);
    put32(176, 1);
    // This vertex size covers only the records; it is overwritten at the end with the real size,
    // filler included.
    put32(196, 28u * c.vertices);
    w.bytes(header);
    const std::size_t data = w.pos();
    // Each patch stores, at that field of the header, the distance from the start of the room data
    // to the current position; with two lights and one fog bulb StartSDOffset is 176+36 = 212, and
    // EndSDOffset after six sectors is 260.
    auto patch = [&](std::size_t field) { w.patchU32(label + field, static_cast<std::uint32_t>(w.pos() - data)); };

    w.fill(88u * c.lights, 0x11);
    w.fill(36u * c.fogBulbs, 0x12);
    patch(16);  // StartSDOffset
    w.fill(8u * c.zSectors * c.xSectors, 0x13);
    patch(12);  // EndSDOffset
    w.u16(c.portals);
    w.fill(32u * c.portals, 0x14);
    w.u16(0xCDCD);
    patch(24);  // EndPortalOffset
    w.fill(20u * c.staticMeshes, 0x15);
    patch(180);  // LayerOffset
    // The single layer record is 56 bytes: a 4-byte vertex count, a zero word and the rectangle
    // and triangle counts make 10, and 46 filler bytes follow.
    w.u32(c.vertices);
    w.u16(0);
    w.u16(c.rectangles);
    w.u16(c.triangles);
    w.fill(56 - 10, 0x16);
    // Both polygon offsets point at the same place, where the rectangles start.
    patch(188);  // PolyOffset
    patch(192);  // PolyOffset2
    w.fill(12u * c.rectangles, 0x17);
    w.fill(10u * c.triangles, 0x18);
    // An odd number of 10-byte triangles leaves the polygons 2 bytes off a multiple of 4: one
    // rectangle and three triangles give 42 bytes, padded to 44.
    if (c.triangles % 2 != 0) w.fill(2, 0xCD);
    patch(184);  // VerticesOffset
    const std::size_t vertices = w.pos();
    w.fill(28u * c.vertices, 0x19);
    // Two filler bytes follow the vertices, and the patch below counts them into the vertex data
    // size: 3 vertices give 86 rather than 84.
    w.fill(2, 0xCD);
    // RoomDataSize counts everything after the label and the size word itself.
    w.patchU32(label + 4, static_cast<std::uint32_t>(w.pos() - label - 8));
    w.patchU32(label + 196, static_cast<std::uint32_t>(w.pos() - vertices));
}

void RoomBlock(Writer& out, LevelVersion v, const RoomCounts& c, std::uint64_t& roomOffset) {
    out.begin("room block");
    out.w.u32(0xA0B0C0D0);  // LevelDataLead
    if (v == LevelVersion::Tr5) out.w.u32(2);
    else out.w.u16(2);
    // roomOffset is a position in this Writer's stream, which for TR4 is the geometry stream, not
    // the file.
    roomOffset = out.w.pos();
    // Room 0 has something in every list; room 1 has nothing at all.
    if (v == LevelVersion::Tr5) {
        Tr5Room(out.w, c);
        // All ten counts are zero, so the second room has no records of any kind.
        Tr5Room(out.w, RoomCounts{0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    } else {
        ClassicRoom(out.w, v, c);
        ClassicRoom(out.w, v, RoomCounts{0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    out.end(2);
}

void ObjectBlock(Writer& out, LevelVersion v, std::uint64_t meshSize[2]) {
    out.counted("floor data", 4, 5, 2);
    std::vector<std::uint8_t> meshes = MeshBytes(v, &meshSize[0], &meshSize[1]);
    out.begin("mesh data");
    // The mesh data is counted in 16-bit words; MeshBytes pads each mesh to a multiple of 4, so
    // halving loses nothing.
    out.w.u32(static_cast<std::uint32_t>(meshes.size() / 2));
    out.w.bytes(meshes);
    out.end(meshes.size() / 2);
    out.begin("mesh pointers");
    out.w.u32(2);
    out.w.u32(0);
    // The two mesh pointers are byte offsets into the mesh data: 0 and the first mesh's size.
    out.w.u32(static_cast<std::uint32_t>(meshSize[0]));
    out.end(2);
    // Animation records are 40 bytes in TR4 and TR5 and 32 before; moveables are 20 bytes in TR5
    // and 18 before.
    out.counted("animations", 4, 2, Tr45(v) ? 40 : 32);
    out.counted("state changes", 4, 1, 6);
    out.counted("animation dispatches", 4, 1, 8);
    out.counted("animation commands", 4, 3, 2);
    out.counted("mesh trees", 4, 2, 4);
    out.counted("frames", 4, 4, 2);
    out.counted("moveables", 4, 2, v == LevelVersion::Tr5 ? 20 : 18);
    out.counted("static meshes", 4, 1, 32);
}

void BoxesToZones(Writer& out, LevelVersion v) {
    out.counted("boxes", 4, 2, Tr1Family(v) ? 20 : 8);
    out.counted("overlaps", 4, 3, 2);
    out.begin("zones");
    // Zones have no count word: two boxes take 24 bytes in the TR1 family and 40 otherwise, and
    // the mark reports the two boxes.
    out.w.fill(2u * (Tr1Family(v) ? 12 : 20), 0x5A);
    out.end(2);
}

void TailTr1(Writer& out, LevelVersion v) {
    out.counted("object textures", 4, 2, 20);
    out.counted("sprite textures", 4, 1, 16);
    out.counted("sprite sequences", 4, 1, 8);
    // The palette lies before the cameras in Unfinished Business and after the colour map in TR1.
    if (v == LevelVersion::Tub) out.fixed("palette", 768);
    out.counted("cameras", 4, 1, 16);
    out.counted("sound sources", 4, 1, 16);
    BoxesToZones(out, v);
    out.counted("animated textures", 4, 3, 2);
    out.counted("items", 4, 2, 22);
    out.fixed("colour map", 8192);
    if (v == LevelVersion::Tr1) out.fixed("palette", 768);
    out.counted("cinematic frames", 2, 1, 16);
    out.counted("demo data", 2, 5, 1);
    // The sound map is 512 bytes, which the walk reports as 256 16-bit entries.
    out.fixed("sound map", 512, 256);
    out.counted("sound details", 4, 2, 8);
    Samples(out, v, "sample block");
}

void TailTr23(Writer& out, LevelVersion v) {
    // Object textures come before the sprite textures in TR2 and after the animated textures in
    // TR3.
    if (v == LevelVersion::Tr2) out.counted("object textures", 4, 2, 20);
    out.counted("sprite textures", 4, 1, 16);
    out.counted("sprite sequences", 4, 1, 8);
    out.counted("cameras", 4, 1, 16);
    out.counted("sound sources", 4, 1, 16);
    BoxesToZones(out, v);
    out.counted("animated textures", 4, 3, 2);
    if (v == LevelVersion::Tr3) out.counted("object textures", 4, 2, 20);
    out.counted("items", 4, 2, 24);
    out.fixed("colour map", 8192);
    out.counted("cinematic frames", 2, 1, 16);
    out.counted("demo data", 2, 5, 1);
    out.fixed("sound map", 740, 370);
    out.counted("sound details", 4, 2, 8);
    Samples(out, v, "sample block");
}

void TailTr45(Writer& out, LevelVersion v) {
    const bool tr5 = v == LevelVersion::Tr5;
    // The TR5 markers are 4-byte views that include their last byte; the TR4 literals convert to
    // 3-letter views without the terminator.
    out.text("sprite marker", tr5 ? std::string_view("SPR\0", 4) : "SPR");
    out.counted("sprite textures", 4, 1, 16);
    out.counted("sprite sequences", 4, 1, 8);
    out.counted("cameras", 4, 1, 16);
    out.counted("flyby cameras", 4, 2, 40);
    out.counted("sound sources", 4, 1, 16);
    BoxesToZones(out, v);
    out.counted("animated textures", 4, 3, 2);
    out.fixed("animated texture UV", 1);
    out.text("texture marker", tr5 ? std::string_view("TEX\x07", 4) : "TEX");
    out.counted("object textures", 4, 2, tr5 ? 40 : 38);
    out.counted("items", 4, 2, 24);
    out.counted("AI objects", 4, 1, 24);
    out.counted("demo data", 2, 5, 1);
    out.fixed("sound map", tr5 ? 900 : 740, tr5 ? 450 : 370);
    out.counted("sound details", 4, 2, 8);
    out.counted("sample indices", 4, 2, 4);
}

void Chunk(Writer& out, std::string name, std::uint32_t inflated) {
    std::vector<std::uint8_t> raw(inflated, 0x33);
    out.begin(std::move(name));
    // The mark's count is the inflated size, so the walk's report can be checked without inflating
    // the chunk.
    WriteChunk(out.w, raw, 1);
    out.end(inflated);
}

// Version word and texture chunks of TR4 and TR5 (one room page, one misc page).
void PackedStart(Writer& out) {
    out.begin("version word");
    // TR5 fixtures also start with kVersionWordTr4.
    out.w.u32(kVersionWordTr4);
    out.end();
    out.begin("page counts");
    out.w.u16(1);
    out.w.u16(0);
    out.w.u16(0);
    out.end();
    Chunk(out, "32-bit texture chunk", 262144);
    Chunk(out, "16-bit texture chunk", 131072);
    Chunk(out, "misc texture chunk", 262144);
}

std::vector<std::uint8_t> PackTr4Marked(const std::vector<std::uint8_t>& geometry,
                                        std::vector<Mark>& marks, const std::vector<Mark>& geometryMarks) {
    Writer out(Stream::File, marks);
    PackedStart(out);
    out.begin("geometry chunk");
    WriteChunk(out.w, geometry, 1);
    out.end(geometry.size());
    // The geometry marks go right after the chunk that holds them and before the samples, keeping
    // the list in walk order.
    marks.insert(marks.end(), geometryMarks.begin(), geometryMarks.end());
    Samples(out, LevelVersion::Tr4, "samples");
    return out.w.take();
}

}  // namespace

const Mark& Level::mark(std::string_view name) const {
    for (const Mark& m : marks) {
        // Returns the first mark with this name and throws out_of_range if there is none.
        if (m.name == name) return m;
    }
    throw std::out_of_range("no mark " + std::string(name));
}

std::vector<std::uint8_t> MeshBytes(LevelVersion v, std::uint64_t* size0, std::uint64_t* size1) {
    ByteWriter w;
    // In TR4 and TR5 the coloured counts are not written, so the first mesh has the same vertices,
    // normals, rectangle and triangle there without the coloured triangle.
    WriteMesh(w, v, 3, 3, 1, 1, 0, 1);
    std::size_t first = w.pos();
    // Shade words instead of normals; ends off a multiple of 4, so filler follows.
    if (Tr45(v)) WriteMesh(w, v, 3, -4, 0, 1, 0, 0);
    else WriteMesh(w, v, 3, -5, 0, 1, 0, 0);
    // The first mesh's size is also where the second mesh starts, which is the value the mesh
    // pointers use.
    if (size0) *size0 = first;
    if (size1) *size1 = w.pos() - first;
    return w.take();
}

std::vector<std::uint8_t> PackTr4(const std::vector<std::uint8_t>& geometry) {
    std::vector<Mark> marks;
    // The marks collected here are dropped; only the bytes are returned.
    return PackTr4Marked(geometry, marks, {});
}

Level Build(LevelVersion v, const Options& options) {
    Level level;
    level.path = std::string("fixture") + UsualExtension(v);
    if (v == LevelVersion::Tr4) {
        std::vector<Mark> geometryMarks;
        Writer g(Stream::Geometry, geometryMarks);
        RoomBlock(g, v, options.room, level.roomOffset);
        ObjectBlock(g, v, level.meshSize);
        TailTr45(g, v);
        // The left-over bytes are written to the geometry stream without a mark.
        g.w.fill(options.geometryLeftOver, 0xEE);
        level.geometry = g.w.take();
        // level.geometry keeps the unpacked stream so that tests can change it and pack it again
        // with PackTr4.
        level.bytes = PackTr4Marked(level.geometry, level.marks, geometryMarks);
        return level;
    }

    Writer out(Stream::File, level.marks);
    if (v == LevelVersion::Tr5) {
        PackedStart(out);
        out.begin("TR5 header");
        out.w.u16(3);  // Lara type
        out.w.u16(1);  // weather
        out.w.fill(28, 0);
        // sizes holds the position of two size words that stay zero until the level data is
        // written.
        std::size_t sizes = out.w.pos();
        out.w.u32(0);
        out.w.u32(0);
        out.end();
        RoomBlock(out, v, options.room, level.roomOffset);
        ObjectBlock(out, v, level.meshSize);
        TailTr45(out, v);
        out.w.fill(options.levelDataPadding, 0xEE);
        // The level data size counts from just after the two size words up to the end of the
        // padding, so the sample block is outside it; both words get the same value.
        auto dataSize = static_cast<std::uint32_t>(out.w.pos() - sizes - 8);
        out.w.patchU32(sizes, dataSize);
        out.w.patchU32(sizes + 4, dataSize);
        Samples(out, v, "sample block");
        if (options.levelDataPadding != 0) {
            // The walk starts the sample block where the sections end.
            level.marks.back().offset -= options.levelDataPadding;
            level.marks.back().size += options.levelDataPadding;
        }
        level.bytes = out.w.take();
        return level;
    }

    out.begin("version word");
    // TR3 takes its word from options.tr3Word (kVersionWordTr3b unless set), and other versions
    // take VersionWord(v).
    out.w.u32(v == LevelVersion::Tr3 ? options.tr3Word : VersionWord(v));
    out.end();
    if (Tr1Family(v)) {
        out.counted("8-bit pages", 4, 1, 65536);
    } else {
        out.fixed("palette", 768);
        out.fixed("16-bit palette", 1024);
        out.counted("8-bit pages", 4, 1, 65536);
        // The 16-bit pages have no count word of their own; they follow the one 8-bit page and are
        // marked with count 1.
        out.begin("16-bit pages");
        out.w.fill(131072, 0x22);
        out.end(1);
    }
    RoomBlock(out, v, options.room, level.roomOffset);
    ObjectBlock(out, v, level.meshSize);
    if (Tr1Family(v)) TailTr1(out, v);
    else TailTr23(out, v);
    level.bytes = out.w.take();
    return level;
}

}  // namespace vosk::fixture
