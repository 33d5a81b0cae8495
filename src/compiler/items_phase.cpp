#include <string>

#include "plan/item_plan.h"
#include "checks/level_counts.h"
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

std::vector<std::uint8_t> ReadKeptItems(Conversion& c) {
    ByteReader& src = c.geo();
    c.report.WriteLog("Copying items");
    SkipCountedSection(c.base, sizes::Item(c.target), "items");

    src.setSection("items");
    const std::uint32_t count = src.u32();
    const std::span<const std::uint8_t> records = src.bytes(SectionBytes(src, count, kItem, "items"));
    std::vector<std::int16_t> objects;
    for (std::size_t at = 0; at < records.size(); at += kItem) objects.push_back(ObjectId(records.data() + at));
    // Planned from the source's walk; from the records read here when that walk stopped.
    if (c.plan.items.newIndex.size() != objects.size())
        c.plan.items = PlanItems(c.target, objects, c.options.eraseItems, c.keptAsScenery);

    std::vector<std::uint8_t> kept;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (c.plan.items.newIndex[i] < 0) continue;
        kept.insert(kept.end(), records.begin() + i * kItem, records.begin() + (i + 1) * kItem);
        StoreU16(kept.data() + kept.size() - kItem, static_cast<std::uint16_t>(c.plan.items.newObject[i]));
    }
    for (const std::string& line : {ObjectsTurnedLine(c.plan.items, c.target), NoCounterpartLine(c.plan.items, objects),
                                    ItemsLeftOutLine(c.plan.items.leftOut, objects, c.target)})
        if (!line.empty()) c.report.WriteLog(line);
    // "Erase items" without a player: a count of one without its item would leave the level
    // unreadable, so none is written.
    if (c.options.eraseItems && kept.empty())
        c.report.WriteLog("ConvertLevel() -> Error: no item with object ID 0 (Lara) in the source level; no item written");
    return kept;
}

void ItemsPhase(Conversion& c) {
    if (c.target == LevelVersion::Tr5) return Tr5ItemsPhase(c);
    std::vector<std::uint8_t> items = ReadKeptItems(c);
    for (std::size_t at = 0; at < items.size(); at += kItem) {
        std::uint8_t* item = items.data() + at;
        // TR1 to TR3 keep a second intensity where TR4 keeps its object code bits; the player
        // "Erase items" keeps is written as read.
        if (!c.options.eraseItems) StoreU16(item + kSecondIntensityAt, LoadU16(item + kIntensityAt));
        // The last player wins. With "Erase items" the kept player is also the cut scene's
        // reference point: without one the frames would hold absolute coordinates, which
        // overflow their 16-bit words on any real level.
        if (c.options.cutScene && ObjectId(item) == 0) c.lara = PositionOf(item);
    }
    c.out.u32(static_cast<std::uint32_t>(items.size() / kItem));
    WriteItemRecords(c.out, c.target, items);

    // The older versions have no AI objects.
    SkipCountedSection(c.geo(), sizes::kAiObject, "AI objects");
}

}  // namespace vosk
