#pragma once
// The level compiler's window, "VOSK Level Compiler BETA 4". Controls carry the object names
// the level compiler has always used (Text1, Check3, ll, Command1, ...) so that they can be
// found by name. The window only gathers choices and shows reports: the level list lives in
// Settings, conversions run in the core on a worker thread.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/convert/gui/build_all.h"
#include "app/convert/gui/convert_job.h"
#include "app/convert/room_compiler.h"
#include "app/convert/gui/settings_file.h"
#include "support/log.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProcess;
class QProgressBar;
class QPushButton;

namespace vosk {
class LogFileSink;
}

namespace vosk::gui {

class JobRunner;
class LogListSink;
class UserDialogs;

// Exit statuses of the command-line mode; scripts rely on them.
enum CommandLineStatus : int { kExitDone = 0, kExitConversionFailed = 1, kExitBadArguments = 2 };

struct ConvertFormSetup {
    // Where "vosk.log" and the work files go.
    std::filesystem::path filesFolder;
    // Where "settings.dat" is kept; the files folder when empty.
    std::filesystem::path settingsFolder;
    // The program's own folder, where the texture optimiser is kept; the files folder when empty.
    std::filesystem::path programFolder;
    // The running program, which the batch file calls; "convert.exe" when empty.
    std::filesystem::path programFile;
    // Not owned; the desktop's dialogs when null.
    UserDialogs* dialogs = nullptr;
    // The program's arguments without the program name; one index, or "--all", starts the
    // command-line mode.
    QStringList arguments;
    // Ends the program with a status; QCoreApplication::exit when empty.
    std::function<void(int)> exitProgram;
    // How to start the room compiler for a room file; tom2pc.exe (through wine) when empty.
    std::function<std::optional<ExternalCommand>(const std::filesystem::path& trleFolder,
                                                 const std::string& roomFile)>
        roomCompiler;
};

class ConvertForm : public QWidget {
    Q_OBJECT
public:
    explicit ConvertForm(ConvertFormSetup setup, QWidget* parent = nullptr);
    ~ConvertForm() override;

    // The window's load: log file, show, settings, command-line mode, first selection.
    void start();

    const Settings& settings() const { return settings_; }
    bool busy() const;
    int selectedLevel() const;
    bool commandLineMode() const { return commandLine_; }

signals:
    // A build, an extraction or the room compiler step ended; result is a JobResult.
    void jobFinished(int result);
    // "Build all" ended, after its summary; true when every level reached "Conversion done".
    void allBuilt(bool allDone);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // convert_form_layout.cpp
    void buildControls();
    void connectControls();

    // convert_form.cpp
    void LoadSettings();
    void SaveSettings();
    void addLevel();
    void levelSelected(int row);
    void storeText(int box, const QString& text);
    void uvRangeChanged(const QString& text);
    void browse(QLineEdit* box, const QString& title, const QString& filter);
    void buildBat();
    void showWorkListCount();
    void setFramesEnabled(bool on);
    void CenterForm();
    void writeLog(const std::string& message);
    std::filesystem::path settingsFile() const;
    std::string trleFolder() const;
    LevelEntry* selectedEntry();

    // convert_build.cpp
    void buildLevel();
    void startSelectedBuild();
    void warnMissingOptimiser();
    void extractWad();
    bool RunCommandLine();
    void startConversion(const std::string& source, bool fromCommandLine);
    void startRoomCompiler(const std::string& roomFile, bool fromCommandLine);
    void failCompile(const LevelError& error, bool fromCommandLine);
    void jobEnded(int result);
    void buildEnded(int result);

    // show_level.cpp: the picture of the level the last build wrote.
    void showLevel();

    // convert_build_all.cpp
    void buildAll(bool fromCommandLine);
    void buildNextListed();
    void finishBuildAll();
    void setRunning(bool running);
    void endCommandLine(int status);
    void failCommandLine(const QString& text);
    BuildRequest snapshot(const std::string& source) const;

    ConvertFormSetup setup_;
    std::unique_ptr<UserDialogs> ownDialogs_;
    UserDialogs* dialogs_;
    Settings settings_;
    bool commandLine_ = false;
    bool settingsLoaded_ = false;
    bool fromCommandLineJob_ = false;
    std::string pendingNewLevel_;
    std::filesystem::path builtLevel_;  // the new level of the last build that was done
    QSize fixedSize_;

    // A "Build all" under way: how the levels built so far ended.
    struct BuildAllRun {
        std::vector<LevelBuildOutcome> outcomes;
        bool fromCommandLine = false;
    };
    std::optional<BuildAllRun> buildAll_;
    WarningCounter warnings_;

    Log log_;
    std::unique_ptr<LogFileSink> logFile_;
    std::unique_ptr<LogListSink> logList_;
    JobRunner* runner_ = nullptr;
    QProcess* roomCompiler_ = nullptr;

    // Controls, named as the window names them.
    QListWidget* l = nullptr;
    QWidget* Picture1 = nullptr;
    QProgressBar* p = nullptr;
    QLabel* Label8 = nullptr;
    QListWidget* ll = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command10 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QLineEdit* Text4 = nullptr;
    QCheckBox* Check5 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* Command13 = nullptr;
    QPushButton* Command11 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* BuildAll = nullptr;  // "Build &all", under the progress bar
    QPushButton* ShowLevel = nullptr;  // "Show le&vel", beside "Build all"
    QPushButton* Command12 = nullptr;
    QPushButton* Command7 = nullptr;
    QListWidget* l2 = nullptr;
    QListWidget* l3 = nullptr;
    QListWidget* l4 = nullptr;
};

// Twips (1/1440 inch) to pixels at the desktop's usual 96 dots per inch.
constexpr int Twips(int t) { return (t + 7) / 15; }

}  // namespace vosk::gui
