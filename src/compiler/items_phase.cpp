#include <string>

#include "compiler/phases.h"
#include "compiler/tr12_phases.h"
#include "compiler/tr5_phases.h"
#include "formats/record_sizes.h"

namespace vosk {

namespace {

constexpr std::uint32_t kItem = 24;  // the source's (TR4) item record
constexpr std::size_t kIntensityAt = 18;
constexpr std::size_t kSecondIntensityAt = 20;

std::int16_t ObjectId(const std::uint8_t* item) { return static_cast<std::int16_t>(LoadU16(item)); }

PlayerPosition PositionOf(const std::uint8_t* item) {
    return {static_cast<std::int32_t>(LoadU32(item + 4)), static_cast<std::int32_t>(LoadU32(item + 8)),
            static_cast<std::int32_t>(LoadU32(item + 12))};
}

}  // namespace

std::span<const std::uint8_t> ReadSourceItems(Conversion& c) {
    ByteReader& src = c.geo();
    c.report.WriteLog("Copying items");
    SkipCountedSection(c.base, sizes::Item(c.target), "items");

    src.setSection("items");
    std::uint32_t count = src.u32();
    return src.bytes(SectionBytes(src, count, kItem, "items"));
}

std::span<const std::uint8_t> KeepFirstPlayerOnly(Conversion& c, std::span<const std::uint8_t> items) {
    for (std::size_t at = 0; at + kItem <= items.size(); at += kItem) {
        if (ObjectId(items.data() + at) != 0) continue;
        // The one item kept is written as read.
        std::span<const std::uint8_t> player = items.subspan(at, kItem);
        c.out.u32(1);
        WriteItemRecords(c.out, c.target, player);
        return player;
    }
    // A count of one without its item would leave the level unreadable.
    c.report.WriteLog("ConvertLevel() -> Error: no item with object ID 0 (Lara) in the source level; no item written");
    c.out.u32(0);
    return {};
}

void ItemsPhase(Conversion& c) {
    if (c.target == LevelVersion::Tr5) return Tr5ItemsPhase(c);
    auto bytes = ReadSourceItems(c);

    if (!c.options.eraseItems) {
        std::vector<std::uint8_t> items(bytes.begin(), bytes.end());
        for (std::size_t at = 0; at < items.size(); at += kItem) {
            std::uint8_t* item = items.data() + at;
            // TR1 to TR3 keep a second intensity where TR4 keeps its object code bits.
            StoreU16(item + kSecondIntensityAt, LoadU16(item + kIntensityAt));
            if (c.options.cutScene && ObjectId(item) == 0) c.lara = PositionOf(item);  // the last player wins
        }
        c.out.u32(static_cast<std::uint32_t>(items.size() / kItem));
        WriteItemRecords(c.out, c.target, items);
    } else {
        std::span<const std::uint8_t> player = KeepFirstPlayerOnly(c, bytes);
        // The kept player is also the cut scene's reference point: without one the frames would
        // hold absolute coordinates, which overflow their 16-bit words on any real level.
        if (c.options.cutScene && !player.empty()) c.lara = PositionOf(player.data());
    }

    // The older versions have no AI objects.
    SkipCountedSection(c.geo(), sizes::kAiObject, "AI objects");
}

}  // namespace vosk
