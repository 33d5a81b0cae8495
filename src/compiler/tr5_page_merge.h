#pragma once
// The merged texture chunks of a TR5 level: every page of the base level's chunk, then the
// first pages (the room pages) of the source level's chunk, packed as one zlib chunk. Both
// chunks are inflated straight into one run and the run is deflated and appended to the new
// level, so each merge costs two inflations, one deflation (on every thread of the pool) and
// one copy of the packed bytes.

#include <cstdint>
#include <memory>
#include <string>

#include "support/byte_writer.h"
#include "support/parallel_zlib.h"
#include "support/zlib_chunk.h"

namespace vosk {

// libdeflate level 4: on generated 40-page levels it packs the pages 2 % larger than level 6
// and takes a third less time (level 1: 8 % larger, a quarter of the time). The pages are
// most of a TR5 level's size and most of a conversion's time.
inline constexpr int kPagePackingLevel = 4;

class PageChunkMerger {
public:
    explicit PageChunkMerger(ThreadPool& pool, int compressionLevel = kPagePackingLevel);
    PageChunkMerger(const PageChunkMerger&) = delete;
    PageChunkMerger& operator=(const PageChunkMerger&) = delete;

    // Appends to `out` the chunk of the base's pages followed by the first `sourceBytes` bytes
    // of the source chunk's pages. A chunk that does not inflate to its declared size, or a
    // source chunk shorter than `sourceBytes`, is the damaged-data error; a merged run above
    // the 32-bit signed range the overflow error. `section` names both chunks in errors.
    void merge(ByteWriter& out, const ZlibChunk& base, const ZlibChunk& source, std::uint64_t sourceBytes,
               const char* section);

private:
    // A buffer of at least a given size, left uninitialised.
    struct Buffer {
        static constexpr std::uint64_t kHugePage = 2u << 20;
        struct Free {
            void operator()(std::uint8_t* p) const;
        };
        std::unique_ptr<std::uint8_t, Free> bytes;
        std::uint64_t capacity = 0;
        std::uint8_t* get(std::uint64_t size);  // at least `size` bytes
    };

    ThreadPool& pool_;
    ParallelZlibCompressor compressor_;
};

}  // namespace vosk
