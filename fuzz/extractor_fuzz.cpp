// The extractor on any bytes: load, prepare and write the object set into a scratch folder.
// The first byte picks the level's name (and so its version with the first word).

#include "fuzz/fuzz_common.h"
#include "support/log.h"
#include "wad/extraction.h"

namespace {

const std::filesystem::path& DataFolder() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = vosk::fuzz::ScratchFolder() / "data";
        vosk::fuzz::WriteExtractorData(d);
        std::filesystem::create_directories(vosk::fuzz::ScratchFolder() / "sets");
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::filesystem::path& dataDir = DataFolder();
    const std::filesystem::path level = vosk::fuzz::ScratchFolder() / vosk::fuzz::LevelName(data[0]);
    vosk::fuzz::WriteFile(level, {data + 1, size - 1});
    vosk::Log quiet;
    vosk::Extraction x(dataDir, vosk::fuzz::ScratchFolder(), quiet);
    if (x.Open(level.string()) && x.Prepare()) x.Save((vosk::fuzz::ScratchFolder() / "sets" / "set.wad").string());
    return 0;
}
