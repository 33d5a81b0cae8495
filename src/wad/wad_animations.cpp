#include "wad/wad_animations.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "formats/record_sizes.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"

namespace vosk {

namespace {

constexpr std::size_t kSpeedsEnd = 16;  // frame offset, rate, size, state, speed, acceleration
constexpr std::size_t kFrameSizeByte = 5;
// A TR1 keyframe: bounding box (6 words), offset (3), rotation count (1), two words per rotation.
constexpr std::size_t kTr1CountWord = 9;
constexpr std::size_t kTr1RotationsStart = 10;

// Converts the TR1 keyframes from word `start` up to (not past) word `end` in place. Gives the
// keyframe length in words (the records' frame size), or nothing with `why` set.
std::optional<std::size_t> ConvertTr1Keyframes(std::vector<std::uint8_t>& frames, std::size_t start,
                                               std::size_t end, std::string& why) {
    auto word = [&frames](std::size_t w) { return LoadU16(&frames[2 * w]); };
    if (start + kTr1RotationsStart > end) {
        why = "no whole keyframe at word " + std::to_string(start);
        return std::nullopt;
    }
    const std::size_t rotations = word(start + kTr1CountWord);
    const std::size_t length = kTr1RotationsStart + 2 * rotations;
    if (length > 255) {
        why = std::to_string(rotations) + " rotations make a keyframe longer than a frame size byte holds";
        return std::nullopt;
    }
    std::vector<std::uint8_t> converted(frames.begin() + 2 * start, frames.begin() + 2 * end);
    std::size_t at = start;
    for (; at + length <= end; at += length) {
        if (word(at + kTr1CountWord) != rotations) {
            why = "its keyframes differ in rotation count (" + std::to_string(rotations) + " and " +
                  std::to_string(word(at + kTr1CountWord)) + ")";
            return std::nullopt;
        }
        std::uint8_t* out = &converted[2 * (at - start)];
        for (std::size_t r = 0; r < rotations; ++r) {
            const std::uint16_t low = word(at + kTr1RotationsStart + 2 * r);
            // TR1 reads three 10-bit angles from bits 0-29 and passes over bits 30 and 31, which
            // some keyframes hold set (LostArtefacts/TRX, src/libtrx/game/anims/frames.c,
            // M_ExtractRotation masks them off); the later layout would read a first word with
            // either set as a one-axis rotation, so they are cleared.
            const std::uint16_t high = word(at + kTr1RotationsStart + 2 * r + 1) & 0x3FFF;
            StoreU16(out + 2 * (kTr1CountWord + 2 * r), high);
            StoreU16(out + 2 * (kTr1CountWord + 2 * r + 1), low);
        }
        StoreU16(out + 2 * (length - 1), 0);
    }
    if (at == start) {
        why = "no whole keyframe at word " + std::to_string(start);
        return std::nullopt;
    }
    std::copy(converted.begin(), converted.end(), frames.begin() + 2 * start);
    return length;
}

}  // namespace

WadAnimations ConvertAnimations(const LoadedLevel& level, Reporter& report) {
    WadAnimations out;
    out.frames = level.frames.bytes;
    if (sizes::IsTr4Family(level.version)) {
        out.records = level.animations.bytes;
        return out;
    }
    const std::size_t count = level.animations.count;
    const std::size_t classicBytes = sizes::Animation(level.version);
    out.records.assign(count * kWadAnimationBytes, 0);
    for (std::size_t a = 0; a < count; ++a) {
        const std::uint8_t* in = &level.animations.bytes[a * classicBytes];
        std::uint8_t* rec = &out.records[a * kWadAnimationBytes];
        std::copy(in, in + kSpeedsEnd, rec);
        // Lateral speed and acceleration (8 bytes) stay 0.
        std::copy(in + kSpeedsEnd, in + classicBytes, rec + kSpeedsEnd + 8);
    }
    if (level.version != LevelVersion::Tr1 && level.version != LevelVersion::Tub) return out;

    // A TR1 keyframe is as long as its rotation count makes it, so each animation's keyframes
    // are taken up to the next place an animation or a moveable starts its frames.
    const std::size_t words = out.frames.size() / 2;
    std::set<std::size_t> starts{words};
    for (std::size_t a = 0; a < count; ++a) starts.insert(LoadU32(&out.records[a * kWadAnimationBytes]) / 2);
    for (const auto& m : level.moveables) starts.insert(m.frameOffset / 2);

    std::map<std::uint32_t, std::optional<std::size_t>> done;  // frame offset -> keyframe length
    std::map<std::uint32_t, std::string> failures;
    for (std::size_t a = 0; a < count; ++a) {
        std::uint8_t* rec = &out.records[a * kWadAnimationBytes];
        const std::uint32_t offset = LoadU32(rec);
        if (!done.contains(offset)) {
            std::string why;
            if (offset % 2 != 0 || offset / 2 >= words) {
                why = "its frame offset " + std::to_string(offset) + " lies outside the frames";
                done[offset] = std::nullopt;
            } else {
                const std::size_t start = offset / 2;
                done[offset] = ConvertTr1Keyframes(out.frames, start, *starts.upper_bound(start), why);
            }
            failures[offset] = why;
        }
        if (const auto& length = done[offset]) {
            rec[kFrameSizeByte] = static_cast<std::uint8_t>(*length);
        } else {
            std::fill(rec, rec + kWadAnimationBytes, 0);
            report.WriteLog("Animation " + std::to_string(a) + " left out: " + failures[offset]);
        }
    }
    return out;
}

std::vector<MoveableRecord> SetMoveables(const LoadedLevel& level, Reporter& report) {
    std::vector<MoveableRecord> kept;
    for (std::size_t i = 0; i < level.moveables.size(); ++i) {
        const MoveableRecord& m = level.moveables[i];
        if (m.meshCount != 0) {
            kept.push_back(m);
            continue;
        }
        report.WriteLog("Moveable " + std::to_string(i) + " (slot " + std::to_string(m.objectId) +
                        ") has no meshes: left out of the set");
    }
    return kept;
}

}  // namespace vosk
