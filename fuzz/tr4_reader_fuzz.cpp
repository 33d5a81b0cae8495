// The TR4 inspection reader, its geometry work file in the scratch folder. The input is the
// geometry stream, packed into a TR4 level by the target (changes to packed bytes would only
// fail the zlib check).

#include "rooms/tr4_reader.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_levels.h"
#include "support/errors.h"
#include "support/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path level = vosk::fuzz::ScratchFolder() / "level.tr4";
    static const vosk::fuzz::Tr4Parts around = vosk::fuzz::SmallTr4Parts(vosk::fuzz::kTr4Seed);
    vosk::fuzz::WriteFile(level, vosk::fuzz::PackTr4(around, {data, size}));
    vosk::Log quiet;
    try {
        vosk::ReadTr4Level(level.string(), vosk::fuzz::ScratchFolder(), quiet);
    } catch (const vosk::LevelError&) {
    }
    return 0;
}
