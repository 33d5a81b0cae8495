// Drives the extractor's windows: start-up, the open dialog and the tree, the save command
// with its conversions and dialog, the set on disk, the window's fixed size, and the preview
// of the object selected in the tree.
#include <QAction>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QWheelEvent>
#include <memory>

#include "app/pellox/gui/pellox_windows.h"
#include "fake_dialogs.h"
#include "support/binary_file.h"
#include "support/byte_writer.h"
#include "support/log_sinks.h"
#include "test_levels.h"
#include "test_support/box_objects.h"
#include "wad/wad_reader.h"

using namespace vosk;
using namespace vosk::gui;
using namespace vosk::gui::testing;

namespace {

// Every wait on openEnded or saveEnded uses this limit of two minutes, so a job that never ends
// fails its test instead of hanging the run.
constexpr int kJobTimeoutMs = 120000;

// Pads a name with spaces to 64 characters; for example "MOVEABLE_7" has 10 characters and gets 54
// spaces, so a name must not be longer than 64.
std::string Padded(const std::string& name) { return name + std::string(64 - name.size(), ' '); }

// A name table of MOVEABLE_<slot> and STATIC_<slot>, and small sound templates.
void WriteDataFiles(const std::filesystem::path& folder) {
    // The name table is a u32 count followed by that many padded names, first for moveables and
    // then for statics, so slot i is named MOVEABLE_i or STATIC_i, which is what ExpectedNames
    // predicts.
    ByteWriter ids;
    ids.u32(500);
    for (int i = 0; i < 500; ++i) ids.text(Padded("MOVEABLE_" + std::to_string(i)));
    ids.u32(60);
    for (int i = 0; i < 60; ++i) ids.text(Padded("STATIC_" + std::to_string(i)));
    WriteWholeFile(folder / "tr5ids.bin", ids.data(), "names");
    // Each sound template holds just the four bytes "test"; the saves below expect .sfx, .swd and
    // .sam files beside the set.
    for (const char* t : {"wad.sfx", "wad.swd", "wad.sam"}) {
        WriteWholeFile(folder / t, std::vector<std::uint8_t>{'t', 'e', 's', 't'}, t);
    }
}

// The seed and counts are fixed because ExpectedNames generates the level again from these same
// options and compares it with the file the window opened; three moveables (four on TR5) and two
// static meshes are the counts the tests check.
gen::GenOptions SmallLevel(LevelVersion v) {
    gen::GenOptions o;
    o.version = v;
    o.seed = 5;
    o.moveables = 3;
    o.staticMeshes = 2;
    return o;
}

// Members are destroyed in reverse order, so the windows go first, then the dialogs whose address
// they were given, and the temporary folder last.
struct Harness {
    QTemporaryDir dir;
    std::filesystem::path root;
    FakeDialogs dialogs;
    std::unique_ptr<PelloxLogWindow> logWindow;

    // `shipped`: name files the build made, copied over the test's own before the start.
    explicit Harness(bool withData = true, std::initializer_list<const char*> shipped = {}) {
        // The temporary folder is the root for the program folder, the generated levels and the
        // saved sets.
        root = std::filesystem::path(dir.path().toStdString());
        std::filesystem::create_directories(root / "program");
        // With withData false the program folder stays empty.
        if (withData) WriteDataFiles(root / "program");
        // Copied after WriteDataFiles with overwrite_existing, so a shipped file takes the place
        // of the generated one of the same name.
        for (const char* file : shipped) {
            std::filesystem::copy_file(std::filesystem::path(VOSK_DATA_DIR) / file, root / "program" / file,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        // Constructing the harness starts both windows, with the program folder passed twice and
        // the fake dialogs answering every question.
        logWindow = std::make_unique<PelloxLogWindow>();
        logWindow->start({root / "program", root / "program", &dialogs});
    }
    PelloxMainWindow& main() { return *logWindow->mainWindow(); }
    // Actions are looked up by object name, such as "Open", "Save" or "Help".
    QAction* action(const char* key) { return main().findChild<QAction*>(QString::fromLatin1(key)); }
    QTreeWidget* tree() { return main().findChild<QTreeWidget*>(QStringLiteral("tv")); }
    QListWidget* list(const char* name) { return logWindow->findChild<QListWidget*>(QString::fromLatin1(name)); }

    // Writes a small generated level under the root; the caller picks the file name and so its
    // extension.
    std::filesystem::path level(LevelVersion v, const std::string& name) {
        std::filesystem::path path = root / name;
        WriteWholeFile(path, gen::GenerateLevel(SmallLevel(v)), "level");
        return path;
    }
    // The answer is queued and the spy created before the trigger, so the open dialog finds its
    // file and an early openEnded is not missed; the result is the signal's first argument, or
    // false if it never came.
    bool open(const std::filesystem::path& level) {
        dialogs.fileAnswers.push_back(Q(level));
        QSignalSpy ended(&main(), &PelloxMainWindow::openEnded);
        action("Open")->trigger();
        if (!ended.wait(kJobTimeoutMs)) return false;
        return ended.first().first().toBool();
    }
    // Texts of column 0 under one root of the tree; a missing root gives an empty list.
    QStringList children(int root) {
        QStringList out;
        QTreeWidgetItem* r = tree()->topLevelItem(root);
        for (int i = 0; r && i < r->childCount(); ++i) out << r->child(i)->text(0);
        return out;
    }
};

// The names the tree lists: every moveable of the level (TR5 levels also one without meshes,
// which a saved set leaves out), then every static mesh.
std::pair<QStringList, QStringList> ExpectedNames(LevelVersion v) {
    // The names are built from objectId and staticId exactly as WriteDataFiles named the slots.
    gen::Level level = gen::Generate(SmallLevel(v));
    std::pair<QStringList, QStringList> out;
    for (const auto& m : level.moveables) out.first << QStringLiteral("MOVEABLE_%1").arg(m.objectId);
    for (const auto& s : level.staticMeshes) out.second << QStringLiteral("STATIC_%1").arg(s.staticId);
    return out;
}

}  // namespace

class PelloxWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheLogWindowAndTheMainWindow();
    // Adds one row per level version; QTest runs the next slot once for each row.
    void openingALevelListsItsObjects_data();
    void openingALevelListsItsObjects();
    void aLevelBuiltWithTrngOpensLikeAnyOther();
    void cancelledOpenChangesNothing();
    void savesAnObjectSet();
    void cancelledSaveStillConverts();
    void saveBeforeAnyLevelIsRefused();
    void helpSaysThereIsNone();
    void droppedLevelIsOpened();
    void keepsItsFirstSize();
    void selectingAnObjectShowsItsPreview_data();
    void selectingAnObjectShowsItsPreview();
    void thePreviewGoesBesideTheTree();
    void aTr2LevelShowsItsOwnNamesBesideTheTr5Ones();
};

void PelloxWindowsTest::startsWithTheLogWindowAndTheMainWindow() {
    Harness h;
    QVERIFY(h.logWindow->isVisible());
    QCOMPARE(h.logWindow->windowTitle(), QStringLiteral("Log window"));
    QVERIFY(h.main().isVisible());
    QCOMPARE(h.main().windowTitle(), QStringLiteral("PELLOX beta"));
    auto* toolbar = h.main().findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QVERIFY(toolbar);
    QStringList captions;
    for (QAction* a : toolbar->actions()) {
        captions << a->text();
        QVERIFY(!a->icon().isNull());
    }
    QCOMPARE(captions, (QStringList{QStringLiteral("Open"), QStringLiteral("Save"), QStringLiteral("Help")}));
    QVERIFY(h.list("l")->count() == 0);  // the names were read without complaint
}

void PelloxWindowsTest::openingALevelListsItsObjects_data() {
    QTest::addColumn<int>("version");
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5}) {
        // The version travels as an int because that is the column's type, and is cast back in the
        // test.
        QTest::newRow(VersionName(v)) << static_cast<int>(v);
    }
}

void PelloxWindowsTest::openingALevelListsItsObjects() {
    QFETCH(int, version);
    const auto v = static_cast<LevelVersion>(version);
    Harness h;
    auto path = h.level(v, std::string("castle") + UsualExtension(v));
    QVERIFY(h.open(path));

    // FakeDialogs records an open dialog as "title|filter", so this is the open dialog's title and
    // the whole filter.
    QCOMPARE(h.dialogs.questions.first(), QStringLiteral("Load TR5 Level|") + QString::fromLatin1(kLevelFilter));
    // The filter's entries are separated by "|", with the TR5 .trc entry first.
    QVERIFY(QString::fromLatin1(kLevelFilter).startsWith(QStringLiteral("TR5 levels (*.trc)|*.trc|")));
    QCOMPARE(h.tree()->topLevelItemCount(), 2);
    QCOMPARE(h.tree()->topLevelItem(0)->text(0), QStringLiteral("Moveables"));
    // The roots carry "R" and "S" in Qt::UserRole beside their visible captions.
    QCOMPARE(h.tree()->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("R"));
    QCOMPARE(h.tree()->topLevelItem(1)->text(0), QStringLiteral("Static meshes"));
    QCOMPARE(h.tree()->topLevelItem(1)->data(0, Qt::UserRole).toString(), QStringLiteral("S"));
    const auto [moveables, statics] = ExpectedNames(v);
    // Only TR5 adds the moveable without meshes, hence 4 against 3.
    QCOMPARE(moveables.size(), v == LevelVersion::Tr5 ? 4 : 3);
    QCOMPARE(statics.size(), 2);
    QCOMPARE(h.children(0), moveables);
    QCOMPARE(h.children(1), statics);
    // Opening a level writes lines to the log list "l".
    QVERIFY(h.list("l")->count() > 0);

    // A second level replaces the first; the roots stay two.
    QVERIFY(h.open(path));
    // Opening again must replace the tree, not add two more roots.
    QCOMPARE(h.tree()->topLevelItemCount(), 2);
    QCOMPARE(h.children(0).size(), moveables.size());
}

// A sound map longer than the game's and the block TRNG ends the file with change nothing of
// what the window lists.
void PelloxWindowsTest::aLevelBuiltWithTrngOpensLikeAnyOther() {
    Harness h;
    gen::GenOptions o = SmallLevel(LevelVersion::Tr4);
    // 1024 sound map entries and 4096 bytes of TRNG data, neither of which should change the
    // listed objects.
    o.soundMapEntries = 1024;
    o.trngDataBytes = 4096;
    const std::filesystem::path path = h.root / "trng.tr4";
    WriteWholeFile(path, gen::GenerateLevel(o), "level");
    QVERIFY(h.open(path));
    const auto [moveables, statics] = ExpectedNames(LevelVersion::Tr4);
    QCOMPARE(h.children(0), moveables);
    QCOMPARE(h.children(1), statics);
}

void PelloxWindowsTest::cancelledOpenChangesNothing() {
    Harness h;
    QVERIFY(h.open(h.level(LevelVersion::Tr4, "a.tr4")));
    const QStringList before = h.children(0);
    const int lines = h.list("l")->count();
    // No file answer is queued, so FakeDialogs returns an empty name and the open counts as
    // cancelled.
    h.action("Open")->trigger();  // no answer: cancelled
    // The window is not busy right after the trigger, so no job was started.
    QVERIFY(!h.main().busy());
    QCOMPARE(h.children(0), before);
    QCOMPARE(h.list("l")->count(), lines);
}

void PelloxWindowsTest::savesAnObjectSet() {
    Harness h;
    QVERIFY(h.open(h.level(LevelVersion::Tr4, "castle.tr4")));
    const auto out = h.root / "sets" / "castle.wad";
    std::filesystem::create_directories(out.parent_path());
    h.dialogs.fileAnswers.push_back(Q(out));
    QSignalSpy ended(&h.main(), &PelloxMainWindow::saveEnded);
    h.action("Save")->trigger();
    // Right after the trigger the job is running: the window is busy and Open and Save are
    // disabled until saveEnded.
    QVERIFY(h.main().busy());
    QVERIFY(!h.action("Open")->isEnabled());
    QVERIFY(!h.action("Save")->isEnabled());
    QVERIFY(ended.wait(kJobTimeoutMs));
    // On failure the last line of the log list is shown as the reason.
    QVERIFY2(ended.first().first().toBool(), qPrintable(h.list("l")->item(h.list("l")->count() - 1)->text()));

    // The last question asked is the save dialog, as "title|filter".
    QCOMPARE(h.dialogs.questions.last(), QStringLiteral("Save WAD|TRLE WAD (*.wad)|*.wad"));
    QVERIFY(h.action("Open")->isEnabled());
    // Every file of the set is named after the stem chosen in the save dialog.
    for (const char* ext : {".wad", ".was", ".sfx", ".swd", ".sam"}) {
        QVERIFY2(std::filesystem::exists(h.root / "sets" / (std::string("castle") + ext)), ext);
    }
    // The set is read back with its own log, and CheckWadContents returning nothing means it found
    // no problem.
    Log log;
    RecordingSink sink;
    log.addSink(sink);
    std::optional<WadContents> wad = ReadWad(out.string(), log);
    QVERIFY(wad);
    QVERIFY(CheckWadContents(*wad).empty());
    QCOMPARE(wad->moveables.size(), std::size_t{3});
    QCOMPARE(wad->staticMeshes.size(), std::size_t{2});
    // The .was text is read whole as bytes so its exact CRLF line ends can be checked.
    const std::string was = [&] {
        auto b = ReadWholeFile(h.root / "sets" / "castle.was", "was");
        return std::string(b.begin(), b.end());
    }();
    const QStringList names = ExpectedNames(LevelVersion::Tr4).first;
    // Each line of the .was pairs a name with its .prk path under Z:\WADEXT, and the first
    // moveable's line comes first.
    QVERIFY(was.starts_with(names[0].toStdString() + ":Z:\\WADEXT\\" + names[0].toStdString() + ".prk\r\n"));
    QVERIFY(h.list("l2")->count() > 0);
    // The lists "l2" and "l3" must have the same number of lines.
    QCOMPARE(h.list("l2")->count(), h.list("l3")->count());
}

void PelloxWindowsTest::cancelledSaveStillConverts() {
    Harness h;
    // A TR3 level is written under a .tr2 name and opens all the same.
    QVERIFY(h.open(h.level(LevelVersion::Tr3, "jungle.tr2")));
    QSignalSpy ended(&h.main(), &PelloxMainWindow::saveEnded);
    h.action("Save")->trigger();  // the save dialog gets no answer
    QVERIFY(ended.wait(kJobTimeoutMs));
    QCOMPARE(ended.first().first().toBool(), false);
    // "l2" already has lines although the save dialog was cancelled, so conversion happened before
    // the dialog.
    QVERIFY(h.list("l2")->count() > 0);  // the meshes were converted before the dialog
    QCOMPARE(h.dialogs.questions.last(), QStringLiteral("Save WAD|TRLE WAD (*.wad)|*.wad"));
    // Nothing with a .wad extension was written into the root.
    for (const auto& entry : std::filesystem::directory_iterator(h.root)) {
        QVERIFY2(entry.path().extension() != ".wad", qPrintable(Q(entry.path())));
    }
}

void PelloxWindowsTest::saveBeforeAnyLevelIsRefused() {
    Harness h;
    QSignalSpy ended(&h.main(), &PelloxMainWindow::saveEnded);
    h.action("Save")->trigger();
    QVERIFY(ended.wait(kJobTimeoutMs));
    QCOMPARE(ended.first().first().toBool(), false);
    // With no level open the save is refused with one "Error" message and no save dialog.
    QCOMPARE(h.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(h.dialogs.messages[0].title, QStringLiteral("Error"));
    QVERIFY(h.dialogs.questions.isEmpty());  // no save dialog
}

void PelloxWindowsTest::helpSaysThereIsNone() {
    Harness h;
    h.action("Help")->trigger();
    QCOMPARE(h.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(h.dialogs.messages[0].text, QStringLiteral("Sorry, there's no help for now"));
}

void PelloxWindowsTest::droppedLevelIsOpened() {
    Harness h;
    auto path = h.level(LevelVersion::Tr2, "wall.tr2");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(path))});
    QSignalSpy ended(&h.main(), &PelloxMainWindow::openEnded);
    // The drag enter has to be accepted first, or the drop that follows is not taken.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&h.main(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&h.main(), &drop);
    QVERIFY(ended.wait(kJobTimeoutMs));
    QVERIFY(ended.first().first().toBool());
    QCOMPARE(h.children(0), ExpectedNames(LevelVersion::Tr2).first);
}

void PelloxWindowsTest::keepsItsFirstSize() {
    Harness h;
    const QSize first = h.main().size();
    // Making the window 120 by 80 larger is undone, since its size is fixed.
    h.main().resize(first + QSize(120, 80));
    QCOMPARE(h.main().size(), first);
}

namespace {

// Pixels of the pane as the screen shows it that differ from its background (its corner).
int DrawnPixels(QWidget* pane) {
    // The grab is converted to RGB32 so pixels of any source format compare as plain values.
    const QImage shown = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The top-left pixel is taken as the background; an empty pane gives 0.
    const QRgb background = shown.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) drawn += shown.pixel(x, y) != background;
    return drawn;
}

}  // namespace

void PelloxWindowsTest::selectingAnObjectShowsItsPreview_data() {
    QTest::addColumn<int>("version");
    for (LevelVersion v : {LevelVersion::Tr1, LevelVersion::Tr2, LevelVersion::Tr4, LevelVersion::Tr5}) {
        QTest::newRow(VersionName(v)) << static_cast<int>(v);
    }
}

void PelloxWindowsTest::selectingAnObjectShowsItsPreview() {
    QFETCH(int, version);
    const auto v = static_cast<LevelVersion>(version);
    Harness h;
    // The level is generated, given boxes, then serialized, so the boxed meshes are what the file
    // holds.
    gen::Level level = gen::Generate(SmallLevel(v));
    vosk::test::GiveBoxes(level);  // Lara and the first static mesh: boxes seen from any side
    const std::filesystem::path path = h.root / (std::string("boxes") + UsualExtension(v));
    WriteWholeFile(path, gen::Serialize(level), "level");
    QVERIFY(h.open(path));

    auto* pane = h.main().findChild<QWidget*>(QStringLiteral("preview"));
    QVERIFY(pane);
    // With nothing selected the pane shows only its background.
    QCOMPARE(DrawnPixels(pane), 0);  // nothing selected yet

    for (int root : {0, 1}) {
        // Selects the first child of each root in turn: first a moveable, then a static mesh.
        h.tree()->setCurrentItem(h.tree()->topLevelItem(root)->child(0));
        const int drawn = DrawnPixels(pane);
        QVERIFY2(drawn > 100, qPrintable(QStringLiteral("root %1: %2 pixels drawn").arg(root).arg(drawn)));
        // More than 100 drawn pixels but not the whole pane: the object shows and fits inside it.
        QVERIFY(drawn < pane->width() * pane->height());
    }

    // Dragging turns the object; the wheel brings it closer, so it covers more.
    const QImage before = pane->grab().toImage();
    // A drag from (100,100) to (160,120) with the left button held during the move must change the
    // image.
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 120), pane->mapToGlobal(QPointF(160, 120)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane, &move);
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(160, 120));
    QVERIFY(pane->grab().toImage() != before);

    const int far = DrawnPixels(pane);
    // An angleDelta of 240 is two notches of 120 each, turned forward.
    QWheelEvent wheel(QPointF(50, 50), pane->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &wheel);
    QVERIFY2(DrawnPixels(pane) > far, "two notches forward bring the object closer");
}

void PelloxWindowsTest::thePreviewGoesBesideTheTree() {
    Harness h;
    auto* pane = h.main().findChild<QWidget*>(QStringLiteral("preview"));
    QVERIFY(pane);
    // The tree keeps the whole width the window used to have; the preview takes what it adds.
    QCOMPARE(h.tree()->x(), 0);
    // The tree starts at the left edge and is 360 wide, and the preview is at least 300 wide to
    // its right, with nothing else in the window's width.
    QCOMPARE(h.tree()->width(), 360);
    QVERIFY(pane->x() >= h.tree()->x() + h.tree()->width());
    QVERIFY(pane->width() >= 300);
    QCOMPARE(h.main().width(), h.tree()->width() + pane->width());
}

// The macro creates the application and runs every private slot, including the one defined below
// it.
QTEST_MAIN(PelloxWindowsTest)
// With the shipped names, a TR2 level's objects show their TR2 names, the TR5 name beside
// where it differs; the set keeps the TR5 names.
void PelloxWindowsTest::aTr2LevelShowsItsOwnNamesBesideTheTr5Ones() {
    // The shipped tr5ids.bin and tr2ids.bin replace the generated names, so the tree shows real
    // names.
    Harness h(true, {"tr5ids.bin", "tr2ids.bin"});
    gen::Level level = gen::Generate(SmallLevel(LevelVersion::Tr2));
    // Moveable 0 must be object 0, which both tables call LARA.
    QVERIFY(level.moveables.size() >= 2 && level.moveables[0].objectId == 0);
    // No other moveable may already be 15, so only the changed one gets the TR2 name.
    for (const auto& m : level.moveables) QVERIFY(m.objectId != 15);
    level.moveables[1].objectId = 15;  // TR2's Doberman; slot 15 of TR5 holds Lara's holsters
    const std::filesystem::path path = h.root / "dogs.tr2";
    WriteWholeFile(path, gen::Serialize(level), "level");
    h.dialogs.fileAnswers.push_back(Q(path));
    QSignalSpy opened(&h.main(), &PelloxMainWindow::openEnded);
    h.action("Open")->trigger();
    QVERIFY(opened.wait(kJobTimeoutMs));
    QVERIFY(opened.first().first().toBool());

    const QStringList moveables = h.children(0);
    // A name that is the same in TR2 and TR5 is shown alone; one that differs gets the TR5 name in
    // parentheses.
    QCOMPARE(moveables.value(0), QStringLiteral("LARA"));
    QCOMPARE(moveables.value(1), QStringLiteral("DOBERMAN (TR5: LARA_HOLSTERS_UZIS)"));

    const auto out = h.root / "dogs.wad";
    h.dialogs.fileAnswers.push_back(Q(out));
    QSignalSpy saved(&h.main(), &PelloxMainWindow::saveEnded);
    h.action("Save")->trigger();
    QVERIFY(saved.wait(kJobTimeoutMs));
    QVERIFY(saved.first().first().toBool());
    const std::vector<std::uint8_t> was = ReadWholeFile(h.root / "dogs.was", "was");
    const std::string text(was.begin(), was.end());
    // The CRLF before the entry means it is not the first line of the .was, and it carries the TR5
    // name, not the TR2 one.
    QVERIFY2(text.find("\r\nLARA_HOLSTERS_UZIS:Z:\\WADEXT\\LARA_HOLSTERS_UZIS.prk\r\n") != std::string::npos,
             text.c_str());
}

#include "pellox_windows_test.moc"
