// The TR4 inspection reader on any bytes, its geometry work file in the scratch folder.

#include "formats/tr4_reader.h"
#include "fuzz/fuzz_common.h"
#include "support/errors.h"
#include "support/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path level = vosk::fuzz::ScratchFolder() / "level.tr4";
    vosk::fuzz::WriteFile(level, {data, size});
    vosk::Log quiet;
    try {
        vosk::ReadTr4Level(level.string(), vosk::fuzz::ScratchFolder(), quiet);
    } catch (const vosk::LevelError&) {
    }
    return 0;
}
