#include "fuzz/compiler_fuzz.h"

#include "compiler/convert_level.h"
#include "fuzz/fuzz_common.h"
#include "support/log.h"

namespace vosk::fuzz {

void RunConversion(std::span<const std::uint8_t> source, std::span<const std::uint8_t> base,
                   const std::string& baseName, std::uint8_t bits) {
    const std::filesystem::path& dir = ScratchFolder();
    WriteFile(dir / "source.tr4", source);
    WriteFile(dir / baseName, base);
    ConvertOptions options;
    options.eraseItems = bits & 1;
    options.eraseStaticMeshes = bits & 2;
    options.cutScene = bits & 4;
    options.convertTr5Lights = bits & 8;
    options.workFolder = dir;  // the work files are overwritten by every run
    Log quiet;
    ConvertLevel(dir / "source.tr4", dir / baseName, dir / "new.lvl", options, quiet);
}

}  // namespace vosk::fuzz
