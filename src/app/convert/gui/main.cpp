// convert: the level compiler's window. With one argument, the number of a listed level, it
// converts that level and ends with status 0 only when the conversion was done; with "--all"
// it builds every listed level and ends with status 0 only when all of them were done.
#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

#include "app/convert/gui/convert_form.h"
#include "app/common/program_folder.h"
#include "app/common/qt_text.h"
#include "support/command_help.h"

namespace {

constexpr const char* kUsage =
    "usage: convert [N | --all]\n"
    "       convert --help | --version\n"
    "Without arguments opens the level compiler's window. N builds listed level N (counting from 0)\n"
    "and --all every listed level, in a window showing the log; the status is 0 only when every\n"
    "level built reached \"Conversion done\", 1 when one did not, 2 for a wrong argument.\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window opens ("--help" would otherwise read as level 0).
    if (auto status = vosk::AnswerHelpOrVersion(argc, argv, "convert", kUsage)) return *status;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("vosk"));
    QCoreApplication::setApplicationName(QStringLiteral("convert"));

    vosk::gui::ConvertFormSetup setup;
    setup.programFolder = vosk::gui::PathFromQt(QCoreApplication::applicationDirPath());
    setup.filesFolder = vosk::gui::ChooseFilesFolder(
        setup.programFolder,
        vosk::gui::PathFromQt(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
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
