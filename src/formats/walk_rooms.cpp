// Room blocks of TR1 to TR4: one skeleton, the versions differ in vertex, light and static
// mesh widths, in the words between the sectors and the light count, and in TR3/TR4's three
// trailing bytes.

#include "formats/record_sizes.h"
#include "formats/walk_parts.h"

namespace vosk::walk {

namespace {

// Sizes are in bytes, except wordsBeforeLights, which counts 16-bit words. One layout describes
// every room in a block.
struct RoomLayout {
    std::uint32_t vertex;
    std::uint32_t wordsBeforeLights;  // ambient words (TR4: the two colour words), TR2 light mode
    std::uint32_t light;
    std::uint32_t staticMesh;
    bool trailingBytes;               // water scheme, reverb info, alternate group
};

RoomLayout LayoutOf(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return {8, 1, 18, 18, false};
        case LevelVersion::Tr2: return {12, 3, 24, 20, false};
        case LevelVersion::Tr3: return {12, 2, 24, 20, true};
        // The default case gives TR4's widths.
        default: return {12, 2, sizes::RoomLight(LevelVersion::Tr4), 20, true};
    }
}

// The fewest bytes a room of this layout can take: every count 0.
std::uint64_t SmallestRoom(const RoomLayout& l) {
    // TR1 gives 16+4+10+4+2+2+2+4 = 44 bytes; TR4 gives 44+2 more ambient bytes+3 trailing = 49.
    return 16 + 4 + 5 * 2 + 2 * 2 + 2 * l.wordsBeforeLights + 2 + 2 + 4 + (l.trailingBytes ? 3 : 0);
}

// Reads a u16 count and, when asked, stores the absolute offset of the first record. It checks
// that count times recordSize fits in the remaining bytes before skipping them.
std::uint32_t CountedList(ByteReader& in, std::uint32_t recordSize, std::uint64_t* recordsAt = nullptr) {
    std::uint32_t count = in.u16();
    if (recordsAt) *recordsAt = in.absolutePos();
    in.skip(in.requireRecords(count, recordSize));
    return count;
}

RoomInfo WalkRoom(StreamWalker& w, const RoomLayout& l, std::uint32_t index) {
    ByteReader& in = w.in();
    in.setSection(std::string(section::kRoomBlock) + " (room " + std::to_string(index) + ")");
    RoomInfo r;
    r.index = index;
    r.stream = w.stream();
    r.offset = in.absolutePos();
    r.x = in.i32();
    r.z = in.i32();
    r.yBottom = in.i32();
    r.yTop = in.i32();
    r.numDataWords = in.u32();

    std::uint64_t dataStart = in.absolutePos();
    r.vertices = CountedList(in, l.vertex);
    r.rectangles = CountedList(in, sizes::kRoomRectangle, &r.rectanglesOffset);
    r.triangles = CountedList(in, sizes::kRoomTriangle, &r.trianglesOffset);
    r.sprites = CountedList(in, sizes::kRoomSprite);
    // numDataWords counts the 16-bit words from the vertex count through the last sprite. For
    // example, a TR1 room with one vertex and no faces or sprites takes 2+8+2+2+2 = 16 bytes,
    // which is 8 words. A mismatch only gives a warning, and the walk goes on with the counts as
    // read.
    std::uint64_t dataWords = (in.absolutePos() - dataStart) / 2;
    if (dataWords != r.numDataWords) {
        w.warn("room " + std::to_string(index) + " stores " + std::to_string(r.numDataWords) +
               " data words, its vertices, faces and sprites take " + std::to_string(dataWords) + " (" +
               w.at(r.offset) + ")");
    }

    r.portals = CountedList(in, sizes::kRoomPortal, &r.portalsOffset);
    std::uint64_t sectorsAt = in.absolutePos();
    r.zSectors = in.u16();
    r.xSectors = in.u16();
    // The sector count is the product of the Z and X sector counts, checked to fit in an i16. A
    // negative result stops the walk as damaged data.
    std::int16_t sectors = CheckedI16(std::int64_t{r.zSectors} * r.xSectors, "the room's sector count",
                                      {in.file(), in.section(), sectorsAt});
    if (sectors < 0) Damaged(in, sectorsAt, "negative sector count");
    r.sectorsOffset = in.absolutePos();
    in.skip(in.requireRecords(static_cast<std::uint64_t>(sectors), sizes::kRoomSector));

    // These words are skipped here, not recorded.
    in.skip(2 * l.wordsBeforeLights);
    r.lights = CountedList(in, l.light, &r.lightsOffset);
    r.staticMeshes = CountedList(in, l.staticMesh, &r.staticMeshesOffset);
    r.alternateRoom = in.i16();
    r.flags = in.i16();
    if (l.trailingBytes) {
        r.waterScheme = in.u8();
        r.reverbInfo = in.u8();
        r.alternateGroup = in.u8();
    }
    r.size = in.absolutePos() - r.offset;
    return r;
}

}  // namespace

void WalkClassicRooms(StreamWalker& w) {
    ByteReader& in = w.in();
    RoomLayout layout = LayoutOf(w.version());
    w.start(section::kRoomBlock);
    w.map().levelDataLead = in.u32();
    std::uint32_t count = in.u16();
    // Rejects a room count whose smallest possible rooms would not fit in the remaining bytes,
    // before any room is read or space is reserved.
    in.requireRecords(count, SmallestRoom(layout));
    std::vector<RoomInfo>& rooms = w.map().rooms;
    rooms.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) rooms.push_back(WalkRoom(w, layout, i));
    // Sets the block's own name back, since WalkRoom left the last room's name on the reader.
    in.setSection(std::string(section::kRoomBlock));
    // Six bytes come before the first room: the 4-byte lead word and the u16 count.
    w.finish(count, 6);
}

}  // namespace vosk::walk
