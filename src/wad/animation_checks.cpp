#include "wad/animation_checks.h"

#include "support/byte_reader.h"
#include "wad/animation_ranges.h"
#include "wad/wad_animations.h"

namespace vosk {

namespace {

// Fields of a 40-byte record.
constexpr std::size_t kFrameRate = 4, kFrameSize = 5, kFrameStart = 24, kFrameEnd = 26, kNextAnimation = 28;
constexpr std::size_t kCommandCount = 36, kFirstCommand = 38;
constexpr std::uint64_t kBoxAndOffset = 9;  // words before a keyframe's rotations

std::string Str(std::uint64_t n) { return std::to_string(n); }

const std::uint8_t* Record(const SetAnimationView& set, std::size_t n) { return &set.records[n * kWadAnimationBytes]; }
std::size_t RecordCount(const SetAnimationView& set) { return set.records.size() / kWadAnimationBytes; }
std::uint16_t Word(std::span<const std::uint8_t> words, std::uint64_t w) { return LoadU16(&words[2 * w]); }

// Where a reader ends record n's keyframes: the next record's offset, or the frames' byte count.
std::uint32_t NextOffset(const SetAnimationView& set, std::size_t n) {
    return n + 1 < RecordCount(set) ? LoadU32(Record(set, n + 1)) : static_cast<std::uint32_t>(set.frames.size());
}

// Operand words after each command type (TR1X src/libtrx/include/libtrx/game/anims/enum.h
// names the types: 1 move origin x, y, z; 2 jump velocity; 5 sound and 6 effect, each a frame
// and a number; 3 and 4 none). A type the games do not know has none either.
std::uint64_t CommandOperands(std::uint16_t type) {
    switch (type) {
        case 1: return 3;
        case 2: case 5: case 6: return 2;
        default: return 0;
    }
}

// The moveables a reader gives animation ranges: [first, end) each, none for 65535 or a range
// that runs backwards.
template <class Visit>
void ForEachRange(const SetAnimationView& set, Visit visit) {
    const auto count = static_cast<std::uint32_t>(RecordCount(set));
    for (std::size_t i = 0; i < set.moveables.size(); ++i) {
        const MoveableRecord& m = set.moveables[i];
        if (m.animation == kNoAnimations) continue;
        const std::uint32_t end = std::min(ReaderAnimationEnd(set.moveables, i, count), count);
        if (m.animation < end) visit(i, m.animation, end);
    }
}

// What is wrong with record n of a moveable whose animations are [first, end), or "".
std::string Damage(const SetAnimationView& set, std::size_t n, std::uint32_t first, std::uint32_t end) {
    const std::uint8_t* r = Record(set, n);
    std::string what;
    auto add = [&what](const std::string& s) { what += (what.empty() ? "" : ", ") + s; };

    const std::uint64_t commandWords = set.commands.size() / 2;
    const std::uint32_t commands = LoadU16(r + kCommandCount), firstCommand = LoadU16(r + kFirstCommand);
    std::uint64_t at = firstCommand;
    for (std::uint32_t c = 0; c < commands && at <= commandWords; ++c) {
        at = at < commandWords ? at + 1 + CommandOperands(Word(set.commands, at)) : commandWords + 1;
    }
    if (commands > 0 && at > commandWords) {
        add(Str(commands) + " commands from word " + Str(firstCommand) + " run past the " + Str(commandWords) +
            " command words");
    }

    const std::uint32_t rate = r[kFrameRate], start = LoadU16(r + kFrameStart), stop = LoadU16(r + kFrameEnd);
    const std::uint64_t keyframes = ReaderKeyframeCount(set, n);
    if (stop < start) {
        add("frames " + Str(start) + " to " + Str(stop) + " run backwards");
    } else if (rate == 0) {
        add("frame rate 0");
    } else if ((stop - start) / rate + 1 > keyframes) {
        add("end frame " + Str(stop) + " (from " + Str(start) + " at rate " + Str(rate) + ") over " + Str(keyframes) +
            (keyframes == 1 ? " keyframe" : " keyframes"));
    }

    const std::uint32_t next = LoadU16(r + kNextAnimation);
    if (next < first || next >= end) {
        add("next animation " + Str(next) + " of the set lies outside the moveable's " + Str(first) + " to " +
            Str(end - 1));
    }
    return what;
}

}  // namespace

std::uint64_t ReaderKeyframeCount(const SetAnimationView& set, std::size_t n) {
    const std::uint8_t* r = Record(set, n);
    const std::uint32_t size = r[kFrameSize];
    if (size == 0) return 0;
    return static_cast<std::uint32_t>(NextOffset(set, n) - LoadU32(r)) / (2 * size);
}

std::vector<std::string> KeyframeProblems(const SetAnimationView& set) {
    std::vector<std::string> out;
    const std::uint64_t words = set.frames.size() / 2;
    const std::size_t count = RecordCount(set);
    std::vector<bool> inside(count, true);  // whether the keyframes lie inside the frames
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint8_t* r = Record(set, n);
        const std::uint32_t offset = LoadU32(r);
        const std::uint64_t first = offset / 2, size = r[kFrameSize];
        const std::string which = "animation " + Str(n);
        if (offset > set.frames.size()) {
            inside[n] = false;  // an offset past the frames is a fault of its own (CheckWadContents)
            continue;
        }
        if (size == 0) {
            const std::uint32_t span = NextOffset(set, n) - offset;
            if (span != 0) out.push_back(which + " has a keyframe size of 0 over " + Str(span) + " bytes of keyframes");
            continue;
        }
        const std::uint64_t keyframes = ReaderKeyframeCount(set, n);
        if (keyframes > 0 && first + keyframes * size > words) {
            inside[n] = false;
            out.push_back(which + ": " + Str(keyframes) + " keyframes of " + Str(size) + " words from word " +
                          Str(first) + " run past the " + Str(words) + " words of frames");
        }
    }
    ForEachRange(set, [&](std::size_t i, std::uint32_t firstAnimation, std::uint32_t end) {
        const std::uint64_t meshes = set.moveables[i].meshCount;
        for (std::uint32_t n = firstAnimation; n < end; ++n) {
            const std::uint64_t keyframes = ReaderKeyframeCount(set, n);
            if (keyframes == 0 || !inside[n]) continue;
            const std::uint8_t* r = Record(set, n);
            const std::uint64_t first = LoadU32(r) / 2, size = r[kFrameSize];
            const std::string which = "animation " + Str(n) + " of moveable " + Str(i);
            if (size < kBoxAndOffset + meshes) {
                out.push_back(which + " has keyframes of " + Str(size) +
                              " words, too few for the box, the offset and " + Str(meshes) +
                              (meshes == 1 ? " mesh" : " meshes"));
                continue;
            }
            for (std::uint64_t k = 0; k < keyframes; ++k) {
                std::uint64_t at = first + k * size + kBoxAndOffset, mesh = 0;
                for (; mesh < meshes && at < words; ++mesh) at += (Word(set.frames, at) & 0xC000) != 0 ? 1 : 2;
                if (mesh < meshes || at > words) {
                    out.push_back(which + ": the rotations of keyframe " + Str(k) + " run past the " + Str(words) +
                                  " words of frames");
                    break;
                }
            }
        }
    });
    return out;
}

std::vector<std::string> DamagedAnimationLines(const SetAnimationView& set) {
    std::vector<std::string> lines;
    ForEachRange(set, [&](std::size_t i, std::uint32_t first, std::uint32_t end) {
        std::string line;
        for (std::uint32_t n = first; n < end; ++n) {
            const std::string what = Damage(set, n, first, end);
            if (what.empty()) continue;
            line += (line.empty() ? "Warning: moveable " + Str(i) + " (slot " + Str(set.moveables[i].objectId) + ") "
                                  : std::string("; ")) +
                    "animation " + Str(n - first) + ": " + what;
        }
        if (!line.empty()) lines.push_back(line);
    });
    return lines;
}

}  // namespace vosk
