#include "formats/sound_map_length.h"

#include "formats/record_sizes.h"
#include "support/byte_reader.h"

namespace vosk {

namespace {

// Where the sample indices end when the map holds `entries`, or nothing when the details or
// the indices would not fit in `tail`.
std::optional<std::uint64_t> IndicesEnd(std::span<const std::uint8_t> tail, std::uint64_t entries) {
    std::uint64_t at = entries * 2;
    auto counted = [&](std::uint64_t recordSize) {
        if (tail.size() - at < 4) return false;
        const std::uint64_t count = LoadU32(tail.data() + at);
        at += 4;
        if (count > (tail.size() - at) / recordSize) return false;
        at += count * recordSize;
        return true;
    };
    if (at > tail.size() || !counted(sizes::kSoundDetail) || !counted(sizes::kSampleIndex)) return std::nullopt;
    return at;
}

// The entries before the first 32-bit value below 65535; nothing when none comes.
std::optional<std::uint64_t> PeekedEntries(std::span<const std::uint8_t> tail) {
    for (std::uint64_t at = 0; at + 4 <= tail.size(); at += 2)
        if (LoadU32(tail.data() + at) < 0xFFFF) return at / 2;
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> SoundMapEntries(std::span<const std::uint8_t> tail, std::uint64_t dataEnd,
                                             LevelVersion v) {
    if (auto peeked = PeekedEntries(tail)) {
        auto end = IndicesEnd(tail, *peeked);
        if (end && *end <= dataEnd && dataEnd - *end <= kLevelDataPadding) return peeked;
    }
    const std::uint64_t fixed = sizes::SoundMap(v) / 2;
    const bool goesOn = 2 * fixed + 4 <= tail.size() && LoadU32(tail.data() + 2 * fixed) >= 0xFFFF;
    if (goesOn) return std::nullopt;
    return fixed;
}

}  // namespace vosk
