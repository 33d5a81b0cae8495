#include "rooms/floor_data_rewrite.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "formats/floor_heights.h"
#include "formats/floor_vocabulary.h"
#include "rooms/slope_fit.h"
#include "support/errors.h"

namespace vosk {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kUnreadable = kNone - 1;  // a word no function TOMB4 reads whole starts at
constexpr std::uint8_t kSloped = 1, kOpened = 2;
constexpr std::uint8_t kNoRoom = 255;
// A sector's height byte: -127 marks a wall (the games' NO_HEIGHT, -127 x 256).
constexpr int kWallHeight = -127, kLowestHeight = -126, kHighestHeight = 127;

// One function of an entry, with its operands, as TOMB4 reads it from its function word: the
// unit the rewrite replaces. Every entry reaching that word reads it alike, so it is rewritten
// once; units of different entries may overlap (a flyby's second word can be the first word of
// another sector's entry).
struct Unit {
    std::uint32_t pos = 0, len = 0;
    std::uint32_t next = kNone;      // the unit after it in its entry; kNone when it ends the entry
    bool cutAfter = false;           // the entry goes on into words TOMB4 cannot read
    std::uint32_t firstSector = 0;   // the first sector whose entry reaches it
    bool gated = false;              // a trigger behind a trigger triggerer the target lacks
    std::vector<std::uint16_t> out;  // its words in the new level; empty when left out
    int floorClicks = 0, ceilingClicks = 0;
    std::uint8_t flags = 0;
};

// What an entry holds from one of its units to its end.
struct Tail {
    std::uint32_t firstKept = kNone;
    bool keptAfter = false;       // a kept unit follows this one
    std::uint32_t cutAt = kNone;  // the first word TOMB4 cannot read, where the entry is cut after this unit
    int floorClicks = 0, ceilingClicks = 0;
    std::uint8_t flags = 0;
};

std::string SectorPlace(const PlacedSector& s) {
    return "room " + std::to_string(s.room) + " sector " + std::to_string(s.x) + "," + std::to_string(s.z);
}

// Whether `room` holds a sector under (or over) the middle of sector (sx, sz) of `from`.
bool Covers(const RoomFootprint& room, const RoomFootprint& from, std::uint16_t sx, std::uint16_t sz) {
    const std::int64_t x = std::int64_t{from.x} + std::int64_t{sx} * 1024 + 512 - room.x;
    const std::int64_t z = std::int64_t{from.z} + std::int64_t{sz} * 1024 + 512 - room.z;
    return x >= 0 && z >= 0 && x / 1024 < room.xSectors && z / 1024 < room.zSectors;
}

class Rewriter {
public:
    Rewriter(LevelVersion target, std::span<const std::uint16_t> words, std::span<const PlacedSector> sectors,
             const FloorDataLevel& level)
        : target_(target), words_(words), sectors_(sectors), level_(level), unitAt_(words.size(), kNone),
          startUnit_(sectors.size(), kNone) {}

    FloorDataRewrite run() {
        for (const PlacedSector& s : sectors_) result_.sectors.push_back(s.sector);
        checkRoomLinks();
        discover();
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
    // A room below or above the level lacks, or one that does not cover the sector, is left out:
    // the games follow it unchecked (TRX src/tr1/game/room.c Room_GetSector, TOMB4 GetFloor), and
    // the sector closes there.
    void checkRoomLinks() {
        if (!level_.rooms) return;
        const std::vector<RoomFootprint>& rooms = *level_.rooms;
        for (std::size_t k = 0; k < sectors_.size(); ++k) {
            const PlacedSector& s = sectors_[k];
            if (s.room >= rooms.size()) continue;
            RoomSector& out = result_.sectors[k];
            const auto check = [&](std::uint8_t& link, const char* what) {
                if (link == kNoRoom) return;
                const bool held = link < rooms.size();
                if (held && Covers(rooms[link], rooms[s.room], s.x, s.z)) return;
                note(FloorChange::LinksLeftOut, s,
                     std::string(what) + " " + std::to_string(link) + (held ? ", which does not cover it" : ""));
                link = kNoRoom;
            };
            check(out.RoomBelow, "room below");
            check(out.RoomAbove, "room above");
        }
    }

    // The unit starting at `p`, found or read; kUnreadable when TOMB4 could not read one there.
    // `known` tells whether an entry read before reached it.
    std::uint32_t unitAt(std::uint32_t p, std::uint32_t sector, bool& known) {
        known = true;
        if (p >= words_.size()) return kUnreadable;
        if (unitAt_[p] != kNone) return unitAt_[p];
        known = false;
        const std::uint32_t len = lengthAt(p);
        if (len == 0) return unitAt_[p] = kUnreadable;
        Unit unit;
        unit.pos = p;
        unit.len = len;
        unit.firstSector = sector;
        units_.push_back(std::move(unit));
        return unitAt_[p] = static_cast<std::uint32_t>(units_.size() - 1);
    }

    // Every unit each sector's entry reaches, the entry read from its own first word; where the
    // entry runs into words TOMB4 cannot read, it ends after its last whole unit.
    void discover() {
        for (std::uint32_t k = 0; k < sectors_.size(); ++k) {
            const std::uint32_t start = sectors_[k].sector.FloorDataIndex;
            if (start == 0) continue;
            bool known = false;
            std::uint32_t u = unitAt(start, k, known);
            startUnit_[k] = u;
            while (!known && u != kUnreadable && !(words_[units_[u].pos] & fd::kEndBit)) {
                const std::uint32_t n = unitAt(units_[u].pos + units_[u].len, k, known);
                if (n == kUnreadable) {
                    units_[u].cutAfter = true;
                    break;
                }
                units_[u].next = n;
                u = n;
            }
            // An open triangle opens only over the sector's room (TOMB4 GetFloor: pit_room 255
            // keeps it solid); a sector whose room there differs from the first one's reads it
            // on its own.
            const std::uint32_t first = startUnit_[k];
            if (first != kUnreadable && opens(units_[first], k) != opens(units_[first], units_[first].firstSector)) {
                Unit own = units_[first];
                own.firstSector = k;
                startUnit_[k] = static_cast<std::uint32_t>(units_.size());
                units_.push_back(std::move(own));
            }
        }
        // A trigger triggerer (TOMB4 TestTriggers, ControlTriggerTriggerer) lets the trigger after
        // it fire only while its item keeps it open; the older games have no such item.
        for (const Unit& u : units_)
            if (fd::FunctionOf(words_[u.pos]) == fd::kTriggerTriggerer &&
                !KnowsFloorFunction(target_, fd::kTriggerTriggerer) && u.next != kNone &&
                fd::FunctionOf(words_[units_[u.next].pos]) == fd::kTrigger)
                units_[u.next].gated = true;
    }

    // For an open triangle: whether it opens to a room for sector `k`.
    bool opens(const Unit& u, std::uint32_t k) const {
        const std::uint16_t f = fd::FunctionOf(words_[u.pos]);
        if (!fd::IsOpenTriangle(f)) return false;
        const RoomSector& s = result_.sectors[k];
        return (fd::IsCeilingTriangle(f) ? s.RoomAbove : s.RoomBelow) != kNoRoom;
    }

    // Words of the unit at `p` in TR4's vocabulary (TOMB4 GetHeight: a camera or flyby action
    // takes the next word as its second, whatever the action word's own end bit says, and the
    // trigger ends on that second word's end bit); 0 when it is unknown or runs past the end.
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
    void note(FloorChange kind, const PlacedSector& s, std::string detail) {
        tally(kind, s);
        result_.notes.push_back({kind, SectorPlace(s), std::move(detail)});
    }

    // The new level's index of a source item; -1 when it holds none or the index would not fit
    // an action's 10 bits.
    std::int32_t itemIndex(std::uint16_t old) const {
        const std::span<const std::int32_t> map = level_.newItemIndex;
        if (map.empty()) return old;
        if (old >= map.size()) return -1;
        const std::int32_t mapped = map[old];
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
        // A portal the games follow unchecked (TOMB4 GetDoor / GetFloor, TRX Room_GetSector).
        if (f == fd::kPortal && level_.rooms && words_[u.pos + 1] >= level_.rooms->size())
            return note(FloorChange::LinksLeftOut, sectors_[u.firstSector],
                        "portal to room " + std::to_string(words_[u.pos + 1]));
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
    // moved into the next room over the open triangle. Over no room (none, or one left out) the
    // open triangle is solid in TOMB4 too, and made a slope like a split.
    void flatten(Unit& u) {
        const std::uint16_t word = words_[u.pos], corners = words_[u.pos + 1];
        const std::uint16_t f = fd::FunctionOf(word);
        const bool ceiling = fd::IsCeilingTriangle(f);
        if (opens(u, u.firstSector)) {
            (ceiling ? u.ceilingClicks : u.floorClicks) =
                ceiling ? OpenCeilingTopClicks(word, corners) : OpenFloorDepthClicks(word, corners);
            u.flags = kOpened;
            return;
        }
        const SlopeFit fit = fitSlope(word, corners, ceiling);
        result_.worstSlopeError = std::max(result_.worstSlopeError, fit.worstError);
        u.out = {static_cast<std::uint16_t>(ceiling ? fd::kCeilingSlant : fd::kFloorSlant), fit.slope};
        (ceiling ? u.ceilingClicks : u.floorClicks) = fit.stepClicks;
        u.flags = kSloped;
    }

    // The slope of a split, once for each shape: a level holds the same few many times.
    SlopeFit fitSlope(std::uint16_t word, std::uint16_t corners, bool ceiling) {
        const std::uint32_t key = (std::uint32_t{word} << 16) | corners;
        if (const auto known = fits_.find(key); known != fits_.end()) return known->second;
        const auto offset = [&](int dx, int dz) {
            return ceiling ? TriangleCeilingOffset(word, corners, dx, dz) : TriangleFloorOffset(word, corners, dx, dz);
        };
        std::array<int, kSlopeSamples * kSlopeSamples> offsets{};
        for (int ix = 0; ix < kSlopeSamples; ++ix)
            for (int iz = 0; iz < kSlopeSamples; ++iz)
                offsets[static_cast<std::size_t>(ix * kSlopeSamples + iz)] = offset(SlopeSamplePoint(ix), SlopeSamplePoint(iz));
        // The split's furthest reach lies at a corner of one of its triangles.
        int reach = offset(0, 0);
        for (int dx : {0, 1023})
            for (int dz : {0, 1023}) reach = ceiling ? std::min(reach, offset(dx, dz)) : std::max(reach, offset(dx, dz));
        return fits_[key] = FitSlope(ceiling, offsets, reach);
    }

    // Why an action the target knows is left out, or nothing when it is kept.
    std::optional<FloorChange> actionLeftOut(std::uint16_t action, std::uint16_t value, const Unit& u) {
        if (!KnowsTriggerAction(target_, action))
            return action == fd::kActionFlyby      ? FloorChange::FlybyActions
                   : action == fd::kActionCutscene ? FloorChange::CutsceneActions
                                                   : FloorChange::OtherActions;
        // A camera or flyby sequence the level lacks: TestTriggers indexes camera.fixed[value]
        // and SpotCam by it unchecked (TOMB4; TRX Room_TestTriggers likewise for cameras).
        const bool camera = action == fd::kActionCamera && level_.cameras && value >= *level_.cameras;
        const bool flyby = action == fd::kActionFlyby && level_.flybySequences &&
                           (value >= level_.flybySequences->size() || !(*level_.flybySequences)[value]);
        if (camera || flyby) {
            note(FloorChange::ViewActionsLeftOut, sectors_[u.firstSector],
                 (camera ? "camera " : "flyby sequence ") + std::to_string(value));
            return FloorChange::ViewActionsLeftOut;
        }
        return std::nullopt;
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
            // A left-out camera or flyby takes its second word along; where that word begins
            // another sector's entry, it stays there for that entry.
            if (const auto why = actionLeftOut(action, words_[at] & fd::kValueMask, u)) {
                if (*why != FloorChange::ViewActionsLeftOut) tally(*why, u);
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

    // Each unit's tail, from the last unit back (a unit's next lies after it); then the copies
    // sectors read on their own (see discover), which go on as the unit does.
    std::vector<Tail> tails() const {
        std::vector<Tail> t(units_.size());
        for (std::size_t p = words_.size(); p-- > 0;) {
            const std::uint32_t u = unitAt_[p];
            if (u != kNone && u != kUnreadable) t[u] = tailOf(u, t);
        }
        for (std::uint32_t u = 0; u < units_.size(); ++u)
            if (unitAt_[units_[u].pos] != u) t[u] = tailOf(u, t);
        return t;
    }

    Tail tailOf(std::uint32_t u, const std::vector<Tail>& t) const {
        const Unit& unit = units_[u];
        Tail here = unit.next != kNone ? t[unit.next] : Tail{};
        here.keptAfter = here.firstKept != kNone;
        if (unit.cutAfter) here.cutAt = unit.pos + unit.len;
        here.floorClicks += unit.floorClicks;
        here.ceilingClicks += unit.ceilingClicks;
        here.flags |= unit.flags;
        if (!unit.out.empty()) here.firstKept = u;
        return here;
    }

    // The new words in the source's order: units that overlap none before them in place, each
    // followed by the rest of its entry as before; words no such unit holds copied as they are.
    // An entry that starts inside another unit keeps those words where they still read as its
    // rewritten entry, and is given words of its own at the end where they do not.
    void layOut() {
        const std::vector<Tail> tail = tails();
        for (std::size_t u = 0; u < units_.size(); ++u) {
            if (units_[u].out.empty()) continue;
            std::uint16_t& head = units_[u].out[0];
            head = tail[u].keptAfter ? static_cast<std::uint16_t>(head & ~fd::kEndBit)
                                     : static_cast<std::uint16_t>(head | fd::kEndBit);
        }

        std::vector<std::uint32_t> newPos(units_.size(), kNone);  // units in place
        std::vector<std::uint32_t> moved(words_.size(), kNone);   // a source word's place, where it went unchanged
        std::vector<std::uint16_t> out;
        out.reserve(words_.size());
        for (std::uint32_t p = 0; p < words_.size();) {
            const std::uint32_t u = unitAt_[p];
            if (u == kNone || u == kUnreadable) {
                moved[p] = static_cast<std::uint32_t>(out.size());
                out.push_back(words_[p++]);
                continue;
            }
            const Unit& unit = units_[u];
            newPos[u] = static_cast<std::uint32_t>(out.size());
            if (unit.out.size() == unit.len)
                for (std::uint32_t k = 0; k < unit.len; ++k) moved[unit.pos + k] = newPos[u] + k;
            out.insert(out.end(), unit.out.begin(), unit.out.end());
            p += unit.len;
        }

        std::vector<std::uint32_t> entries(units_.size(), kNone);  // where entries starting inside a unit read
        for (std::size_t k = 0; k < sectors_.size(); ++k) {
            if (sectors_[k].sector.FloorDataIndex == 0) continue;
            const std::uint32_t start = startUnit_[k];
            const Tail t = start == kUnreadable ? Tail{kNone, false, sectors_[k].sector.FloorDataIndex} : tail[start];
            if (t.cutAt != kNone) note(FloorChange::EntriesCut, sectors_[k], "word " + std::to_string(t.cutAt));
            std::uint32_t index = 0;
            if (t.firstKept != kNone) {
                const std::uint32_t f = t.firstKept;
                index = newPos[f] != kNone ? newPos[f] : ownEntry(out, moved, newPos, entries, f);
            }
            if (index > 0xFFFF)
                throw LevelError(ErrorKind::Overflow,
                                 "the rewritten floor data entry of " + SectorPlace(sectors_[k]) + " starts at word " +
                                     std::to_string(index) + ", past what a sector's 16-bit index can address",
                                 {"new level", "floor data"});
            RoomSector& s = result_.sectors[k];
            s.FloorDataIndex = static_cast<std::uint16_t>(index);
            moveHeight(s.Floor, t.floorClicks, sectors_[k]);
            moveHeight(s.Ceiling, t.ceilingClicks, sectors_[k]);
            if (t.flags & kSloped) tally(FloorChange::SplitsSloped, sectors_[k]);
            if (t.flags & kOpened) tally(FloorChange::TrianglesOpened, sectors_[k]);
        }
        result_.words = std::move(out);
    }

    // Whether `out` holds, from `at`, the rewritten entry from unit `u` to its end. A unit laid
    // out in place there holds it, its entry laid out after it.
    bool sameWords(const std::vector<std::uint16_t>& out, const std::vector<std::uint32_t>& newPos, std::size_t at,
                   std::uint32_t u) const {
        for (; u != kNone; u = units_[u].next) {
            if (newPos[u] == at) return true;
            const std::vector<std::uint16_t>& w = units_[u].out;
            if (out.size() - std::min(out.size(), at) < w.size() || !std::equal(w.begin(), w.end(), out.begin() + at))
                return false;
            at += w.size();
        }
        return true;
    }

    // Where the entry from unit `u` (a unit overlapping one laid out before it) reads whole: the
    // words it began with, where they went unchanged and still read as it does, or words of its
    // own appended once for every entry starting there.
    std::uint32_t ownEntry(std::vector<std::uint16_t>& out, const std::vector<std::uint32_t>& moved,
                           const std::vector<std::uint32_t>& newPos, std::vector<std::uint32_t>& entries,
                           std::uint32_t u) const {
        if (entries[u] != kNone) return entries[u];
        const std::uint32_t was = moved[units_[u].pos];
        if (was != kNone && sameWords(out, newPos, was, u)) return entries[u] = was;
        entries[u] = static_cast<std::uint32_t>(out.size());
        for (std::uint32_t v = u; v != kNone; v = units_[v].next)
            out.insert(out.end(), units_[v].out.begin(), units_[v].out.end());
        return entries[u];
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
    const FloorDataLevel& level_;
    std::vector<std::uint32_t> unitAt_;     // per word: the unit that starts there, or kUnreadable
    std::vector<std::uint32_t> startUnit_;  // per sector: the unit its entry starts with
    std::vector<Unit> units_;
    std::unordered_map<std::uint32_t, SlopeFit> fits_;  // by function word and corner word
    FloorDataRewrite result_;
};

}  // namespace

FloorDataRewrite RewriteFloorData(LevelVersion target, std::span<const std::uint16_t> words,
                                  std::span<const PlacedSector> sectors, const FloorDataLevel& level) {
    return Rewriter(target, words, sectors, level).run();
}

}  // namespace vosk
