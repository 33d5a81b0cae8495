#pragma once
// A small deterministic generator (splitmix64). The standard distributions are avoided on
// purpose: their results differ between library versions, and generated levels must not.

#include <cstdint>

namespace vosk::gen {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [lo, hi] (inclusive); hi < lo gives lo.
    std::int64_t range(std::int64_t lo, std::int64_t hi) {
        if (hi <= lo) return lo;
        const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<std::int64_t>(next() % span);
    }
    int irange(int lo, int hi) { return static_cast<int>(range(lo, hi)); }

    // True with the given chance in percent.
    bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }

    // A sub-generator for one part of the level, so that changing one part's size does not
    // shift the numbers of every part after it.
    Rng fork(std::uint64_t salt) { return Rng(next() ^ (salt * 0xD1B54A32D192ED03ull)); }

private:
    std::uint64_t state_;
};

}  // namespace vosk::gen
