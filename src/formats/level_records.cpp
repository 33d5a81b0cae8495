/*
 * Reads typed records out of a level whose sections and rooms a walk has already mapped, finding
 * each reader's bytes through the LevelMap and the file span. Whole-section readers go through
 * SectionRecords, which gives an empty span when the section is missing, so they return empty
 * vectors rather than failing. Per-room readers go through RoomList, which checks each room's list
 * against the room's stream. Fixed-size records are stepped through by byte offset, and a trailing
 * part shorter than one record is ignored. Sizes per version come from record_sizes.h and field
 * layouts from the object and room record readers.
 */
#include "formats/level_records.h"

#include "formats/record_sizes.h"
#include "support/byte_reader.h"

namespace vosk {

namespace {

// `count` records of `size` bytes at `offset` of the room's stream; the walk has checked they fit.
std::span<const std::uint8_t> RoomList(const LevelMap& map, const RoomInfo& room, LevelBytes file,
                                       std::uint64_t offset, std::uint64_t count, std::uint32_t size) {
    auto stream = map.stream(room.stream, file);
    // Computed in 64 bits; with 8-byte sectors, a room of 20 by 30 sectors needs 600 * 8 = 4800
    // bytes.
    std::uint64_t bytes = count * size;
    // The check subtracts from the stream size instead of adding offset and bytes; a list that
    // does not fit gives an empty span, so that room contributes no records instead of raising an
    // error.
    if (offset > stream.size() || bytes > stream.size() - offset) return {};
    return stream.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(bytes));
}

std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadU32(p)); }
std::int16_t I16(const std::uint8_t* p) { return static_cast<std::int16_t>(LoadU16(p)); }

// Every record of `records`, `size` bytes apart, taken by `read`.
template <class Read>
auto RecordsBy(std::span<const std::uint8_t> records, std::uint32_t size, const char* section, Read read) {
    ByteReader in(records, section);
    // The element type is whatever `read` returns, so one template serves moveables, static
    // meshes, object textures, sectors and room statics.
    std::vector<decltype(read(in))> out;
    out.reserve(records.size() / size);
    for (std::size_t at = 0; at + size <= records.size(); at += size) {
        // Seeking to each record's start keeps later records aligned even when `read` takes fewer
        // bytes than `size`; the loop stops once fewer than `size` bytes remain.
        in.seek(at);
        out.push_back(read(in));
    }
    return out;
}

std::vector<std::uint32_t> FirstWordsOf(std::span<const std::uint8_t> records, std::uint32_t size) {
    std::vector<std::uint32_t> ids;
    // Only the first 32-bit word of each record is taken; for 8-byte sprite sequence records the
    // other 4 bytes are skipped.
    for (std::size_t at = 0; at + size <= records.size(); at += size) ids.push_back(LoadU32(records.data() + at));
    return ids;
}

std::vector<std::uint16_t> Words(std::span<const std::uint8_t> bytes) {
    // An odd trailing byte is dropped by the halving, e.g. 7 bytes give 3 words.
    std::vector<std::uint16_t> words(bytes.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = LoadU16(bytes.data() + 2 * i);
    return words;
}

}  // namespace

std::span<const std::uint8_t> SectionRecords(const LevelMap& map, LevelBytes file, std::string_view name) {
    const SectionInfo* s = map.findAny(name);
    // Every whole-section reader below turns this empty span into an empty vector.
    return s ? map.records(*s, file) : std::span<const std::uint8_t>();
}

std::uint64_t SectionCount(const LevelMap& map, std::string_view name) {
    const SectionInfo* s = map.findAny(name);
    // Reads only the map's count field and never touches the file bytes.
    return s ? s->count : 0;
}

std::vector<ItemRecord> ReadItems(const LevelMap& map, LevelBytes file) {
    // 22 bytes for TR1 and Unfinished Business, 24 otherwise; only the first 20 bytes are decoded,
    // so the bytes after the word at offset 18 stay unread.
    const std::uint32_t size = sizes::Item(map.version);
    auto records = SectionRecords(map, file, section::kItems);
    std::vector<ItemRecord> items;
    for (std::size_t at = 0; at + size <= records.size(); at += size) {
        const std::uint8_t* p = records.data() + at;
        // The index is the record's position in the section, e.g. at = 44 with 22-byte records
        // gives index 2; the fields come from offsets 0, 2, 4, 8, 12, 16 and 18 in ItemRecord
        // order.
        items.push_back({static_cast<std::uint32_t>(at / size), I16(p), I16(p + 2), I32(p + 4), I32(p + 8),
                         I32(p + 12), I16(p + 16), I16(p + 18)});
    }
    return items;
}

std::vector<MoveableRecord> ReadMoveables(const LevelMap& map, LevelBytes file) {
    const LevelVersion v = map.version;
    // The TR5 size of 20 bytes together with the per-record seek keeps the 2 filler bytes from
    // shifting later records.
    return RecordsBy(SectionRecords(map, file, section::kMoveables), sizes::Moveable(v), "moveables",
                     [v](ByteReader& in) { return ReadLevelMoveable(in, v); });
}

std::vector<StaticMeshRecord> ReadStaticMeshes(const LevelMap& map, LevelBytes file) {
    return RecordsBy(SectionRecords(map, file, section::kStaticMeshes), sizes::kStaticMesh, "static meshes",
                     [](ByteReader& in) { return ReadStaticMesh(in); });
}

std::vector<ObjectTexture> ReadObjectTextures(const LevelMap& map, LevelBytes file) {
    const LevelVersion v = map.version;
    // 20, 38 or 40 bytes by version, the same amounts ReadObjectTexture reads for that version.
    return RecordsBy(SectionRecords(map, file, section::kObjectTextures), sizes::ObjectTexture(v), "object textures",
                     [v](ByteReader& in) { return ReadObjectTexture(in, v); });
}

std::vector<std::uint32_t> ReadMoveableIds(const LevelMap& map, LevelBytes file) {
    std::vector<std::uint32_t> ids;
    // Every full moveable record is decoded only for its object ID.
    for (const MoveableRecord& m : ReadMoveables(map, file)) ids.push_back(m.objectId);
    return ids;
}

std::vector<std::uint32_t> ReadStaticIds(const LevelMap& map, LevelBytes file) {
    std::vector<std::uint32_t> ids;
    for (const StaticMeshRecord& s : ReadStaticMeshes(map, file)) ids.push_back(s.staticId);
    return ids;
}

std::vector<std::uint32_t> ReadSpriteSequenceIds(const LevelMap& map, LevelBytes file) {
    return FirstWordsOf(SectionRecords(map, file, section::kSpriteSequences), sizes::kSpriteSequence);
}

std::vector<std::uint16_t> ReadFloorData(const LevelMap& map, LevelBytes file) {
    return Words(SectionRecords(map, file, section::kFloorData));
}

std::vector<std::uint16_t> ReadAnimatedTextureWords(const LevelMap& map, LevelBytes file) {
    return Words(SectionRecords(map, file, section::kAnimatedTextures));
}

std::vector<std::int16_t> ReadSoundMap(const LevelMap& map, LevelBytes file) {
    // Unlike the other section readers this takes map.bytes rather than map.records, then splits
    // the bytes into signed 16-bit entries, dropping an odd trailing byte.
    const SectionInfo* s = map.findAny(section::kSoundMap);
    if (!s) return {};
    auto bytes = map.bytes(*s, file);
    std::vector<std::int16_t> entries(bytes.size() / 2);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = I16(bytes.data() + 2 * i);
    return entries;
}

std::vector<SoundSourceRecord> ReadSoundSources(const LevelMap& map, LevelBytes file) {
    auto records = SectionRecords(map, file, section::kSoundSources);
    std::vector<SoundSourceRecord> sources;
    for (std::size_t at = 0; at + sizes::kSoundSource <= records.size(); at += sizes::kSoundSource) {
        const std::uint8_t* p = records.data() + at;
        // x, y and z come from offsets 0, 4 and 8 and the sound ID from 12; bytes 14 and 15 of
        // each 16-byte record are not decoded.
        sources.push_back({static_cast<std::uint32_t>(at / sizes::kSoundSource), I32(p), I32(p + 4), I32(p + 8),
                           LoadU16(p + 12)});
    }
    return sources;
}

std::vector<PlacedSector> ReadSectors(const LevelMap& map, LevelBytes file) {
    std::vector<PlacedSector> sectors;
    for (const RoomInfo& room : map.rooms) {
        // Widening one factor first makes the product of the two sector counts a 64-bit
        // multiplication.
        std::uint64_t count = std::uint64_t{room.zSectors} * room.xSectors;
        auto list = RoomList(map, room, file, room.sectorsOffset, count, sizes::kRoomSector);
        auto records = RecordsBy(list, sizes::kRoomSector, "sectors", [](ByteReader& in) { return ReadRoomSector(in); });
        for (std::size_t k = 0; k < records.size(); ++k) {
            // Sectors are stored X-major, so k splits by zSectors into a column and a row: with
            // zSectors = 3, k = 7 gives column 2, row 1. The zSectors check keeps these lines from
            // dividing by zero.
            auto column = static_cast<std::uint16_t>(room.zSectors ? k / room.zSectors : 0);
            auto row = static_cast<std::uint16_t>(room.zSectors ? k % room.zSectors : 0);
            sectors.push_back({room.index, column, row, records[k]});
        }
    }
    return sectors;
}

std::vector<PlacedStatic> ReadRoomStatics(const LevelMap& map, LevelBytes file) {
    const LevelVersion v = map.version;
    // 18 bytes for TR1 and Unfinished Business, which lack the second shade word, 20 otherwise;
    // the same amounts ReadRoomStatic reads.
    const std::uint32_t size = sizes::RoomStatic(v);
    std::vector<PlacedStatic> statics;
    for (const RoomInfo& room : map.rooms) {
        auto list = RoomList(map, room, file, room.staticMeshesOffset, room.staticMeshes, size);
        auto records = RecordsBy(list, size, "room static meshes", [v](ByteReader& in) { return ReadRoomStatic(in, v); });
        for (std::size_t k = 0; k < records.size(); ++k)
            statics.push_back({room.index, static_cast<std::uint32_t>(k), records[k]});
    }
    return statics;
}

std::vector<std::uint16_t> ReadRoomFaceTextures(const LevelMap& map, LevelBytes file) {
    const bool tr5 = map.version == LevelVersion::Tr5;
    // TR5 faces are 2 bytes longer than the TR4 layout (12 and 10 bytes against 10 and 8) while
    // the texture word keeps its place, so only the stride changes.
    const std::uint32_t rect = tr5 ? sizes::kTr5Rectangle : sizes::kRoomRectangle;
    const std::uint32_t tri = tr5 ? sizes::kTr5Triangle : sizes::kRoomTriangle;
    std::vector<std::uint16_t> textures;
    for (const RoomInfo& room : map.rooms) {
        // Each room adds its rectangles and then its triangles, so the output switches between the
        // two kinds room by room; a list that does not fit adds nothing for that room.
        auto rects = RoomList(map, room, file, room.rectanglesOffset, room.rectangles, rect);
        for (std::size_t at = 0; at + rect <= rects.size(); at += rect)
            textures.push_back(LoadU16(rects.data() + at + 8) & 0x7FFF);
        auto tris = RoomList(map, room, file, room.trianglesOffset, room.triangles, tri);
        for (std::size_t at = 0; at + tri <= tris.size(); at += tri)
            textures.push_back(LoadU16(tris.data() + at + 6) & 0x7FFF);
    }
    return textures;
}

}  // namespace vosk
