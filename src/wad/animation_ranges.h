#pragma once
// Which animations belong to which moveable. A level gives a moveable the animations from its
// index up to the next greater index any moveable starts at; the format's readers give it the
// animations from its index up to the next animated moveable's index (a moveable whose index
// is 65535 has none and is passed over), so a moveable whose next neighbour starts earlier or
// at the same index gets none, or a neighbour's. Where the two rules disagree the set's
// records are laid out again, one run per moveable.

#include <cstdint>
#include <span>
#include <vector>

#include "support/log.h"
#include "wad/level_tables.h"

namespace vosk {

inline constexpr std::uint16_t kNoAnimations = 0xFFFF;

// Animations [first, end).
struct AnimationRange {
    std::uint32_t first = 0, end = 0;
    friend bool operator==(const AnimationRange&, const AnimationRange&) = default;
};

// The level's animations of a moveable whose index is `first` (< count): up to the next
// greater index any of `moveables` starts at, or `count`. The indices are sorted once, so each
// range is a search, not a pass over every moveable.
class LevelAnimationRanges {
public:
    LevelAnimationRanges(std::span<const MoveableRecord> moveables, std::uint32_t count);
    AnimationRange Of(std::uint32_t first) const;

private:
    std::uint32_t count_;
    std::vector<std::uint32_t> starts_;  // sorted, each once
};

// Where a reader ends moveables[i]'s animations: the index of the next moveable after it whose
// index is not 65535, or `count`. Below moveables[i].animation when the ranges run backwards.
std::uint32_t ReaderAnimationEnd(std::span<const MoveableRecord> moveables, std::size_t i, std::uint32_t count);

// The animation tables of the set.
struct SetAnimationTables {
    std::vector<std::uint8_t> records;  // 40-byte records
    RawRecords stateChanges;            // 6-byte records
    RawRecords animDispatches;          // 8-byte records
    std::vector<MoveableRecord> moveables;
    std::vector<std::uint32_t> origins;  // the level's animation each record was made from
    std::size_t copies = 0;  // records beyond the level's, when laid out again
    bool laidOut = false;
};

// The set's animations for `moveables` (the level's, those left out removed), given the level's
// records widened to 40 bytes. When readers would already give every moveable the animations
// the level gives it, the level's tables are kept as they are. Otherwise the records are laid
// out again: first those no moveable of the set owns, then each animated moveable's run in
// moveable order (a run two moveables share is copied), every record with its own copies of
// its state changes and dispatches, and every next animation (in the record and in its
// dispatches) pointing at the same animation as before, inside the moveable's own run where
// the level's did. A moveable whose index lies past the level's animations has none (65535).
// The commands are shared as they are. Logs the number of copies; LevelError when a record's
// state changes or dispatches lie outside their tables, or a table outgrows its 16-bit index.
SetAnimationTables LayOutAnimations(const LoadedLevel& level, std::vector<std::uint8_t> records,
                                    std::vector<MoveableRecord> moveables, Reporter& report);

}  // namespace vosk
