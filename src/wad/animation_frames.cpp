/*
 * Finds where each of the level's animations keeps its keyframes, then rebuilds the frames to
 * match records that were laid out again. LevelKeyframeSpans must run on the level's records
 * before LayOutAnimations reorders them, because the spans are indexed by level animation.
 * FollowFrames then reaches each new record's span through the tables' origins. It rewrites the
 * record and moveable frame offsets inside the tables and returns the new frame bytes, so it has
 * to run before those tables are moved elsewhere.
 */
#include "wad/animation_frames.h"

#include <algorithm>
#include <map>
#include <string>

#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "wad/wad_animations.h"

namespace vosk {

namespace {

// Byte 5 of a 40-byte record holds the keyframe size in words, read here as a single byte.
constexpr std::size_t kFrameSizeByte = 5;

}  // namespace

std::vector<KeyframeSpan> LevelKeyframeSpans(std::span<const std::uint8_t> records, std::size_t frameBytes) {
    const std::size_t count = records.size() / kWadAnimationBytes;
    auto offset = [&](std::size_t a) { return LoadU32(&records[a * kWadAnimationBytes]); };
    std::vector<std::uint64_t> starts;
    for (std::size_t a = 0; a < count; ++a) starts.push_back(offset(a));
    // Sorted and made unique so that a span can end at the next greater start. With offsets 0, 40,
    // 40 and 100 the starts are {0, 40, 100}, so both animations at 40 end at byte 100.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    std::vector<KeyframeSpan> spans(count);
    for (std::size_t a = 0; a < count; ++a) {
        const std::uint64_t first = offset(a);
        const std::uint32_t size = records[a * kWadAnimationBytes + kFrameSizeByte];
        // A skipped animation keeps the {0, 0} span, and FollowFrames copies no words for it.
        if (first % 2 != 0 || first >= frameBytes || size == 0) continue;
        const auto next = std::upper_bound(starts.begin(), starts.end(), first);
        // A start that lies past the frames still cuts at frameBytes.
        const std::uint64_t end = next != starts.end() ? std::min<std::uint64_t>(*next, frameBytes) : frameBytes;
        const std::uint64_t words = (end - first) / 2;
        // Rounded down to whole keyframes. With first = 40, end = 100 and size 7: 30 words become
        // 28, and firstWord is 20.
        spans[a] = {static_cast<std::uint32_t>(first / 2), static_cast<std::uint32_t>(words - words % size)};
    }
    return spans;
}

std::vector<std::uint8_t> FollowFrames(SetAnimationTables& tables, std::span<const KeyframeSpan> spans,
                                       std::vector<std::uint8_t> frames) {
    if (!tables.laidOut) return frames;
    const std::size_t count = tables.records.size() / kWadAnimationBytes;
    std::uint64_t total = 0;
    // Summed in 64 bits per placed record, so a copied record counts its keyframes again. The
    // limit is checked before anything is reserved.
    for (std::size_t n = 0; n < count; ++n) total += 2 * std::uint64_t{spans[tables.origins[n]].words};
    if (total > UINT32_MAX) {
        throw LevelError(ErrorKind::Overflow,
                         "frames: " + std::to_string(total) +
                             " bytes, each animation with its own keyframes, are more than a 32-bit offset reaches",
                         {"object set", "frames", ErrorPlace::kNoOffset});
    }
    std::vector<std::uint8_t> out;
    out.reserve(total);
    // Keyed by the level offset the record still held before StoreU32 rewrote it. Because emplace
    // keeps only the first mapping, an offset shared by several records maps to its first copy.
    std::map<std::uint32_t, std::uint32_t> firstCopy;  // the level's frame offset -> the set's first copy
    for (std::size_t n = 0; n < count; ++n) {
        std::uint8_t* rec = &tables.records[n * kWadAnimationBytes];
        const KeyframeSpan span = spans[tables.origins[n]];
        const auto at = static_cast<std::uint32_t>(out.size());
        firstCopy.emplace(LoadU32(rec), at);
        StoreU32(rec, at);
        const auto from = frames.begin() + 2 * std::ptrdiff_t{span.firstWord};
        out.insert(out.end(), from, from + 2 * std::ptrdiff_t{span.words});
    }
    for (MoveableRecord& m : tables.moveables) {
        // An animated moveable takes its first record's new offset. Any other moveable is moved to
        // the first copy of the keyframes it pointed at; if nothing copied them, it keeps its old
        // offset.
        if (m.animation != kNoAnimations && m.animation < count) {
            m.frameOffset = LoadU32(&tables.records[std::size_t{m.animation} * kWadAnimationBytes]);
        } else if (auto it = firstCopy.find(m.frameOffset); it != firstCopy.end()) {
            m.frameOffset = it->second;
        }
    }
    return out;
}

}  // namespace vosk
