// write_settings FILE TRLE_FOLDER NAME SOURCE BASE NEW [NAME SOURCE BASE NEW ...]: a level
// compiler settings file listing those levels in that order, as the window would save it, for
// the tests that run `convert N`.
#include <cstdio>

#include "app/convert/gui/settings_file.h"
#include "support/errors.h"

int main(int argc, char** argv) {
    if (argc < 7 || (argc - 3) % 4 != 0) {
        std::fputs("usage: write_settings FILE TRLE_FOLDER NAME SOURCE BASE NEW [NAME SOURCE BASE NEW ...]\n", stderr);
        return 2;
    }
    using namespace vosk::gui;
    Settings settings;
    for (int i = 3; i + 3 < argc; i += 4) {
        LevelEntry entry;
        SetFixedText(entry.Name, argv[i]);
        SetFixedText(entry.SourcePath, argv[i + 1]);
        SetFixedText(entry.BasePath, argv[i + 2]);
        SetFixedText(entry.NewPath, argv[i + 3]);
        entry.OptimizeTextures = kFlagClear;  // no texture optimiser here
        settings.Levels.push_back(entry);
    }
    SetFixedText(settings.TrleFolder, argv[2]);
    try {
        WriteSettingsFile(argv[1], settings);
    } catch (const vosk::LevelError& e) {
        std::fprintf(stderr, "write_settings: %s\n", e.what());
        return 1;
    }
    return 0;
}
