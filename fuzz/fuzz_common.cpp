#include "fuzz/fuzz_common.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "support/byte_writer.h"
#include "wad/object_names.h"
#include "wad/wad_writer.h"

namespace vosk::fuzz {

namespace {

void RemoveScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

std::filesystem::path MakeScratch() {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vosk_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = MakeScratch();
        std::atexit(RemoveScratch);
        return d;
    }();
    return dir;
}

std::string LevelName(std::uint8_t pick) {
    static const char* const kNames[kLevelNames] = {"level.phd", "level.tub", "level.tr2",
                                                    "level3.tr2", "level.tr4", "level.trc"};
    return kNames[pick % kLevelNames];
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

void WriteExtractorData(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    ByteWriter names;
    for (std::uint32_t count : {8u, 4u}) {  // moveable names, then static names
        names.u32(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string name = "OBJECT" + std::to_string(i);
            name.resize(kObjectNameBytes, ' ');
            names.text(name);
        }
    }
    WriteFile(folder / kObjectNamesFile, names.data());
    for (const char* t : {kSfxTemplate, kSwdTemplate, kSamTemplate}) WriteFile(folder / t, std::vector<std::uint8_t>{1, 2, 3});
}

}  // namespace vosk::fuzz
