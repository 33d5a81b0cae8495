// The level compiler's window after "Build all": the log with each level's summary line, the
// level list, the selected level's paths and options.
#include <QPushButton>
#include <cstdio>
#include <filesystem>

#include "app/common/qt_text.h"
#include "app/convert/gui/convert_form.h"
#include "app/convert/gui/settings_file.h"
#include "pictures.h"
#include "silent_dialogs.h"
#include "wait_for_signal.h"

namespace vosk::gui {

namespace {
constexpr int kBuildTimeoutMs = 10 * 60 * 1000;
}

int ConvertWindowPicture(const QStringList& arguments) {
    const std::filesystem::path folder = PathFromQt(arguments[0]);
    const QString out = arguments[1];
    std::filesystem::create_directories(folder);

    // The list the picture shows, written as the window saves it; the editor folder is set, so
    // the first-start question is not asked.
    Settings settings;
    SetFixedText(settings.TrleFolder, folder.string());
    for (qsizetype i = 2; i + 3 < arguments.size(); i += 4) {
        LevelEntry entry;
        SetFixedText(entry.Name, arguments[i].toStdString());
        SetFixedText(entry.SourcePath, PathFromQt(arguments[i + 1]).string());
        SetFixedText(entry.BasePath, PathFromQt(arguments[i + 2]).string());
        SetFixedText(entry.NewPath, PathFromQt(arguments[i + 3]).string());
        settings.Levels.push_back(entry);
    }
    WriteSettingsFile(folder / kSettingsFileName, settings);

    SilentDialogs dialogs;
    ConvertFormSetup setup;
    setup.filesFolder = folder;
    setup.programFolder = folder;
    setup.dialogs = &dialogs;
    ConvertForm form(std::move(setup));
    form.start();

    auto* buildAll = form.findChild<QPushButton*>(QStringLiteral("BuildAll"));
    if (!buildAll) {
        std::fputs("window-pictures: the window has no \"Build all\" button\n", stderr);
        return 1;
    }
    const bool allDone = WaitForSignal(&form, &ConvertForm::allBuilt, kBuildTimeoutMs, [&] { buildAll->click(); });
    if (!allDone) {
        std::fputs("window-pictures: \"Build all\" did not build every level\n", stderr);
        return 1;
    }
    if (!form.grab().save(out)) {
        std::fprintf(stderr, "window-pictures: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}

}  // namespace vosk::gui
