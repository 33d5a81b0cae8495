// write_settings FILE TRLE_FOLDER NAME SOURCE BASE NEW: a level compiler settings file with one
// listed level, as the window would save it, for the install tests that run `convert N`.
#include <cstdio>

#include "app/convert/gui/settings_file.h"
#include "support/errors.h"

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fputs("usage: write_settings FILE TRLE_FOLDER NAME SOURCE BASE NEW\n", stderr);
        return 2;
    }
    using namespace vosk::gui;
    LevelEntry entry;
    SetFixedText(entry.Name, argv[3]);
    SetFixedText(entry.SourcePath, argv[4]);
    SetFixedText(entry.BasePath, argv[5]);
    SetFixedText(entry.NewPath, argv[6]);
    entry.OptimizeTextures = kFlagClear;  // no texture optimiser here
    Settings settings;
    settings.Levels.push_back(entry);
    SetFixedText(settings.TrleFolder, argv[2]);
    try {
        WriteSettingsFile(argv[1], settings);
    } catch (const vosk::LevelError& e) {
        std::fprintf(stderr, "write_settings: %s\n", e.what());
        return 1;
    }
    return 0;
}
