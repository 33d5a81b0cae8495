#pragma once
// One zlib stream deflated on every thread of a pool. The input is cut into segments of a
// fixed size, each deflated on its own (no match reaches back into the segment before) and
// ended with an empty stored block so that the next segment starts on a byte; the segments'
// Adler-32 sums are combined into the stream's. Because the cut does not depend on the number
// of threads, neither do the packed bytes. Losing the 32 KiB history at each cut costs well
// under 1 % of the packed size on texture pages.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "support/thread_pool.h"

struct libdeflate_compressor;

namespace vosk {

// Small enough that the pages of a level make many more segments than a machine has cores,
// so that the threads finish together; large enough that the cuts cost next to nothing.
inline constexpr std::size_t kDeflateSegment = std::size_t{128} << 10;

class ParallelZlibCompressor {
public:
    explicit ParallelZlibCompressor(ThreadPool& pool, int level = 6);
    ~ParallelZlibCompressor();
    ParallelZlibCompressor(const ParallelZlibCompressor&) = delete;
    ParallelZlibCompressor& operator=(const ParallelZlibCompressor&) = delete;

    // Deflates `raw` into one zlib stream, handed to `sink` piece by piece in stream order
    // (from any thread of the pool, never two calls at once); returns the stream's size. A
    // segment is kept in memory only until the segments before it have been handed on.
    using Sink = std::function<void(std::span<const std::uint8_t>)>;
    std::size_t compress(std::span<const std::uint8_t> raw, const Sink& sink);

private:
    // Deflates one segment into the thread's scratch buffer; returns the packed size.
    std::size_t compressSegment(std::span<const std::uint8_t> raw, bool last, unsigned worker);

    ThreadPool& pool_;
    int level_;
    std::vector<libdeflate_compressor*> compressors_;      // one per thread
    std::vector<std::vector<std::uint8_t>> scratch_;       // one per thread
};

// The Adler-32 sum of two pieces joined, from the sums of each and the second one's length.
std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength);

}  // namespace vosk
