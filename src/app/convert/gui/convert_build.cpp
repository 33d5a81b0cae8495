// "&Build level", "Extract &WAD" and the command-line mode: everything that starts a job.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

#include "app/convert/gui/command_line.h"
#include "app/convert/gui/convert_form.h"
#include "app/common/job_runner.h"
#include "app/common/qt_text.h"
#include "app/common/user_dialogs.h"
#include "compiler/texture_optimiser.h"
#include "support/console_text.h"
#include "support/file_names.h"

namespace vosk::gui {

namespace {

std::optional<ExternalCommand> DefaultRoomCompiler(const std::filesystem::path& trleFolder, const std::string& roomFile) {
    std::optional<std::filesystem::path> wine;
    QString found = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (!found.isEmpty()) wine = PathFromQt(found);
    return RoomCompilerCommand(trleFolder, roomFile, wine);
}

}  // namespace

BuildRequest ConvertForm::snapshot(const std::string& source) const {
    BuildRequest r;
    r.source = source;
    r.base = FromQt(Text2->text());
    r.newLevel = FromQt(Text3->text());
    r.eraseItems = Check1->isChecked();
    r.eraseStatics = Check2->isChecked();
    r.optimizeTextures = Check3->isChecked();
    r.cutscene = Check4->isChecked();
    r.convertLights = Check5->isChecked();
    r.laraType = std::max(0, Combo1->currentIndex());
    r.weather = std::max(0, Combo2->currentIndex());
    r.uvRange = FromQt(Text4->text());
    r.workFolder = setup_.filesFolder;
    r.optimiser = (setup_.programFolder.empty() ? setup_.filesFolder : setup_.programFolder) / "toptimizer.exe";
    return r;
}

void ConvertForm::setRunning(bool running) {
    // Between the levels of a "Build all" nothing else may start.
    running = running || buildAll_.has_value();
    Command1->setEnabled(!running);
    BuildAll->setEnabled(!running);
    ShowLevel->setEnabled(!running && !builtLevel_.empty());
    Command7->setEnabled(!running);
    Command13->setEnabled(!running && selectedLevel() >= 0);
}

void ConvertForm::buildLevel() {
    if (busy()) return;
    l->clear();
    startSelectedBuild();
}

// The build of the level shown in the controls: a TR4 source directly, a room file through the
// editor's compiler first.
void ConvertForm::startSelectedBuild() {
    l2->clear();
    l3->clear();
    l4->clear();
    warnings_.reset();
    warnMissingOptimiser();
    const std::string source = FromQt(Text1->text());
    if (IsTr4Path(source)) {
        startConversion(source, false);
        return;
    }
    startRoomCompiler(source, false);
}

void ConvertForm::warnMissingOptimiser() {
    if (!Check3->isChecked()) return;
    if (auto warning = MissingOptimiserWarning(
            snapshot({}).optimiser, "Untick \"Optimize textures with toptimizer.exe\" to build without it."))
        writeLog(*warning);
}

void ConvertForm::startRoomCompiler(const std::string& roomFile, bool fromCommandLine) {
    const std::string levelName = RoomLevelName(roomFile);
    writeLog("Compiling TOM");
    const std::filesystem::path folder = PathFromUtf8(trleFolder());
    if (!folder.empty()) QDir::setCurrent(PathToQt(folder));
    auto commandFor = setup_.roomCompiler ? setup_.roomCompiler : DefaultRoomCompiler;
    std::optional<ExternalCommand> command = commandFor(folder, roomFile);
    if (!command) {
        writeLog(RoomCompilerMissingWineLine(folder));
        buildEnded(kConversionStopped);
        return;
    }
    QStringList arguments;
    for (const std::string& a : command->arguments) arguments << ToQt(a);
    roomCompiler_ = new QProcess(this);
    roomCompiler_->setProgram(ToQt(command->program));
    roomCompiler_->setArguments(arguments);
    roomCompiler_->setWorkingDirectory(PathToQt(command->workingDirectory));
    roomCompiler_->setProcessChannelMode(QProcess::ForwardedChannels);
    setRunning(true);

    // The conversion reads the compiled level, so it starts only once the compiler has ended,
    // and only when it compiled one: an earlier level left in DATA is not the room file's.
    const CompiledLevelBefore before = NoteCompiledLevel(folder, levelName);
    connect(roomCompiler_, &QProcess::finished, this,
            [this, folder, levelName, before, fromCommandLine](int code, QProcess::ExitStatus status) {
                roomCompiler_->deleteLater();
                roomCompiler_ = nullptr;
                QApplication::beep();
                if (auto failed = FailedRoomCompile(before, folder, levelName, {status == QProcess::NormalExit, code})) {
                    failCompile(*failed, fromCommandLine);
                    return;
                }
                startConversion(Utf8FromPath(CompiledLevelPath(folder, levelName)), fromCommandLine);
            });
    connect(roomCompiler_, &QProcess::errorOccurred, this, [this, fromCommandLine](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !roomCompiler_) return;
        writeLog(RoomCompilerNotStartedLine(FromQt(roomCompiler_->program()), FromQt(roomCompiler_->errorString())));
        roomCompiler_->deleteLater();
        roomCompiler_ = nullptr;
        setRunning(false);
        buildEnded(kConversionStopped);
        if (fromCommandLine) endCommandLine(kExitConversionFailed);
    });
    roomCompiler_->start();
}

// A compile that left nothing to convert ends the build as a conversion's error exit does.
void ConvertForm::failCompile(const LevelError& error, bool fromCommandLine) {
    writeLog(ErrorExitLine(error.what(), error.number()));
    dialogs_->message(this, QStringLiteral("Error"), ToQt(error.what()), UserDialogs::Icon::Critical);
    setRunning(false);
    buildEnded(kConversionFailed);
    if (fromCommandLine) endCommandLine(kExitConversionFailed);
}

void ConvertForm::startConversion(const std::string& source, bool fromCommandLine) {
    BuildRequest request = snapshot(source);
    pendingNewLevel_ = request.newLevel;
    fromCommandLineJob_ = fromCommandLine;
    setRunning(true);
    runner_->start([request](Reporter& report) { return RunConversion(request, report); });
}

void ConvertForm::extractWad() {
    if (busy()) return;
    pendingNewLevel_.clear();
    fromCommandLineJob_ = false;
    setRunning(true);
    const std::string path = FromQt(Text1->text());
    const std::filesystem::path work = setup_.filesFolder;
    runner_->start([path, work](Reporter& report) { return RunTr4Reader(path, work, report); });
}

void ConvertForm::jobEnded(int result) {
    setRunning(false);
    if (result == kConversionDone && !pendingNewLevel_.empty()) {
        writeLog(BuildWarningsLine(warnings_.count()));
        std::error_code ec;
        std::filesystem::path written = std::filesystem::absolute(PathFromUtf8(pendingNewLevel_), ec);
        writeLog("New level written to:");
        writeLog("   " + (ec ? pendingNewLevel_ : Utf8FromPath(written.lexically_normal())));
        builtLevel_ = ec ? PathFromUtf8(pendingNewLevel_) : written.lexically_normal();
        setRunning(false);  // "Show level" now has a level to show
    }
    pendingNewLevel_.clear();
    buildEnded(result);
    if (fromCommandLineJob_) {
        fromCommandLineJob_ = false;
        endCommandLine(result == kConversionDone ? kExitDone : kExitConversionFailed);
    }
}

// Every way a build (or the TR4 reader) ends comes here; a "Build all" goes on with the next level.
void ConvertForm::buildEnded(int result) {
    emit jobFinished(result);
    if (!buildAll_) return;
    const LevelEntry& entry = settings_.Levels[buildAll_->outcomes.size()];
    buildAll_->outcomes.push_back({ShownText(entry.Name), result == kConversionDone, warnings_.count()});
    // Later, from the event loop: the room compiler's process is still being taken down.
    QTimer::singleShot(0, this, &ConvertForm::buildNextListed);
}

void ConvertForm::endCommandLine(int status) {
    // Later, from the event loop: the program may not have entered it yet.
    auto exitProgram = setup_.exitProgram ? setup_.exitProgram : [](int s) { QCoreApplication::exit(s); };
    QTimer::singleShot(0, this, [exitProgram, status] { exitProgram(status); });
}

void ConvertForm::failCommandLine(const QString& text) {
    writeLog(FromQt(text));
    // No modal box here: scripts run this mode unattended and must get their exit status.
    PrintText(stderr, "convert: " + FromQt(text) + "\n");
    endCommandLine(kExitBadArguments);
}

bool ConvertForm::RunCommandLine() {
    const QString argument = setup_.arguments.join(QLatin1Char(' '));
    if (argument.trimmed().isEmpty()) return false;
    if (!settingsLoaded_) {
        failCommandLine(QStringLiteral("No level list: %1 is missing or is not a settings file. Start convert without "
                                       "arguments to choose the level-editor folder and add levels.")
                            .arg(PathToQt(settingsFile())));
        return true;
    }
    // The window shrinks to the log list and the progress bar.
    auto showOnlyTheLog = [this] {
        fixedSize_ = QSize(Twips(6360), Twips(5685));
        setFixedSize(fixedSize_);
    };
    if (argument.trimmed() == QStringLiteral("--all")) {
        showOnlyTheLog();
        buildAll(true);
        return true;
    }
    const std::int64_t index = LeadingNumber(FromQt(argument));
    const auto count = static_cast<std::int64_t>(settings_.Levels.size());
    if (index < 0 || index >= count) {
        const QString asked = argument.trimmed();
        failCommandLine(count == 0 ? QStringLiteral("There is no level %1: the level list is empty.").arg(asked)
                                   : QStringLiteral("There is no level %1: the level list holds levels 0 to %2.")
                                         .arg(asked)
                                         .arg(count - 1));
        return true;
    }
    ll->setCurrentRow(static_cast<int>(index));
    showOnlyTheLog();

    const std::string source = FromQt(Text1->text());
    warnMissingOptimiser();
    if (IsTr4Path(source)) {
        startConversion(source, true);
    } else {
        // The batch file has already run the editor's compiler and passes on how it ended.
        const std::filesystem::path level = CompiledLevelPath(PathFromUtf8(trleFolder()), RoomLevelName(source));
        std::optional<int> status;
        if (setup_.arguments.size() > 1) status = static_cast<int>(LeadingNumber(FromQt(setup_.arguments[1])));
        if (auto failed = StaleCompiledLevel(level, PathFromUtf8(source), status)) {
            failCompile(*failed, true);
            return true;
        }
        startConversion(Utf8FromPath(level), true);
    }
    return true;
}

}  // namespace vosk::gui
