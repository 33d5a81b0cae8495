#pragma once
// Where the last block of a raw deflate stream lies. A compressor that only writes whole
// streams marks its last block final; to join such streams into one, that mark has to be
// cleared and the block's exact end found, and both are known only by walking every block.
// The walk decodes the codes and skips the values, so it costs a fraction of an inflation.

#include <cstdint>
#include <span>

namespace vosk {

struct FinalBlock {
    std::uint64_t headerBit = 0;  // bit offset of the final block's first header bit (its final flag)
    std::uint64_t endBit = 0;     // bit offset just after the final block's end-of-block code
};

// Walks a complete raw deflate stream. A stream that is damaged or ends before its final
// block is a std::runtime_error: the walk serves streams this program has just written.
FinalBlock FindFinalBlock(std::span<const std::uint8_t> stream);

}  // namespace vosk
