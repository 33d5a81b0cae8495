#include "rooms/floor_data_rewrite.h"

#include <algorithm>
#include <limits>

#include "formats/floor_heights.h"
#include "formats/floor_vocabulary.h"
#include "rooms/slope_fit.h"
#include "support/errors.h"

namespace vosk {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint8_t kSloped = 1, kOpened = 2;
// A sector's height byte: -127 marks a wall (the games' NO_HEIGHT, -127 x 256).
constexpr int kWallHeight = -127, kLowestHeight = -126, kHighestHeight = 127;

// One function of an entry, with its operands: the unit the rewrite replaces.
struct Unit {
    std::uint32_t pos = 0, len = 0;
    std::uint32_t next = kNone;      // the unit after it in its entry; kNone when it ends the entry
    std::uint32_t firstSector = 0;   // the first sector whose entry reaches it
    bool gated = false;              // a trigger behind a trigger triggerer the target lacks
    std::vector<std::uint16_t> out;  // its words in the new level; empty when left out
    int floorClicks = 0, ceilingClicks = 0;
    std::uint8_t flags = 0;
};

// What an entry holds from one of its units to its end.
struct Tail {
    std::uint32_t firstKept = kNone;
    bool keptAfter = false;  // a kept unit follows this one
    int floorClicks = 0, ceilingClicks = 0;
    std::uint8_t flags = 0;
};

std::string SectorPlace(const PlacedSector& s) {
    return "room " + std::to_string(s.room) + " sector " + std::to_string(s.x) + "," + std::to_string(s.z);
}

class Rewriter {
public:
    Rewriter(LevelVersion target, std::span<const std::uint16_t> words, std::span<const PlacedSector> sectors,
             std::span<const std::int32_t> itemMap)
        : target_(target), words_(words), sectors_(sectors), itemMap_(itemMap),
          unitAt_(words.size(), kNone), cover_(words.size(), kNone) {}

    FloorDataRewrite run() {
        result_.words.assign(words_.begin(), words_.end());
        for (const PlacedSector& s : sectors_) result_.sectors.push_back(s.sector);
        if (!discover()) return std::move(result_);
        for (Unit& u : units_)
            if (u.gated) {
                tally(FloorChange::TriggersLeftOut, u);
            } else {
                rewrite(u);
            }
        layOut();
        return std::move(result_);
    }

private:
    // Finds every unit an entry reaches, from each sector; false (and the place noted) when
    // an entry cannot be read whole or two units overlap.
    bool discover() {
        for (std::uint32_t k = 0; k < sectors_.size(); ++k) {
            std::uint32_t p = sectors_[k].sector.FloorDataIndex;
            if (p == 0) continue;
            std::uint32_t prev = kNone;
            while (true) {
                if (p >= words_.size() || (unitAt_[p] == kNone && cover_[p] != kNone)) return damaged(k, p);
                std::uint32_t u = unitAt_[p];
                const bool known = u != kNone;
                if (!known) {
                    const std::uint32_t len = lengthAt(p);
                    if (len == 0) return damaged(k, p);
                    for (std::uint32_t i = p; i < p + len; ++i)
                        if (cover_[i] != kNone) return damaged(k, i);
                    u = static_cast<std::uint32_t>(units_.size());
                    Unit unit;
                    unit.pos = p;
                    unit.len = len;
                    unit.firstSector = k;
                    units_.push_back(std::move(unit));
                    unitAt_[p] = u;
                    std::fill(cover_.begin() + p, cover_.begin() + p + len, u);
                }
                if (prev != kNone) units_[prev].next = u;
                if (known || (words_[p] & fd::kEndBit)) break;
                prev = u;
                p += units_[u].len;
            }
        }
        // A trigger triggerer (TOMB4 TestTriggers, ControlTriggerTriggerer) lets the trigger after
        // it fire only while its item keeps it open; the older games have no such item.
        for (const Unit& u : units_)
            if (fd::FunctionOf(words_[u.pos]) == fd::kTriggerTriggerer &&
                !KnowsFloorFunction(target_, fd::kTriggerTriggerer) && u.next != kNone &&
                fd::FunctionOf(words_[units_[u.next].pos]) == fd::kTrigger)
                units_[u.next].gated = true;
        return true;
    }

    bool damaged(std::uint32_t sector, std::uint32_t word) {
        result_.damagedAt = SectorPlace(sectors_[sector]) + " (word " + std::to_string(word) + ")";
        return false;
    }

    // Words of the unit at `p` in TR4's vocabulary (TOMB4 GetHeight); 0 when it is unknown or
    // runs past the end.
    std::uint32_t lengthAt(std::uint32_t p) const {
        const std::uint16_t f = fd::FunctionOf(words_[p]);
        const std::uint64_t left = words_.size() - p;
        if (f == fd::kTrigger) {
            std::uint64_t i = 2;  // the function word and the setup word
            while (true) {
                if (i >= left) return 0;
                const std::uint16_t w = words_[p + i];
                const std::uint32_t n = ActionWords(fd::ActionOf(w));
                if (i + n > left) return 0;
                i += n;
                if (words_[p + i - 1] & fd::kEndBit) return static_cast<std::uint32_t>(i);
            }
        }
        if (!KnowsFloorFunction(LevelVersion::Tr4, f)) return 0;
        const std::uint32_t len = 1 + FunctionOperandWords(f);
        return len <= left ? len : 0;
    }

    void tally(FloorChange kind, const Unit& u) { tally(kind, sectors_[u.firstSector]); }
    void tally(FloorChange kind, const PlacedSector& s) {
        FloorChangeTally& t = result_.changes[static_cast<std::size_t>(kind)];
        // A sector with two such functions counts twice but is named once.
        std::string place = SectorPlace(s);
        if (std::find(t.places.begin(), t.places.end(), place) == t.places.end()) {
            if (t.places.size() < FloorChangeTally::kPlaces) t.places.push_back(std::move(place));
            else t.morePlaces = true;
        }
        ++t.count;
    }

    // The new level's index of a source item; -1 when it holds none or the index would not fit
    // an action's 10 bits.
    std::int32_t itemIndex(std::uint16_t old) const {
        if (itemMap_.empty()) return old;
        if (old >= itemMap_.size()) return -1;
        const std::int32_t mapped = itemMap_[old];
        return mapped >= 0 && mapped <= fd::kValueMask ? mapped : -1;
    }

    void rewrite(Unit& u) {
        const std::uint16_t word = words_[u.pos];
        const std::uint16_t f = fd::FunctionOf(word);
        if (f == fd::kTrigger) return rewriteTrigger(u);
        if (fd::IsFloorTriangle(f) || fd::IsCeilingTriangle(f)) {
            if (!KnowsFloorFunction(target_, f)) return flatten(u);
        } else if (!KnowsFloorFunction(target_, f)) {
            tally(FloorChange::FunctionsLeftOut, u);
            return;
        }
        u.out.assign(words_.begin() + u.pos, words_.begin() + u.pos + u.len);
        u.out[0] = functionWord(u.out[0]);
    }

    // TR1 and TR2 take the function from the whole low byte (TRX DATA_TYPE, FLOORDATA_TYPE
    // 0x00FF): bits 5-7 carry nothing there and are cleared.
    std::uint16_t functionWord(std::uint16_t w) const {
        return target_ == LevelVersion::Tr3 || target_ == LevelVersion::Tr5 ? w : static_cast<std::uint16_t>(w & ~0x00E0);
    }

    // A triangle function in a game without triangles (TR1, TR2): a split becomes the slope
    // closest to its two triangles; an open triangle is left out, the sector keeping its room
    // below or above, so the whole sector opens (TRX Room_GetSector / Room_GetHeight follow
    // pit_room and sky_room whatever the floor data says), its height where TOMB4's GetFloor
    // moved into the next room over the open triangle.
    void flatten(Unit& u) {
        const std::uint16_t word = words_[u.pos], corners = words_[u.pos + 1];
        const std::uint16_t f = fd::FunctionOf(word);
        const bool ceiling = fd::IsCeilingTriangle(f);
        if (fd::IsOpenTriangle(f)) {
            (ceiling ? u.ceilingClicks : u.floorClicks) =
                ceiling ? OpenCeilingTopClicks(word, corners) : OpenFloorDepthClicks(word, corners);
            u.flags = kOpened;
            return;
        }
        std::array<int, kSlopeSamples * kSlopeSamples> offsets{};
        for (int ix = 0; ix < kSlopeSamples; ++ix)
            for (int iz = 0; iz < kSlopeSamples; ++iz) {
                const int dx = SlopeSamplePoint(ix), dz = SlopeSamplePoint(iz);
                offsets[static_cast<std::size_t>(ix * kSlopeSamples + iz)] =
                    ceiling ? TriangleCeilingOffset(word, corners, dx, dz) : TriangleFloorOffset(word, corners, dx, dz);
            }
        const SlopeFit fit = FitSlope(ceiling, offsets);
        result_.worstSlopeError = std::max(result_.worstSlopeError, fit.worstError);
        u.out = {static_cast<std::uint16_t>(ceiling ? fd::kCeilingSlant : fd::kFloorSlant), fit.slope};
        (ceiling ? u.ceilingClicks : u.floorClicks) = fit.stepClicks;
        u.flags = kSloped;
    }

    void rewriteTrigger(Unit& u) {
        const std::uint16_t word = words_[u.pos];
        const std::uint16_t type = fd::TriggerTypeOf(word);
        const TriggerTypeMapping mapped = TriggerTypeIn(target_, type);
        if (!mapped.kept) return tally(FloorChange::TriggersLeftOut, u);

        std::vector<std::uint16_t> out{static_cast<std::uint16_t>((functionWord(word) & ~0x3F00) | (mapped.type << 8)),
                                       words_[u.pos + 1]};
        std::uint32_t i = u.pos + 2;
        const std::uint32_t end = u.pos + u.len;
        if (TypeNamesItemFirst(type)) {
            // The switch, keyhole or pick-up the trigger waits for: without it the trigger never fires.
            const std::uint16_t w = words_[i++];
            const std::int32_t item = itemIndex(w & fd::kValueMask);
            if (item < 0) return tally(FloorChange::TriggersLeftOut, u);
            out.push_back(static_cast<std::uint16_t>((w & ~fd::kValueMask) | item));
            if (w & fd::kEndBit) return keepTrigger(u, std::move(out), type != mapped.type);
        }
        const std::size_t firstAction = out.size();
        while (i < end) {
            const std::uint16_t action = fd::ActionOf(words_[i]);
            const std::uint32_t n = ActionWords(action);
            const std::uint32_t at = i;
            i += n;
            if (!KnowsTriggerAction(target_, action)) {
                tally(action == fd::kActionFlyby      ? FloorChange::FlybyActions
                      : action == fd::kActionCutscene ? FloorChange::CutsceneActions
                                                      : FloorChange::OtherActions,
                      u);
                continue;
            }
            std::uint16_t first = words_[at];
            if (ActionNamesItem(action)) {
                const std::int32_t item = itemIndex(first & fd::kValueMask);
                if (item < 0) {
                    tally(FloorChange::ItemActions, u);
                    continue;
                }
                first = static_cast<std::uint16_t>((first & ~fd::kValueMask) | item);
            }
            out.push_back(first);
            for (std::uint32_t k = at + 1; k < at + n; ++k) out.push_back(words_[k]);
            out.back() &= static_cast<std::uint16_t>(~fd::kEndBit);
        }
        // Every game reads at least one action after the setup word (TestTriggers' do-while):
        // a trigger with none left cannot be written, and would do nothing.
        if (out.size() == firstAction) return tally(FloorChange::TriggersLeftOut, u);
        out.back() |= fd::kEndBit;
        keepTrigger(u, std::move(out), type != mapped.type);
    }

    void keepTrigger(Unit& u, std::vector<std::uint16_t> out, bool retyped) {
        if (retyped) tally(FloorChange::TriggersRetyped, u);
        u.out = std::move(out);
    }

    // The new words in the source's order, words no entry reaches copied as they are; each
    // sector pointed at its rewritten entry, its heights moved by what its entry's slopes and
    // open triangles ask.
    void layOut() {
        std::vector<Tail> tails(units_.size());
        for (std::size_t p = words_.size(); p-- > 0;) {
            const std::uint32_t u = unitAt_[p];
            if (u == kNone) continue;
            const Unit& unit = units_[u];
            Tail t{kNone, false, unit.floorClicks, unit.ceilingClicks, unit.flags};
            if (unit.next != kNone) {
                const Tail& n = tails[unit.next];
                t.keptAfter = n.firstKept != kNone;
                t.floorClicks += n.floorClicks;
                t.ceilingClicks += n.ceilingClicks;
                t.flags |= n.flags;
                t.firstKept = n.firstKept;
            }
            if (!unit.out.empty()) t.firstKept = u;
            tails[u] = t;
        }

        std::vector<std::uint32_t> newPos(units_.size(), kNone);
        std::vector<std::uint16_t> out;
        out.reserve(words_.size());
        for (std::uint32_t p = 0; p < words_.size();) {
            const std::uint32_t u = unitAt_[p];
            if (u == kNone) {
                if (cover_[p] == kNone) out.push_back(words_[p]);
                ++p;
                continue;
            }
            Unit& unit = units_[u];
            if (!unit.out.empty()) {
                newPos[u] = static_cast<std::uint32_t>(out.size());
                std::uint16_t& head = unit.out[0];
                head = tails[u].keptAfter ? static_cast<std::uint16_t>(head & ~fd::kEndBit)
                                          : static_cast<std::uint16_t>(head | fd::kEndBit);
                out.insert(out.end(), unit.out.begin(), unit.out.end());
            }
            p += unit.len;
        }
        result_.words = std::move(out);

        for (std::size_t k = 0; k < sectors_.size(); ++k) {
            const std::uint32_t start = sectors_[k].sector.FloorDataIndex;
            if (start == 0) continue;
            const Tail& t = tails[unitAt_[start]];
            RoomSector& s = result_.sectors[k];
            const std::uint32_t index = t.firstKept == kNone ? 0 : newPos[t.firstKept];
            if (index > 0xFFFF)
                throw LevelError(ErrorKind::Overflow,
                                 "the rewritten floor data entry of " + SectorPlace(sectors_[k]) + " starts at word " +
                                     std::to_string(index) + ", past what a sector's 16-bit index can address",
                                 {"new level", "floor data"});
            s.FloorDataIndex = static_cast<std::uint16_t>(index);
            moveHeight(s.Floor, t.floorClicks, sectors_[k]);
            moveHeight(s.Ceiling, t.ceilingClicks, sectors_[k]);
            if (t.flags & kSloped) tally(FloorChange::SplitsSloped, sectors_[k]);
            if (t.flags & kOpened) tally(FloorChange::TrianglesOpened, sectors_[k]);
        }
    }

    void moveHeight(std::int8_t& height, int clicks, const PlacedSector& where) {
        if (clicks == 0 || height == kWallHeight) return;
        const int moved = height + clicks;
        const int held = std::clamp(moved, kLowestHeight, kHighestHeight);
        if (held != moved) tally(FloorChange::HeightsHeld, where);
        height = static_cast<std::int8_t>(held);
    }

    LevelVersion target_;
    std::span<const std::uint16_t> words_;
    std::span<const PlacedSector> sectors_;
    std::span<const std::int32_t> itemMap_;
    std::vector<std::uint32_t> unitAt_;  // per word: the unit that starts there
    std::vector<std::uint32_t> cover_;   // per word: the unit it belongs to
    std::vector<Unit> units_;
    FloorDataRewrite result_;
};

}  // namespace

FloorDataRewrite RewriteFloorData(LevelVersion target, std::span<const std::uint16_t> words,
                                  std::span<const PlacedSector> sectors, std::span<const std::int32_t> newItemIndex) {
    return Rewriter(target, words, sectors, newItemIndex).run();
}

std::vector<std::string> FloorDataChangeLines(const FloorDataRewrite& rewrite, std::string_view game) {
    const std::string lacks = " the " + std::string(game) + " game does not know left out";
    const std::array<std::pair<FloorChange, std::array<std::string, 2>>, static_cast<std::size_t>(FloorChange::Count)>
        texts{{
            {FloorChange::SplitsSloped, {"split sector turned into a slope", "split sectors turned into slopes"}},
            {FloorChange::TrianglesOpened,
             {"sector with a triangle open to the next room opened whole",
              "sectors with a triangle open to the next room opened whole"}},
            {FloorChange::FunctionsLeftOut, {"function" + lacks, "functions" + lacks}},
            {FloorChange::TriggersRetyped,
             {"trigger given the nearest type the " + std::string(game) + " game has",
              "triggers given the nearest type the " + std::string(game) + " game has"}},
            {FloorChange::TriggersLeftOut, {"trigger left out", "triggers left out"}},
            {FloorChange::FlybyActions, {"flyby action left out", "flyby actions left out"}},
            {FloorChange::CutsceneActions, {"cut-scene action left out", "cut-scene actions left out"}},
            {FloorChange::OtherActions, {"trigger action" + lacks, "trigger actions" + lacks}},
            {FloorChange::ItemActions,
             {"action naming an item the new level does not hold left out",
              "actions naming items the new level does not hold left out"}},
            {FloorChange::HeightsHeld,
             {"sector height held inside a sector's range", "sector heights held inside a sector's range"}},
        }};
    std::vector<std::string> lines;
    if (!rewrite.damagedAt.empty())
        lines.push_back("Floor data: kept as it stands, its entries cannot be read whole at " + rewrite.damagedAt);
    for (const auto& [kind, text] : texts) {
        const FloorChangeTally& t = rewrite.tally(kind);
        if (t.count == 0) continue;
        std::string line = "Floor data: " + std::to_string(t.count) + " " + text[t.count == 1 ? 0 : 1] + " (";
        for (std::size_t i = 0; i < t.places.size(); ++i) line += (i ? "; " : "") + t.places[i];
        line += t.morePlaces ? "; ...)" : ")";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace vosk
