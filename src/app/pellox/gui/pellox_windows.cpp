/*
 * Builds the log window and the main window and drives the extractor session through a JobRunner.
 * Each command (open, prepare, save) runs its session step on a worker thread via runJob, and
 * jobEnded hands the outcome to a continuation on the window thread. That continuation refreshes
 * the tree and preview, or goes on to the save dialog. While a job runs, busy() turns away new
 * commands, drops and closing, and Open and Save are disabled. The session reports through a
 * RelayReporter that points at the job's reporter only while the job lasts.
 */
#include "app/pellox/gui/pellox_windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QFont>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/common/job_runner.h"
#include "app/common/log_list_sink.h"
#include "app/common/path_edit.h"
#include "app/common/qt_text.h"
#include "app/common/user_dialogs.h"
#include "app/common/window_font.h"
#include "app/pellox/gui/object_list.h"
#include "app/pellox/gui/object_preview_pane.h"
#include "app/pellox/gui/relay_reporter.h"
#include "render/objects/object_look.h"
#include "support/binary_file.h"
#include "wad/extraction.h"

namespace vosk::gui {

namespace {
// The int a job returns, as jobEnded reads it; only kJobOk counts as success.
enum JobResult : int { kJobOk = 0, kJobFailed = 1 };

// The tree keeps its first width; the preview takes the space the window adds beside it.
constexpr int kTreeWidth = 360;
// Together with kTreeWidth these give the main window's fixed size: 360 + 400 = 760 wide by 480
// high.
constexpr int kPreviewWidth = 400;
constexpr int kWindowHeight = 480;

// What the loaded level's objects are drawn with. A level whose pages cannot be read (the
// loader read it, so this is rare) still shows its objects' shapes, their faces in flat grey.
std::shared_ptr<const render::ObjectLook> LookOf(const LoadedLevel& level) {
    // The level file is read a second time for its pages. A failure gives a default look instead
    // of failing the open.
    try {
        const std::vector<std::uint8_t> file = ReadWholeFile(level.path, "level");
        return std::make_shared<const render::ObjectLook>(render::LoadObjectLook(file, level.path, level));
    } catch (const std::exception&) {
        return std::make_shared<const render::ObjectLook>();
    }
}
}  // namespace

// Label and patterns alternate, separated by '|', in the order the dialog lists them.
const char* const kLevelFilter =
    "TR5 levels (*.trc)|*.trc|TR4 levels (*.tr4)|*.tr4|TR2 and TR3 levels (*.tr2)|*.tr2|"
    "TR1 levels (*.phd)|*.phd|Unfinished Business levels (*.tub)|*.tub|"
    "All levels (*.trc;*.tr4;*.tr2;*.phd;*.tub)|*.trc;*.tr4;*.tr2;*.phd;*.tub";

namespace {

// Places a named list at a fixed position; the log window is laid out by absolute coordinates.
QListWidget* List(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(x, y, w, h);
    return list;
}

}  // namespace

// ---- Log window ------------------------------------------------------------------------

PelloxLogWindow::PelloxLogWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Log window"));
    setFont(WindowFont());
    // The log list, then the level's mesh sizes and the WAD's mesh sizes, filled by showMeshSizes.
    l = List(this, "l", 8, 8, 440, 300);
    l2 = List(this, "l2", 456, 8, 72, 300);
    l3 = List(this, "l3", 536, 8, 72, 300);
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(8, 316, 600, 17);
    p = new QProgressBar(Picture1);
    p->setObjectName(QStringLiteral("p"));
    p->setGeometry(0, 0, 600, 17);
    p->setRange(0, 100);
    p->setValue(0);
    p->setTextVisible(false);
    // The size fits the widgets with an 8-pixel margin: 608 + 8 = 616 wide, and 316 + 17 + 8 = 341
    // high.
    setFixedSize(616, 341);
    // The sink writes log lines to l and progress to p.
    sink_ = std::make_unique<LogListSink>(l, p);
    log_.addSink(*sink_);
}

PelloxLogWindow::~PelloxLogWindow() {
    main_.reset();  // its jobs report into this window's log
    // log_ is destroyed after sink_, so the sink must be unhooked here or the Log would keep a
    // reference to a freed sink.
    log_.removeSink(*sink_);
}

// The main window is created only here, so mainWindow() is null until start has run.
void PelloxLogWindow::start(PelloxSetup setup) {
    show();
    main_ = std::make_unique<PelloxMainWindow>(std::move(setup), *this);
    main_->show();
}

// Replaces both lists' contents, one row per size, in the order given.
void PelloxLogWindow::showMeshSizes(const std::vector<std::uint32_t>& levelSizes,
                                    const std::vector<std::uint32_t>& wadSizes) {
    l2->clear();
    l3->clear();
    for (std::uint32_t s : levelSizes) l2->addItem(QString::number(s));
    for (std::uint32_t s : wadSizes) l3->addItem(QString::number(s));
}

// ---- Main window -----------------------------------------------------------------------

PelloxMainWindow::PelloxMainWindow(PelloxSetup setup, PelloxLogWindow& logWindow)
    : setup_(std::move(setup)), logWindow_(logWindow) {
    // Dialogs given in the setup are used but not owned; otherwise a desktop-dialog instance is
    // made and owned here.
    if (setup_.dialogs) {
        dialogs_ = setup_.dialogs;
    } else {
        ownDialogs_ = std::make_unique<QtUserDialogs>();
        dialogs_ = ownDialogs_.get();
    }
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("PELLOX beta"));
    setFont(logWindow.font());
    setAcceptDrops(true);

    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    auto* band = new QVBoxLayout(CoolBar1);
    band->setContentsMargins(2, 2, 2, 2);
    Toolbar1 = new QToolBar(CoolBar1);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    band->addWidget(Toolbar1);
    setMenuWidget(CoolBar1);
    struct Button {
        const char* key;
        QStyle::StandardPixmap icon;
    };
    // Each action's object name is its key. setRunning finds Open and Save by that name, and the
    // lambda routes the click by it.
    for (const Button& b : {Button{"Open", QStyle::SP_DialogOpenButton}, Button{"Save", QStyle::SP_DialogSaveButton},
                            Button{"Help", QStyle::SP_DialogHelpButton}}) {
        const QString key = QString::fromLatin1(b.key);
        QAction* action = Toolbar1->addAction(style()->standardIcon(b.icon), key);
        action->setObjectName(key);
        connect(action, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
    }

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    tv = new QTreeWidget(central);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setFixedWidth(kTreeWidth);
    row->addWidget(tv);
    preview_ = new ObjectPreviewPane(central);
    row->addWidget(preview_, 1);
    setCentralWidget(central);
    connect(tv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { showSelected(item); });

    // The session is given the relay instead of any job's reporter because it outlives every job;
    // runJob retargets the relay for each job.
    relay_ = std::make_unique<RelayReporter>(logWindow_.log());
    extraction_ = std::make_unique<Extraction>(setup_.dataFolder, setup_.workFolder, *relay_);
    // A names table that fails to load does not stop the window; it is logged once.
    if (!extraction_->namesProblem().empty()) {
        logWindow_.log().WriteLog("ReadObjectNames() -> Error: " + extraction_->namesProblem() +
                                  "; objects are listed by number");
    }

    runner_ = new JobRunner(this);
    Log& log = logWindow_.log();
    // The lambda holds a reference to the log window's Log, which is valid because the log window
    // owns this window and outlives it.
    connect(runner_, &JobRunner::lineWritten, this, [&log](const QString& m) { log.WriteLog(FromQt(m)); });
    connect(runner_, &JobRunner::progressSet, this, [&log](int v) { log.SetProgress(static_cast<std::int16_t>(v)); });
    connect(runner_, &JobRunner::messageShown, this, [this](const QString& title, const QString& text) {
        dialogs_->message(this, title, text, UserDialogs::Icon::Critical);
    });
    connect(runner_, &JobRunner::finished, this, &PelloxMainWindow::jobEnded);

    // resizeEvent holds the window to this size.
    fixedSize_ = QSize(kTreeWidth + kPreviewWidth, kWindowHeight);
    resize(fixedSize_);
}

// The runner is deleted in the body, before the members are destroyed, so extraction_ and relay_
// still exist while a running job finishes.
PelloxMainWindow::~PelloxMainWindow() {
    delete runner_;  // waits for a running job: it uses the session below
    runner_ = nullptr;
}

bool PelloxMainWindow::busy() const { return runner_ && runner_->busy(); }

// Help stays enabled; only Open and Save follow the running state.
void PelloxMainWindow::setRunning(bool running) {
    for (const char* key : {"Open", "Save"}) {
        if (QAction* a = findChild<QAction*>(QString::fromLatin1(key))) a->setEnabled(!running);
    }
}

// Only one continuation fits in afterJob_, so every caller checks busy() before starting a job.
void PelloxMainWindow::runJob(std::function<bool(Extraction&)> step, std::function<void(bool)> then) {
    setRunning(true);
    afterJob_ = std::move(then);
    // Raw pointers are captured instead of `this`, so the worker touches only the relay and the
    // session. Both outlive the job because the destructor deletes runner_ first.
    RelayReporter* relay = relay_.get();
    Extraction* extraction = extraction_.get();
    // The session reports through the relay; during the job the relay points at the job's
    // reporter, whose signals reach the log window on this thread.
    runner_->start([relay, extraction, step = std::move(step)](Reporter& report) {
        relay->setTarget(&report);
        bool ok = false;
        try {
            ok = step(*extraction);
        } catch (...) {
            // The relay is reset before rethrowing as well, so after a failed step it no longer
            // points at the ended job's reporter.
            relay->setTarget(nullptr);
            throw;
        }
        relay->setTarget(nullptr);
        return ok ? kJobOk : kJobFailed;
    });
}

void PelloxMainWindow::jobEnded(int result) {
    setRunning(false);
    // The continuation is moved out and cleared before it runs, because it may start another job
    // (askAndSave does) that sets afterJob_ again while it is still executing.
    auto then = std::move(afterJob_);
    afterJob_ = nullptr;
    // Any result other than kJobOk counts as failure.
    if (then) then(result == kJobOk);
}

void PelloxMainWindow::toolbarClicked(const QString& key) {
    if (key == QLatin1String("Open")) {
        openCommand();
    } else if (key == QLatin1String("Save")) {
        saveCommand();
    } else if (key == QLatin1String("Help")) {
        dialogs_->message(this, QCoreApplication::applicationName(), QStringLiteral("Sorry, there's no help for now"),
                          UserDialogs::Icon::Information);
    }
}

void PelloxMainWindow::openCommand() {
    if (busy()) return;
    const QString file = dialogs_->openFile(this, QStringLiteral("Load TR5 Level"), QString::fromLatin1(kLevelFilter));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    openLevel(file);
}

void PelloxMainWindow::openLevel(const QString& path) {
    if (busy()) return;
    const std::string level = FromQt(path);
    preview_->clear();  // the session's level is replaced on the worker thread
    // The look is made on the worker and handed back through this shared slot, which both lambdas
    // hold. The continuation reads it on this thread after the job.
    auto look = std::make_shared<std::shared_ptr<const render::ObjectLook>>();
    runJob(
        [level, look](Extraction& x) {
            const bool opened = x.Open(level);
            // The look is built only after a successful open; after a failed one the slot stays
            // null.
            if (opened) *look = LookOf(*x.level());
            return opened;
        },
        [this, look](bool loaded) {
            // The tree is rebuilt even after a failed open. The preview gets whatever level the
            // session still holds, and a null look leaves the pane showing only its background.
            if (const LoadedLevel* l = extraction_->level()) preview_->setLevel(l, *look);
            FillTree();
            emit openEnded(loaded);
        });
}

void PelloxMainWindow::saveCommand() {
    if (busy()) return;
    // The preparation's reports and the mesh sizes appear in the log window, so it is brought
    // forward.
    logWindow_.show();
    logWindow_.raise();
    runJob([](Extraction& x) { return x.Prepare(); },
           [this](bool prepared) {
               if (prepared) {
                   askAndSave();
               } else {
                   emit saveEnded(false);
               }
           });
}

void PelloxMainWindow::askAndSave() {
    // The sizes are filled in before the save dialog opens, so they are visible while the user
    // chooses.
    if (const PreparedSet* set = extraction_->prepared()) {
        logWindow_.showMeshSizes(set->meshes.levelSizes, set->meshes.wadSizes);
    }
    // The conversions have run; the dialog only decides whether a set is written.
    const QString file = dialogs_->saveFile(this, QStringLiteral("Save WAD"), QStringLiteral("TRLE WAD (*.wad)|*.wad"));
    if (file.isEmpty()) {
        emit saveEnded(false);
        return;
    }
    const std::string wad = FromQt(file);
    // This second job starts from within the first job's continuation, which the move in jobEnded
    // allows.
    runJob([wad](Extraction& x) { return x.Save(wad); }, [this](bool written) { emit saveEnded(written); });
}

void PelloxMainWindow::FillTree() {
    tv->clear();  // a new level replaces the old one; the root keys stay unique
    auto* moveables = new QTreeWidgetItem(tv, {QStringLiteral("Moveables")});
    // The UserRole tags tell the roots apart: "R" marks moveables and "S" static meshes.
    // showSelected checks only for "R".
    moveables->setData(0, Qt::UserRole, QStringLiteral("R"));
    auto* statics = new QTreeWidgetItem(tv, {QStringLiteral("Static meshes")});
    statics->setData(0, Qt::UserRole, QStringLiteral("S"));
    const LoadedLevel* level = extraction_->level();
    // Without a level both roots stay, empty.
    if (!level) return;
    ObjectList objects = ListObjects(*level, extraction_->names(), extraction_->gameNames());
    // Children are added in list order, so a child's index equals its record's index in the level
    // table.
    for (const std::string& name : objects.moveables) new QTreeWidgetItem(moveables, {ToQt(name)});
    for (const std::string& name : objects.statics) new QTreeWidgetItem(statics, {ToQt(name)});
    tv->expandAll();
}

void PelloxMainWindow::showSelected(QTreeWidgetItem* item) {
    // A null item or a root has no parent, so the function returns there.
    QTreeWidgetItem* root = item ? item->parent() : nullptr;
    if (!root) return;  // a root node: the preview keeps what it shows
    const bool moveable = root->data(0, Qt::UserRole).toString() == QLatin1String("R");
    // For example, the third child under "Static meshes" shows index 2 of the static mesh table.
    preview_->showObject(moveable ? render::ObjectKind::Moveable : render::ObjectKind::StaticMesh,
                         static_cast<std::size_t>(root->indexOfChild(item)));
}

void PelloxMainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Keeps its first size; minimised and maximised are left alone.
    if ((windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0 &&
        size() != fixedSize_) {
        resize(fixedSize_);
    }
}

void PelloxMainWindow::closeEvent(QCloseEvent* event) {
    // When this returns true the close is not accepted and handling stops here.
    if (RefuseCloseWhileBusy(this, *dialogs_, busy(), event)) return;
    event->accept();
    logWindow_.close();  // the program ends with its main window
}

void PelloxMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is accepted only when a file can be taken from it and no job runs.
    if (!busy() && !DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void PelloxMainWindow::dropEvent(QDropEvent* event) {
    const QString file = DroppedFile(event->mimeData());
    // busy() is checked again because a job may have started between the drag's entry and the
    // drop.
    if (file.isEmpty() || busy()) return;
    event->acceptProposedAction();
    openLevel(file);
}

}  // namespace vosk::gui
