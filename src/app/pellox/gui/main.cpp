// pellox: the extractor's windows. `pellox LEVEL` opens that level at start, as dropping it
// on the window does. The object names and the template sound files are read from beside the
// program, or from the share folder of an installed program; the loader's work file goes beside
// a portable program whose folder can be written, otherwise into the user's state folder.
#include <QApplication>
#include <string>

#include "app/common/data_folder.h"
#include "app/common/qt_text.h"
#include "app/pellox/gui/pellox_windows.h"
#include "support/command_help.h"
#include "support/user_folders.h"

namespace {

std::string UsageText(const std::string& name) {
    return "usage: " + name + " [LEVEL]\n"
           "       " + name + " --help | --version\n"
           "Opens the extractor's windows; with LEVEL (any version: .phd, .tub, .tr2, .tr4, .trc) that\n"
           "level is loaded at start.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window opens ("--help" would otherwise be taken for a level).
    const std::string name = vosk::CommandName(argc > 0 ? argv[0] : nullptr, "pellox");
    if (auto status = vosk::AnswerHelpOrVersion(argc, argv, name, UsageText(name))) return *status;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("vosk"));
    QCoreApplication::setApplicationName(QStringLiteral("pellox"));

    const std::filesystem::path programFolder = vosk::gui::PathFromQt(QCoreApplication::applicationDirPath());
    vosk::gui::PelloxSetup setup;
    setup.dataFolder = vosk::DataFolder(programFolder);
    setup.workFolder = vosk::WorkFilesFolder(vosk::PortableFolder(programFolder));

    vosk::gui::PelloxLogWindow logWindow;
    logWindow.start(std::move(setup));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) logWindow.mainWindow()->openLevel(arguments[1]);
    return QApplication::exec();
}
