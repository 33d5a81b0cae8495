// The object-set reader on any bytes, and the content check on what reads whole.

#include "fuzz/fuzz_common.h"
#include "support/log.h"
#include "wad/wad_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path wad = vosk::fuzz::ScratchFolder() / "set.wad";
    vosk::fuzz::WriteFile(wad, {data, size});
    vosk::Log quiet;
    if (auto contents = vosk::ReadWad(wad.string(), quiet)) vosk::CheckWadContents(*contents);
    return 0;
}
