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

void ItemsPhase(Conversion& c) {
    if (c.target == LevelVersion::Tr5) return Tr5ItemsPhase(c);
    ByteReader& src = c.geo();
    c.report.WriteLog("Copying items");
    SkipCountedSection(c.base, sizes::Item(c.target), "items");

    src.setSection("items");
    std::uint32_t count = src.u32();
    auto bytes = src.bytes(SectionBytes(src, count, kItem, "items"));
    std::vector<std::uint8_t> items(bytes.begin(), bytes.end());

    if (!c.options.eraseItems) {
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint8_t* item = items.data() + std::size_t{i} * kItem;
            // TR1 to TR3 keep a second intensity where TR4 keeps its object code bits.
            StoreU16(item + kSecondIntensityAt, LoadU16(item + kIntensityAt));
            if (c.options.cutScene && ObjectId(item) == 0) c.lara = PositionOf(item);  // the last player wins
        }
        c.out.u32(count);
        WriteItemRecords(c.out, c.target, items);
    } else {
        const std::uint8_t* player = nullptr;
        for (std::uint32_t i = 0; i < count && !player; ++i) {
            if (ObjectId(items.data() + std::size_t{i} * kItem) == 0) player = items.data() + std::size_t{i} * kItem;
        }
        if (player) {
            // The one item kept is written as read.
            if (c.options.cutScene) c.lara = PositionOf(player);
            c.out.u32(1);
            WriteItemRecords(c.out, c.target, std::span<const std::uint8_t>(player, kItem));
        } else {
            // A count of one without its item would leave the level unreadable.
            c.report.WriteLog("ConvertLevel() -> Error: no item with object ID 0 (Lara) in the source level; no item written");
            c.out.u32(0);
        }
    }

    // The older versions have no AI objects.
    SkipCountedSection(src, sizes::kAiObject, "AI objects");
}

}  // namespace vosk
