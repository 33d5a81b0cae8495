// convert: the level compiler's window. With one argument, the number of a listed level, it
// converts that level and ends with status 0 only when the conversion was done; with "--all"
// it builds every listed level and ends with status 0 only when all of them were done.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/common/data_folder.h"
#include "app/convert/gui/convert_form.h"
#include "app/common/qt_text.h"
#include "support/command_help.h"
#include "support/user_folders.h"

namespace {

std::string UsageText(const std::string& name) {
    return "usage: " + name + " [N | --all]\n"
           "       " + name + " --help | --version\n"
           "Without arguments opens the level compiler's window. N builds listed level N (counting from 0)\n"
           "and --all every listed level, in a window showing the log; the status is 0 only when every\n"
           "level built reached \"Conversion done\", 1 when one did not, 2 for a wrong argument.\n"
           "The level list (settings.dat) is kept beside the program when its folder is writable,\n"
           "otherwise in " + vosk::kConfigFolderHelp + "; vosk.log and the work files beside\n"
           "the program or in " + vosk::kStateFolderHelp + ".\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window opens ("--help" would otherwise read as level 0).
    const std::string name = vosk::CommandName(argc > 0 ? argv[0] : nullptr, "convert");
    if (auto status = vosk::AnswerHelpOrVersion(argc, argv, name, UsageText(name))) return *status;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("vosk"));
    QCoreApplication::setApplicationName(QStringLiteral("convert"));

    vosk::gui::ConvertFormSetup setup;
    setup.programFolder = vosk::gui::PathFromQt(QCoreApplication::applicationDirPath());
    setup.programFile = vosk::gui::PathFromQt(QCoreApplication::applicationFilePath());
    const std::filesystem::path portable = vosk::PortableFolder(setup.programFolder);
    setup.filesFolder = vosk::WorkFilesFolder(portable);
    setup.settingsFolder = vosk::SettingsFolder(portable);
    setup.arguments = QCoreApplication::arguments().mid(1);

    vosk::gui::ConvertForm form(std::move(setup));
    form.start();
    const int status = QApplication::exec();
    if (form.commandLineMode()) {
        // This mode ends at once, without the window's unload: the log file gets no end line,
        // and the system closes what is still open.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
