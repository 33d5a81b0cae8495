#include "wad/animation_ranges.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "formats/record_sizes.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"

namespace vosk {

namespace {

constexpr std::size_t kRecordBytes = sizes::Animation(LevelVersion::Tr4);
// Fields of a 40-byte animation record, a state change and a dispatch.
constexpr std::size_t kNextAnimation = 28, kStateChangeCount = 32, kFirstStateChange = 34;
constexpr std::size_t kDispatchCount = 2, kFirstDispatch = 4;
constexpr std::size_t kDispatchNextAnimation = 4;

bool Animated(const MoveableRecord& m) { return m.animation != kNoAnimations; }

// The largest table a 16-bit index reaches; animations stop one short, 65535 meaning none.
void CheckTableSize(std::size_t size, std::size_t limit, const char* table) {
    if (size > limit) {
        throw LevelError(ErrorKind::Overflow,
                         std::string(table) + ": " + std::to_string(size) +
                             " records, laid out by moveable, are more than a 16-bit index reaches",
                         {"object set", table, ErrorPlace::kNoOffset});
    }
}

// `user` takes records `first` to `first + n - 1` (n > 0) of `table`, which holds `count`: they
// must be there, and their copies, placed from `at`, must stay in reach of a 16-bit index.
void CheckRun(const std::string& user, const char* uses, std::uint32_t first, std::uint32_t n, std::uint32_t count,
              const char* table, std::uint32_t at) {
    if (first + n > count) {
        throw LevelError(ErrorKind::IndexOutOfRange,
                         user + " uses " + uses + " " + std::to_string(first) + " to " + std::to_string(first + n - 1) +
                             " of " + std::to_string(count),
                         {"level", table, ErrorPlace::kNoOffset});
    }
    CheckTableSize(at + n - 1, 0xFFFF, table);
}

// Lays the records out again, one run per animated moveable.
class Layout {
public:
    Layout(const LoadedLevel& level, const std::vector<std::uint8_t>& records, std::vector<MoveableRecord>& moveables)
        : level_(level), old_(records), count_(static_cast<std::uint32_t>(records.size() / kRecordBytes)),
          moveables_(moveables) {}

    SetAnimationTables Run() {
        // Each animated moveable's run as the level gives it; what no run holds goes first,
        // where no reader counts it to a moveable.
        std::vector<bool> owned(count_, false);
        std::vector<int> runOf(moveables_.size(), -1);
        const LevelAnimationRanges levelRanges(level_.moveables, count_);
        std::uint64_t total = 0;  // records of the layout, known before any is placed
        for (std::size_t i = 0; i < moveables_.size(); ++i) {
            if (!Animated(moveables_[i]) || moveables_[i].animation >= count_) continue;
            runOf[i] = static_cast<int>(runs_.size());
            runs_.push_back(levelRanges.Of(moveables_[i].animation));
            total += runs_.back().end - runs_.back().first;
            // Runs of different starts do not overlap: a shared run is marked once.
            if (!owned[runs_.back().first]) {
                std::fill(owned.begin() + runs_.back().first, owned.begin() + runs_.back().end, true);
            }
        }
        total += static_cast<std::uint64_t>(std::count(owned.begin(), owned.end(), false));
        CheckTableSize(total, kNoAnimations, "animations");
        for (std::uint32_t a = 0; a < count_; ++a) {
            if (!owned[a]) placed_.push_back({a, -1});
        }
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            bases_.push_back(static_cast<std::uint32_t>(placed_.size()));
            for (std::uint32_t a = runs_[r].first; a < runs_[r].end; ++a) placed_.push_back({a, static_cast<int>(r)});
        }
        canonical_.assign(count_, 0);
        for (std::size_t n = placed_.size(); n-- > 0;) canonical_[placed_[n].old] = static_cast<std::uint32_t>(n);

        SetAnimationTables out;
        out.records.resize(placed_.size() * kRecordBytes);
        for (std::size_t n = 0; n < placed_.size(); ++n) {
            std::uint8_t* rec = &out.records[n * kRecordBytes];
            std::copy_n(&old_[std::size_t{placed_[n].old} * kRecordBytes], kRecordBytes, rec);
            const int run = placed_[n].run;
            StoreU16(rec + kNextAnimation, Remap(run, LoadU16(rec + kNextAnimation)));
            StoreU16(rec + kFirstStateChange, StateChanges(run, placed_[n].old, rec, out));
        }
        for (std::size_t i = 0; i < moveables_.size(); ++i) {
            if (runOf[i] >= 0) {
                moveables_[i].animation = static_cast<std::uint16_t>(bases_[static_cast<std::size_t>(runOf[i])]);
            } else {
                moveables_[i].animation = kNoAnimations;
            }
        }
        out.stateChanges.count = static_cast<std::uint32_t>(out.stateChanges.bytes.size() / sizes::kStateChange);
        out.animDispatches.count = static_cast<std::uint32_t>(out.animDispatches.bytes.size() / sizes::kAnimDispatch);
        out.moveables = std::move(moveables_);
        for (const Placed& p : placed_) out.origins.push_back(p.old);
        out.copies = placed_.size() - count_;
        out.laidOut = true;
        return out;
    }

private:
    struct Placed {
        std::uint32_t old = 0;
        int run = -1;  // -1: owned by no moveable of the set
    };

    // Where the animation the level numbers `a` lies, seen from a record of `run`: in the run
    // itself when the level's run holds it, else at its first place.
    std::uint16_t Remap(int run, std::uint16_t a) const {
        if (a >= count_) return a;  // no animation of the level: left for the check to name
        if (run >= 0) {
            const AnimationRange& r = runs_[static_cast<std::size_t>(run)];
            const std::uint32_t base = bases_[static_cast<std::size_t>(run)];
            if (r.first <= a && a < r.end) return static_cast<std::uint16_t>(base + a - r.first);
        }
        return static_cast<std::uint16_t>(canonical_[a]);
    }

    // The record's state changes (and their dispatches) copied for `run`, shared by every
    // record of the run that used the same ones. Gives the first one's new index.
    std::uint16_t StateChanges(int run, std::uint32_t animation, const std::uint8_t* rec, SetAnimationTables& out) {
        const std::uint32_t first = LoadU16(rec + kFirstStateChange), n = LoadU16(rec + kStateChangeCount);
        const std::uint32_t at = static_cast<std::uint32_t>(out.stateChanges.bytes.size() / sizes::kStateChange);
        if (n == 0) return static_cast<std::uint16_t>(std::min<std::uint32_t>(at, 0xFFFF));
        const auto key = std::make_tuple(run, first, n);
        if (auto it = done_.find(key); it != done_.end()) return it->second;
        CheckRun("animation " + std::to_string(animation), "state changes", first, n, level_.stateChanges.count,
                 "state changes", at);
        for (std::uint32_t s = first; s < first + n; ++s) {
            const std::uint8_t* in = &level_.stateChanges.bytes[std::size_t{s} * sizes::kStateChange];
            std::uint8_t change[sizes::kStateChange];
            std::copy_n(in, sizes::kStateChange, change);
            StoreU16(change + kFirstDispatch, Dispatches(run, s, in, out));
            out.stateChanges.bytes.insert(out.stateChanges.bytes.end(), change, change + sizes::kStateChange);
        }
        done_[key] = static_cast<std::uint16_t>(at);
        return static_cast<std::uint16_t>(at);
    }

    std::uint16_t Dispatches(int run, std::uint32_t change, const std::uint8_t* in, SetAnimationTables& out) {
        const std::uint32_t first = LoadU16(in + kFirstDispatch), n = LoadU16(in + kDispatchCount);
        const std::uint32_t at = static_cast<std::uint32_t>(out.animDispatches.bytes.size() / sizes::kAnimDispatch);
        if (n == 0) return static_cast<std::uint16_t>(std::min<std::uint32_t>(at, 0xFFFF));
        CheckRun("state change " + std::to_string(change), "dispatches", first, n, level_.animDispatches.count,
                 "animation dispatches", at);
        for (std::uint32_t d = first; d < first + n; ++d) {
            std::uint8_t dispatch[sizes::kAnimDispatch];
            std::copy_n(&level_.animDispatches.bytes[std::size_t{d} * sizes::kAnimDispatch], sizes::kAnimDispatch,
                        dispatch);
            StoreU16(dispatch + kDispatchNextAnimation, Remap(run, LoadU16(dispatch + kDispatchNextAnimation)));
            out.animDispatches.bytes.insert(out.animDispatches.bytes.end(), dispatch, dispatch + sizes::kAnimDispatch);
        }
        return static_cast<std::uint16_t>(at);
    }

    const LoadedLevel& level_;
    const std::vector<std::uint8_t>& old_;
    std::uint32_t count_;
    std::vector<MoveableRecord>& moveables_;
    std::vector<AnimationRange> runs_;
    std::vector<std::uint32_t> bases_;
    std::vector<Placed> placed_;
    std::vector<std::uint32_t> canonical_;
    std::map<std::tuple<int, std::uint32_t, std::uint32_t>, std::uint16_t> done_;
};

}  // namespace

LevelAnimationRanges::LevelAnimationRanges(std::span<const MoveableRecord> moveables, std::uint32_t count)
    : count_(count) {
    for (const auto& m : moveables) starts_.push_back(m.animation);
    std::sort(starts_.begin(), starts_.end());
    starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
}

AnimationRange LevelAnimationRanges::Of(std::uint32_t first) const {
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), first);
    return {first, next != starts_.end() && *next < count_ ? *next : count_};
}

std::uint32_t ReaderAnimationEnd(std::span<const MoveableRecord> moveables, std::size_t i, std::uint32_t count) {
    for (std::size_t j = i + 1; j < moveables.size(); ++j) {
        if (Animated(moveables[j])) return moveables[j].animation;
    }
    return count;
}

SetAnimationTables LayOutAnimations(const LoadedLevel& level, std::vector<std::uint8_t> records,
                                    std::vector<MoveableRecord> moveables, Reporter& report) {
    const auto count = static_cast<std::uint32_t>(records.size() / kRecordBytes);
    const LevelAnimationRanges levelRanges(level.moveables, count);
    bool readersAgree = true;
    for (std::size_t i = 0; i < moveables.size() && readersAgree; ++i) {
        const std::uint16_t a = moveables[i].animation;
        if (!Animated(moveables[i])) continue;
        // Past the last animation the level gives none: a reader must find an empty range
        // there, not one running back to a lower index or on past the last.
        readersAgree = ReaderAnimationEnd(moveables, i, count) == (a < count ? levelRanges.Of(a).end : a);
    }
    if (readersAgree) {
        std::vector<std::uint32_t> origins(count);
        for (std::uint32_t a = 0; a < count; ++a) origins[a] = a;
        return {std::move(records), level.stateChanges, level.animDispatches, std::move(moveables),
                std::move(origins), 0, false};
    }
    SetAnimationTables out = Layout(level, records, moveables).Run();
    report.WriteLog("Animations laid out again so that each moveable keeps its own: " + std::to_string(out.copies) +
                    " copies made");
    return out;
}

}  // namespace vosk
