#include "support/parallel_zlib.h"

#include <libdeflate.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <stdexcept>

#include "support/deflate_blocks.h"

namespace vosk {

namespace {

// The two header bytes libdeflate writes for the same level: deflate, 32 KiB window, the
// level's speed class, no dictionary.
std::uint16_t ZlibHeader(int level) {
    const unsigned speedClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = 0x7800u | (speedClass << 6);
    header += 31 - header % 31;
    return static_cast<std::uint16_t>(header);
}

}  // namespace

std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength) {
    constexpr std::uint64_t kBase = 65521;
    const std::uint64_t rem = secondLength % kBase;
    std::uint64_t sum1 = first & 0xffff;
    std::uint64_t sum2 = rem * sum1 % kBase;
    sum1 += (second & 0xffff) + kBase - 1;
    sum2 += (first >> 16) + (second >> 16) + kBase - rem;
    sum1 %= kBase;
    sum2 %= kBase;
    return static_cast<std::uint32_t>(sum1 | sum2 << 16);
}

ParallelZlibCompressor::ParallelZlibCompressor(ThreadPool& pool, int level)
    : pool_(pool), level_(level), scratch_(pool.size()) {
    compressors_.reserve(pool.size());
    for (unsigned i = 0; i < pool.size(); ++i) {
        compressors_.push_back(libdeflate_alloc_compressor(level));
        if (!compressors_.back()) {
            compressors_.pop_back();
            for (libdeflate_compressor* c : compressors_) libdeflate_free_compressor(c);
            throw std::bad_alloc();
        }
    }
}

ParallelZlibCompressor::~ParallelZlibCompressor() {
    for (libdeflate_compressor* c : compressors_) libdeflate_free_compressor(c);
}

std::size_t ParallelZlibCompressor::compressSegment(std::span<const std::uint8_t> raw, bool last, unsigned worker) {
    libdeflate_compressor* c = compressors_[worker];
    std::vector<std::uint8_t>& out = scratch_[worker];
    // Room for the deflated segment and the empty stored block after it.
    out.resize(libdeflate_deflate_compress_bound(c, raw.size()) + kContinuationBytes);
    std::size_t n =
        libdeflate_deflate_compress(c, raw.data(), raw.size(), out.data(), out.size() - kContinuationBytes);
    if (n == 0) throw std::runtime_error("deflate output exceeded its bound");
    if (!last) n = EndWithoutFinalBlock(out, n);
    return n;
}

std::size_t ParallelZlibCompressor::compress(std::span<const std::uint8_t> raw, const Sink& sink) {
    const std::uint16_t header = ZlibHeader(level_);
    const std::uint8_t head[2] = {static_cast<std::uint8_t>(header >> 8), static_cast<std::uint8_t>(header)};
    sink(head);
    std::size_t total = sizeof head;

    // An empty input is still one (empty) segment: the stream needs its final block.
    const std::size_t segments = std::max<std::size_t>(1, (raw.size() + kDeflateSegment - 1) / kDeflateSegment);
    std::vector<std::uint32_t> sums(segments);
    std::mutex order;                                      // guards what follows, and the sink
    std::vector<std::vector<std::uint8_t>> waiting(segments);  // done, but a segment before is not
    std::vector<bool> done(segments);
    std::size_t next = 0;                                  // the first segment not yet handed on
    pool_.forEach(segments, [&](std::size_t i, unsigned worker) {
        const std::size_t begin = i * kDeflateSegment;
        const std::span<const std::uint8_t> segment = raw.subspan(begin, std::min(kDeflateSegment, raw.size() - begin));
        const std::size_t n = compressSegment(segment, i + 1 == segments, worker);
        sums[i] = libdeflate_adler32(1, segment.data(), segment.size());
        const std::span<const std::uint8_t> packed(scratch_[worker].data(), n);
        std::lock_guard lock(order);
        total += n;
        if (i != next) {
            waiting[i].assign(packed.begin(), packed.end());
            done[i] = true;
            return;
        }
        sink(packed);
        for (++next; next < segments && done[next]; ++next) {
            sink(waiting[next]);
            std::vector<std::uint8_t>().swap(waiting[next]);
        }
    });

    std::uint32_t sum = sums[0];
    for (std::size_t i = 1; i < segments; ++i) {
        sum = Adler32Combine(sum, sums[i], std::min(kDeflateSegment, raw.size() - i * kDeflateSegment));
    }
    const std::uint8_t trailer[4] = {static_cast<std::uint8_t>(sum >> 24), static_cast<std::uint8_t>(sum >> 16),
                                     static_cast<std::uint8_t>(sum >> 8), static_cast<std::uint8_t>(sum)};
    sink(trailer);
    return total + sizeof trailer;
}

}  // namespace vosk
