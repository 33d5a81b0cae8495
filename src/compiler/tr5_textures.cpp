#include <algorithm>
#include <string>

#include "compiler/tr5_page_merge.h"
#include "compiler/tr5_phases.h"
#include "formats/record_sizes.h"
#include "support/numeric.h"
#include "support/thread_pool.h"

namespace vosk {

namespace {

// Room page counts may be read as 16-bit signed numbers; a negative one is a damaged header.
std::int16_t RoomPageCount(ByteReader& in) {
    in.setSection("page counts");
    std::uint64_t at = in.absolutePos();
    std::int16_t pages = in.i16();
    if (pages < 0) {
        throw LevelError(ErrorKind::Overflow, "room page count " + std::to_string(pages) + " is negative",
                         {in.file(), "page counts", at});
    }
    return pages;
}

void CopyChunk(ByteReader& in, ByteWriter& out, const char* section) {
    ZlibChunk chunk = ReadChunk(in, section);
    out.u32(chunk.inflatedSize);
    out.u32(static_cast<std::uint32_t>(chunk.packed.size()));
    out.bytes(chunk.packed);
}

}  // namespace

void Tr5TexturesPhase(Conversion& c) {
    // The new level is at most about as large as both levels together; one reservation keeps
    // the packed pages from being moved as the level grows.
    c.out.reserve(c.sourceBytes.size() + c.baseBytes.size());

    // The room pages, and the pages after them that carried static meshes are textured from.
    const std::int16_t sourceRoomPages = CheckedI16(std::max<std::int64_t>(RoomPageCount(c.source), c.statics.sourcePages),
                                                    "source pages taken", {kSourceRole, "page counts", c.source.absolutePos()});
    c.source.skip(4);  // object and bump page counts
    std::int16_t baseRoomPages = RoomPageCount(c.base);
    c.out.i16(CheckedI16(std::int64_t{sourceRoomPages} + baseRoomPages, "room page count (base + source)",
                         {kNewRole, "page counts", c.out.pos()}));
    CopyBlock(c.base, c.out, 4, "page counts");  // the base's object and bump page counts

    // The pool lives for this phase only: nothing else in a conversion runs in parallel.
    ThreadPool pool(c.options.threads);
    PageChunkMerger merger(pool);
    c.report.WriteLog("Copying 32 bit textures");
    ZlibChunk base32 = ReadChunk(c.base, "32-bit texture chunk");
    ZlibChunk source32 = ReadChunk(c.source, "32-bit texture chunk");
    c.basePageCount = RoundHalfEvenI32(static_cast<double>(base32.inflatedSize) / sizes::kPage32,
                                       "base page count", {kBaseRole, "32-bit texture chunk", base32.offset});
    merger.merge(c.out, base32, source32, std::uint64_t{sizes::kPage32} * static_cast<std::uint64_t>(sourceRoomPages),
                 "32-bit texture chunk");
    c.report.SetProgress(20);

    c.report.WriteLog("Copying 16 bit textures");
    ZlibChunk base16 = ReadChunk(c.base, "16-bit texture chunk");
    ZlibChunk source16 = ReadChunk(c.source, "16-bit texture chunk");
    merger.merge(c.out, base16, source16, std::uint64_t{sizes::kPage16} * static_cast<std::uint64_t>(sourceRoomPages),
                 "16-bit texture chunk");

    c.report.WriteLog("Copying misc textures");
    CopyChunk(c.base, c.out, "misc texture chunk");
    c.report.SetProgress(30);
    ReadChunk(c.source, "misc texture chunk");  // the source's misc pages are not carried over
}

}  // namespace vosk
