// The level compiler's "settings.dat" reader on any bytes: a settings value or a LevelError;
// what decodes encodes back to the same bytes it was read from.

#include <cstdlib>
#include <cstring>

#include "app/convert/gui/settings_file.h"
#include "support/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto settings = vosk::gui::DecodeSettings({data, size});
        if (!settings) return 0;
        const std::vector<std::uint8_t> again = vosk::gui::EncodeSettings(*settings);
        if (again.size() > size || std::memcmp(again.data(), data, again.size()) != 0) std::abort();
    } catch (const vosk::LevelError&) {
    }
    return 0;
}
