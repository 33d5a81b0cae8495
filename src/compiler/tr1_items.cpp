// Items in the record of the target version.

#include "compiler/tr12_phases.h"
#include "formats/record_sizes.h"

namespace vosk {

namespace {

constexpr std::size_t kSourceItem = 24;
constexpr std::size_t kUpToIntensity = 20;  // object ID, room, X, Y, Z, angle, intensity
constexpr std::size_t kFlagsAt = 22;

}  // namespace

void WriteItemRecords(ByteWriter& out, LevelVersion target, std::span<const std::uint8_t> items) {
    if (!sizes::IsTr1Family(target)) {
        out.bytes(items);
        return;
    }
    // TR1 has no second word after the intensity: the flags follow it at once.
    for (std::size_t at = 0; at + kSourceItem <= items.size(); at += kSourceItem) {
        out.bytes(items.subspan(at, kUpToIntensity));
        out.bytes(items.subspan(at + kFlagsAt, 2));
    }
}

}  // namespace vosk
