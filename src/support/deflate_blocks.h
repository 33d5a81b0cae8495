#pragma once
// Where the last block of a raw deflate stream lies. A compressor that only writes whole
// streams marks its last block final; to join such streams into one, that mark has to be
// cleared and the block's exact end found, and both are known only by walking every block.
// The walk decodes the codes and skips the values, so it costs a fraction of an inflation.

#include <cstddef>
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

// Bytes EndWithoutFinalBlock may add to a stream.
inline constexpr std::size_t kContinuationBytes = 5;

// Turns the complete raw deflate stream in the first `size` bytes of `stream` into the start of
// a longer one: its last block loses the final flag and an empty stored block follows its end,
// so the next bytes begin a block on a byte boundary. `stream` must hold kContinuationBytes
// more bytes than `size`; returns the new size.
std::size_t EndWithoutFinalBlock(std::span<std::uint8_t> stream, std::size_t size);

}  // namespace vosk
