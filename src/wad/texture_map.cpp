#include "wad/texture_map.h"

#include <algorithm>

#include "formats/record_sizes.h"
#include "support/byte_reader.h"
#include "support/colour.h"

namespace vosk {

namespace {

std::uint32_t CheckedMapBytes(std::uint64_t bytes) {
    if (bytes > UINT32_MAX) {
        throw LevelError(ErrorKind::Overflow,
                         "a texture map of " + std::to_string(bytes) + " bytes does not fit its 32-bit size field",
                         {"level", "texture pages", ErrorPlace::kNoOffset});
    }
    return static_cast<std::uint32_t>(bytes);
}

}  // namespace

std::vector<std::uint8_t> RebuildTextureMap(const LoadedLevel& level, Reporter& report) {
    report.SetProgress(0);
    report.WriteLog("Rebuilding texture map");
    std::vector<std::uint8_t> map;
    if (sizes::IsTr4Family(level.version)) {
        const std::size_t pixels = level.pages32.size() / 4;
        map.resize(CheckedMapBytes(std::uint64_t{pixels} * 3));
        const std::uint8_t* src = level.pages32.data();
        std::uint8_t* dst = map.data();
        for (std::size_t i = 0; i < pixels; ++i, src += 4, dst += 3) {
            // Stored blue, green, red, fourth byte.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
        report.SetProgress(50);
    } else {
        map.resize(CheckedMapBytes(std::uint64_t{level.pageCount} * kMapBytesPerPage));
        // TR1 and Unfinished Business keep no 16-bit pages; their map stays zero.
        const std::size_t pixels = std::min<std::size_t>(level.pages16.size() / 2, map.size() / 3);
        for (std::size_t i = 0; i < pixels; ++i) {
            std::uint32_t c = Color16To32(LoadU16(level.pages16.data() + 2 * i));
            map[3 * i] = static_cast<std::uint8_t>(((c >> 8) & 0xFF) * 8);
            map[3 * i + 1] = static_cast<std::uint8_t>(((c >> 16) & 0xFF) * 8);
            map[3 * i + 2] = static_cast<std::uint8_t>(((c >> 24) & 0xFF) * 8);
        }
    }
    report.SetProgress(100);
    report.SetProgress(0);
    return map;
}

}  // namespace vosk
