// The compiler with a damaged base of each version: the first byte picks the base's name (and
// so, with its first word, its version) and the options; the rest is the base. The source is a
// small generated TR4 level.

#include <vector>

#include "fuzz/compiler_fuzz.h"
#include "fuzz/fuzz_levels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk::fuzz;
    static const std::vector<std::uint8_t> source = SmallLevel(vosk::LevelVersion::Tr4, 1);
    if (size < 1) return 0;
    const int target = data[0] % kTargetCount;
    RunConversion(source, {data + 1, size - 1}, kBaseNames[target], static_cast<std::uint8_t>(data[0] / kTargetCount));
    return 0;
}
