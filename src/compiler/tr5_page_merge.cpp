#include "compiler/tr5_page_merge.h"

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "compiler/conversion.h"
#include "support/aligned_memory.h"

namespace vosk {

namespace {

// The same plausibility test UncompressChunk makes before it allocates: deflate expands at most
// about 1032:1, and no level holds a chunk near the cap.
void CheckDeclaredSize(const ZlibChunk& chunk, const std::string& file, const char* section) {
    if (chunk.inflatedSize / 1032 > chunk.packed.size() + 1 || chunk.inflatedSize > kMaxInflatedChunk) {
        throw LevelError(ErrorKind::DamagedData,
                         "declared inflated size " + std::to_string(chunk.inflatedSize) + " cannot come from " +
                             std::to_string(chunk.packed.size()) + " packed bytes",
                         {file, section, chunk.offset});
    }
}

}  // namespace

PageChunkMerger::PageChunkMerger(ThreadPool& pool, int compressionLevel) : pool_(pool), compressor_(pool, compressionLevel) {}

void PageChunkMerger::Buffer::Free::operator()(std::uint8_t* p) const { FreeAligned(p); }

std::uint8_t* PageChunkMerger::Buffer::get(std::uint64_t size) {
    if (size > capacity) {
        // Left uninitialised: only what is written is ever read, and the memory of a large
        // buffer is touched only as far as it is written. Tens of megabytes touched page by
        // page cost thousands of page faults; aligned to huge pages, and asking for them, a few.
        const std::uint64_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        bytes.reset(static_cast<std::uint8_t*>(AllocateAligned(kHugePage, rounded)));
        if (!bytes) throw std::bad_alloc();
#ifdef __linux__
        madvise(bytes.get(), rounded, MADV_HUGEPAGE);  // advice only: without huge pages nothing changes
#endif
        capacity = rounded;
    }
    return bytes.get();
}

void PageChunkMerger::merge(ByteWriter& out, const ZlibChunk& base, const ZlibChunk& source,
                            std::uint64_t sourceBytes, const char* section) {
    CheckDeclaredSize(base, kBaseRole, section);
    CheckDeclaredSize(source, kSourceRole, section);
    if (source.inflatedSize < sourceBytes) {
        throw LevelError(ErrorKind::DamagedData,
                         "the chunk holds " + std::to_string(source.inflatedSize) + " bytes of pages, fewer than the " +
                             std::to_string(sourceBytes) + " bytes of the room pages",
                         {kSourceRole, section, source.offset});
    }
    const std::uint64_t merged = std::uint64_t{base.inflatedSize} + sourceBytes;
    if (merged > static_cast<std::uint64_t>(INT32_MAX)) {
        throw LevelError(ErrorKind::Overflow,
                         "the merged pages take " + std::to_string(merged) + " bytes, beyond the 32-bit signed range",
                         {kNewRole, section, out.pos()});
    }

    // The source's object and bump pages are inflated behind the room pages and then left out.
    // A run of its own for each merge: the 16-bit run is half the 32-bit one, and a reused
    // buffer would keep all of the larger one's memory while the packed chunks pile up.
    Buffer run;
    std::uint8_t* pages = run.get(std::uint64_t{base.inflatedSize} + source.inflatedSize);
    // The two inflations are independent: with two threads or more they run side by side.
    pool_.forEach(2, [&](std::size_t i, unsigned) {
        if (i == 0) InflateInto(base.packed, {pages, base.inflatedSize}, {kBaseRole, section, base.offset});
        else InflateInto(source.packed, {pages + base.inflatedSize, source.inflatedSize}, {kSourceRole, section, source.offset});
    });

    out.u32(static_cast<std::uint32_t>(merged));
    const std::size_t packedSizeAt = out.pos();
    out.u32(0);  // the packed size, known once the last segment is packed
    const std::size_t packedSize = compressor_.compress({pages, merged}, [&](std::span<const std::uint8_t> piece) { out.bytes(piece); });
    out.patchU32(packedSizeAt, static_cast<std::uint32_t>(packedSize));
}

}  // namespace vosk
