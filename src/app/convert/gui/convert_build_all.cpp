// "Build all" and `convert --all`: every listed level in list order, each through the same
// build as "&Build level", then the summary.
#include <QListWidget>
#include <QPushButton>

#include "app/convert/gui/convert_form.h"

namespace vosk::gui {

void ConvertForm::buildAll(bool fromCommandLine) {
    if (busy()) return;
    if (settings_.Levels.empty()) {
        if (fromCommandLine) {
            failCommandLine(QStringLiteral("There are no levels to build: the level list is empty."));
        } else {
            writeLog("Build all: the level list is empty");
        }
        return;
    }
    l->clear();
    buildAll_ = BuildAllRun{{}, fromCommandLine};
    setRunning(true);
    buildNextListed();
}

void ConvertForm::buildNextListed() {
    const std::size_t next = buildAll_->outcomes.size();
    if (next >= settings_.Levels.size()) {
        finishBuildAll();
        return;
    }
    ll->setCurrentRow(static_cast<int>(next));  // loads the level into the controls
    writeLog("Building level " + std::to_string(next) + ": " + ShownText(settings_.Levels[next].Name));
    warnings_.reset();
    startSelectedBuild();
}

void ConvertForm::finishBuildAll() {
    const BuildAllRun run = std::move(*buildAll_);
    buildAll_.reset();
    setRunning(false);
    for (const std::string& line : BuildAllSummary(run.outcomes)) writeLog(line);
    const bool allDone = AllLevelsDone(run.outcomes);
    emit allBuilt(allDone);
    if (run.fromCommandLine) endCommandLine(allDone ? kExitDone : kExitConversionFailed);
}

}  // namespace vosk::gui
