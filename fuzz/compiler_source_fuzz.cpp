// The compiler with a damaged source: the first byte picks the base level's version (a small
// generated level) and the options; the rest is the source's geometry stream, which the
// target packs into a TR4 level (changes to packed bytes would only fail the zlib check).

#include <array>
#include <vector>

#include "fuzz/compiler_fuzz.h"
#include "fuzz/fuzz_levels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk::fuzz;
    static const std::array<std::vector<std::uint8_t>, kTargetCount> bases = [] {
        std::array<std::vector<std::uint8_t>, kTargetCount> b;
        for (int i = 0; i < kTargetCount; ++i) b[i] = SmallLevel(kTargets[i], 2);
        return b;
    }();
    static const Tr4Parts around = SmallTr4Parts(kTr4Seed);
    if (size < 1) return 0;
    const int target = data[0] % kTargetCount;
    RunConversion(PackTr4(around, {data + 1, size - 1}), bases[target], kBaseNames[target],
                  static_cast<std::uint8_t>(data[0] / kTargetCount));
    return 0;
}
