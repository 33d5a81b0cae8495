#pragma once
// The merged texture chunks of a TR5 level: every page of the base level's chunk, then the
// first pages (the room pages) of the source level's chunk, packed as one zlib chunk. Both
// chunks are inflated straight into one run and the run is deflated straight into the new
// level, so each merge costs two inflations and one deflation and no copy of the pages.

#include <cstdint>
#include <memory>
#include <string>

#include "support/byte_writer.h"
#include "support/zlib_chunk.h"

struct libdeflate_compressor;

namespace vosk {

class PageChunkMerger {
public:
    explicit PageChunkMerger(int compressionLevel = 6);
    ~PageChunkMerger();
    PageChunkMerger(const PageChunkMerger&) = delete;
    PageChunkMerger& operator=(const PageChunkMerger&) = delete;

    // Appends to `out` the chunk of the base's pages followed by the first `sourceBytes` bytes
    // of the source chunk's pages. A chunk that does not inflate to its declared size, or a
    // source chunk shorter than `sourceBytes`, is the damaged-data error; a merged run above
    // the 32-bit signed range the overflow error. `section` names both chunks in errors.
    void merge(ByteWriter& out, const ZlibChunk& base, const ZlibChunk& source, std::uint64_t sourceBytes,
               const char* section);

private:
    std::uint8_t* run(std::uint64_t size);  // the reused buffer, at least `size` bytes

    libdeflate_compressor* compressor_ = nullptr;
    std::unique_ptr<std::uint8_t[]> run_;
    std::uint64_t runCapacity_ = 0;
};

}  // namespace vosk
