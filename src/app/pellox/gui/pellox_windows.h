#pragma once
// The extractor's two windows: the start-up "Log window" (Form1) with the log list, the mesh
// size lists and the progress bar, and the main window "PELLOX beta" (frmMain) with its
// toolbar (Open, Save, Help), the tree of moveables and static meshes and, beside the tree,
// the preview of the object selected in it. Loading and saving run on a worker thread through
// the extractor session; the windows show what it reports.

#include <QMainWindow>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "support/log.h"

class QListWidget;
class QProgressBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vosk {
class Extraction;
}

namespace vosk::gui {

class JobRunner;
class LogListSink;
class ObjectPreviewPane;
class RelayReporter;
class UserDialogs;
class PelloxMainWindow;

struct PelloxSetup {
    std::filesystem::path dataFolder;  // "tr5ids.bin" and the template sound files
    std::filesystem::path workFolder;  // the loader's work file
    UserDialogs* dialogs = nullptr;    // not owned; the desktop's dialogs when null
};

// Form1, "Log window". Keeps no log file: lines go to its list only.
class PelloxLogWindow : public QWidget {
    Q_OBJECT
public:
    explicit PelloxLogWindow(QWidget* parent = nullptr);
    ~PelloxLogWindow() override;

    // Shows this window and opens the main window.
    void start(PelloxSetup setup);
    PelloxMainWindow* mainWindow() const { return main_.get(); }
    Log& log() { return log_; }
    void showMeshSizes(const std::vector<std::uint32_t>& levelSizes, const std::vector<std::uint32_t>& wadSizes);

private:
    Log log_;
    std::unique_ptr<LogListSink> sink_;
    std::unique_ptr<PelloxMainWindow> main_;
    QListWidget* l = nullptr;
    QListWidget* l2 = nullptr;
    QListWidget* l3 = nullptr;
    QWidget* Picture1 = nullptr;
    QProgressBar* p = nullptr;
};

// frmMain, "PELLOX beta".
class PelloxMainWindow : public QMainWindow {
    Q_OBJECT
public:
    PelloxMainWindow(PelloxSetup setup, PelloxLogWindow& logWindow);
    ~PelloxMainWindow() override;

    bool busy() const;
    // Loads a level (as "Open" does after its dialog).
    void openLevel(const QString& path);

signals:
    void openEnded(bool loaded);
    // The save command has ended: after a cancelled dialog, a refusal or the written set.
    void saveEnded(bool written);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void toolbarClicked(const QString& key);
    void openCommand();
    void saveCommand();
    void askAndSave();
    void FillTree();
    void showSelected(QTreeWidgetItem* item);
    void setRunning(bool running);
    // Runs one step of the session on the worker thread, then `then` on this thread.
    void runJob(std::function<bool(Extraction&)> step, std::function<void(bool)> then);
    void jobEnded(int result);

    PelloxSetup setup_;
    std::unique_ptr<UserDialogs> ownDialogs_;
    UserDialogs* dialogs_;
    PelloxLogWindow& logWindow_;
    std::unique_ptr<RelayReporter> relay_;
    std::unique_ptr<Extraction> extraction_;
    JobRunner* runner_ = nullptr;
    std::function<void(bool)> afterJob_;
    QSize fixedSize_;

    QWidget* CoolBar1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QTreeWidget* tv = nullptr;
    ObjectPreviewPane* preview_ = nullptr;
};

// The open dialog's filter: TR5 levels first, then every other level type.
extern const char* const kLevelFilter;

}  // namespace vosk::gui
