// Drives the level compiler's window: start states, the level list bound to the controls,
// "settings.dat" byte for byte, builds end to end on the worker thread, the room compiler
// step, the batch file, the command-line mode and the TR4 reader.
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <fstream>
#include <memory>

#include "app/common/picture_dialog.h"
#include "app/convert/gui/convert_form.h"
#include "app/convert/gui/settings_file.h"
#include "app/convert/gui/wrap_check_box.h"
#include "fake_dialogs.h"
#include "support/binary_file.h"
#include "test_levels.h"

using namespace vosk;
using namespace vosk::gui;
using namespace vosk::gui::testing;

namespace {

constexpr int kJobTimeoutMs = 120000;

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& p) { return ReadWholeFile(p, "test file"); }

std::string FileText(const std::filesystem::path& p) {
    auto b = FileBytes(p);
    return std::string(b.begin(), b.end());
}

QStringList Lines(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        QString line = list->item(i)->text();
        int cut = line.indexOf(QStringLiteral("] "));
        out << (cut >= 0 ? line.mid(cut + 2) : line);
    }
    return out;
}

// One window over a folder of its own, with the settings the test gives it.
struct Harness {
    QTemporaryDir dir;
    std::filesystem::path files;
    std::filesystem::path trle;
    std::filesystem::path levels;  // generated levels of a test
    std::filesystem::path settingsFolder;  // where settings.dat is kept; `files` when empty
    std::filesystem::path programFile;     // the program the batch file calls; the default when empty
    FakeDialogs dialogs;
    std::vector<int> exits;
    std::unique_ptr<ConvertForm> form;

    Harness() {
        files = std::filesystem::path(dir.path().toStdString()) / "program";
        trle = std::filesystem::path(dir.path().toStdString()) / "trle";
        std::filesystem::create_directories(files);
        std::filesystem::create_directories(trle / "DATA");
        levels = trle / "levels";
        std::filesystem::create_directories(levels);
    }

    std::filesystem::path level(LevelVersion version, std::uint32_t seed, const std::string& name) {
        return WriteGeneratedLevel(levels, version, seed, name);
    }

    void writeSettings(const Settings& s) { WriteSettingsFile(settingsFile(), s); }

    Settings settingsWith(std::initializer_list<LevelEntry> entries) {
        Settings s;
        s.Levels.assign(entries);
        SetFixedText(s.TrleFolder, trle.string());
        return s;
    }

    ConvertForm& start(QStringList arguments = {},
                       std::function<std::optional<ExternalCommand>(const std::filesystem::path&, const std::string&)>
                           roomCompiler = {}) {
        ConvertFormSetup setup;
        setup.filesFolder = files;
        setup.settingsFolder = settingsFolder;
        setup.programFile = programFile;
        setup.dialogs = &dialogs;
        setup.arguments = std::move(arguments);
        setup.exitProgram = [this](int status) { exits.push_back(status); };
        setup.roomCompiler = std::move(roomCompiler);
        form = std::make_unique<ConvertForm>(std::move(setup));
        form->start();
        return *form;
    }

    template <typename T>
    T* get(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    std::filesystem::path settingsFile() const {
        return (settingsFolder.empty() ? files : settingsFolder) / kSettingsFileName;
    }
};

LevelEntry Entry(const std::string& name, const std::string& source, const std::string& base,
                 const std::string& newLevel) {
    LevelEntry e;
    SetFixedText(e.Name, name);
    SetFixedText(e.SourcePath, source);
    SetFixedText(e.BasePath, base);
    SetFixedText(e.NewPath, newLevel);
    e.OptimizeTextures = kFlagClear;  // no texture optimiser on a test machine
    return e;
}

}  // namespace

class ConvertFormTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartAsksForTheEditorFolderAndShowsTheStartState();
    void cancelledFolderQuestionIsAskedAgain();
    void addedLevelIsEditedThroughTheControls();
    void uvRangeBoxKeepsOnlyValuesUpTo255();
    void optionsFollowTheSelectedLevel();
    void settingsSaveAndReloadByteForByte();
    void buildsALevelOnTheWorkerThread();
    void showLevelOpensThePictureOfTheNewLevel();
    void roomFileIsCompiledBeforeTheConversion();
    void missingRoomCompilerIsReported();
    void failedRoomCompileConvertsNothing();
    void commandLineConvertsNothingAfterAFailedCompile();
    void writesTheBatchFile();
    void settingsAndWorkFilesKeepTheirOwnFolders();
    void commandLineConvertsTheListedLevel();
    void commandLineRefusesAnIndexOutsideTheList();
    void commandLineWithoutSettingsFails();
    void commandLineProgramEndsWithoutTheWindowsUnload();
    void extractWadReadsTheTr4Level();
    void levelsBuiltWithTrngAreReadAndTheCheckSaysWhatItCouldNot();
    void droppedFileFillsAPathBox();
    void exitClosesTheWindow();
    void buildAllBuildsEveryListedLevelAndSumsUp();
    void commandLineAllSucceedsOnlyWhenEveryLevelIsDone();
    void missingOptimiserIsNamedWhenTheBuildStarts();
    void everyOptionCaptionFitsItsPlace();
};

void ConvertFormTest::firstStartAsksForTheEditorFolderAndShowsTheStartState() {
    Harness h;
    h.dialogs.folderAnswers.push_back(QString::fromStdString(h.trle.string()));
    ConvertForm& form = h.start();

    QCOMPARE(h.dialogs.questions, QStringList{QStringLiteral("Select TRLE folder:")});
    std::vector<std::uint8_t> bytes = FileBytes(h.settingsFile());
    QCOMPARE(bytes.size(), std::size_t{261});
    QCOMPARE(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 5), (std::vector<std::uint8_t>{0xCD, 0, 0, 0xCD, 0}));
    QCOMPARE(std::string(bytes.begin() + 5, bytes.end()), h.trle.string() + std::string(256 - h.trle.string().size(), ' '));

    QCOMPARE(form.windowTitle(), QStringLiteral("VOSK Level Compiler BETA 4"));
    QCOMPARE(form.size(), QSize(680, 593));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    struct Control {
        const char* name;
        const char* caption;
        bool enabled;
    };
    for (const Control& c : {Control{"Command8", "&Add", true}, Control{"Command9", "&Delete", false},
                             Control{"Command10", "&Edit", false}, Control{"Command13", "B&uild BAT", false},
                             Control{"Command11", "&Save settings", true}, Control{"Command2", "&Help", false},
                             Control{"Command3", "E&xit", true}, Control{"Command1", "&Build level", true},
                             Control{"Command7", "Extract &WAD", true}}) {
        auto* b = h.get<QPushButton>(c.name);
        QCOMPARE(b->text(), QString::fromUtf8(c.caption));
        QCOMPARE(b->isEnabled(), c.enabled);
    }
    // The work lists and the hidden commands lie beyond the right edge.
    for (const char* hidden : {"Command7", "Command12", "l2", "l3", "l4"}) {
        QVERIFY2(h.get<QWidget>(hidden)->geometry().left() >= form.width(), hidden);
    }
    QCOMPARE(h.get<QLabel>("Label7")->text(), QStringLiteral("Beta Version 4"));
    QCOMPARE(h.get<QGroupBox>("Frame1")->title(), QStringLiteral("Level filenames"));
    QCOMPARE(h.get<QCheckBox>("Check5")->text(),
             QStringLiteral("Convert spot lighs and sun objects in normal lights (test)"));
    QVERIFY(h.get<QCheckBox>("Check3")->isChecked());
    QVERIFY(!h.get<QCheckBox>("Check1")->isChecked());
    QCOMPARE(h.get<QLineEdit>("Text4")->text(), QStringLiteral("0"));
    QCOMPARE(h.get<QComboBox>("Combo1")->count(), 5);
    QCOMPARE(h.get<QComboBox>("Combo2")->itemText(2), QStringLiteral("2 - Snow"));
    QCOMPARE(h.get<QComboBox>("Combo1")->currentIndex(), 0);
    // An empty list: the three frames are disabled until a level is added.
    for (const char* frame : {"Frame1", "Frame2", "Frame3"}) QVERIFY(!h.get<QGroupBox>(frame)->isEnabled());
    QVERIFY(std::filesystem::exists(h.files / "vosk.log"));
    QVERIFY(FileText(h.files / "vosk.log").starts_with("VOSK 1.0.6\r\n"));
}

void ConvertFormTest::cancelledFolderQuestionIsAskedAgain() {
    Harness h;
    h.start();  // no folder answer: cancelled
    QVERIFY2(std::filesystem::exists(h.settingsFile()), "a cancelled question leaves an empty settings file");
    QCOMPARE(std::filesystem::file_size(h.settingsFile()), std::uintmax_t{0});
    // A file that is not a settings file is asked about again, and left as it was when cancelled.
    std::ofstream(h.settingsFile(), std::ios::binary) << "not settings";
    h.start();
    QCOMPARE(FileText(h.settingsFile()), std::string("not settings"));
    h.dialogs.folderAnswers.push_back(QString::fromStdString(h.trle.string()));
    h.start();
    QCOMPARE(h.dialogs.questions.count(QStringLiteral("Select TRLE folder:")), 3);
    QCOMPARE(std::filesystem::file_size(h.settingsFile()), std::uintmax_t{261});
}

void ConvertFormTest::addedLevelIsEditedThroughTheControls() {
    Harness h;
    h.writeSettings(h.settingsWith({}));
    ConvertForm& form = h.start();
    h.dialogs.textAnswers.push_back(QStringLiteral("Castle"));
    QTest::mouseClick(h.get<QPushButton>("Command8"), Qt::LeftButton);

    QCOMPARE(h.dialogs.questions.last(), QStringLiteral("Level name|Insert level name:|"));
    auto* ll = h.get<QListWidget>("ll");
    QCOMPARE(ll->count(), 1);
    QCOMPARE(ll->item(0)->text(), QStringLiteral("Castle"));  // the answer as given
    QVERIFY(h.get<QGroupBox>("Frame1")->isEnabled());
    QCOMPARE(form.selectedLevel(), -1);  // the new entry is not selected

    // With nothing selected, typing stores nothing.
    h.get<QLineEdit>("Text2")->setText(QStringLiteral("/ignored.tr2"));
    QCOMPARE(ShownText(form.settings().Levels[0].BasePath), std::string());

    ll->setCurrentRow(0);
    QCOMPARE(form.selectedLevel(), 0);
    QCOMPARE(h.get<QLineEdit>("Text2")->text(), QString());
    auto* text1 = h.get<QLineEdit>("Text1");
    QTest::keyClicks(text1, QStringLiteral("/maps/castle.tom"));
    h.get<QLineEdit>("Text3")->setText(QStringLiteral("/out/castle.trc"));
    h.get<QCheckBox>("Check1")->click();
    h.get<QCheckBox>("Check3")->click();  // was on from the start state; the new entry's flag is clear
    auto* combo1 = h.get<QComboBox>("Combo1");
    combo1->setFocus();
    QTest::keyClick(combo1, Qt::Key_Down);
    QTest::keyClick(combo1, Qt::Key_Down);
    QTest::keyClick(h.get<QComboBox>("Combo2"), Qt::Key_Down);

    const LevelEntry& e = form.settings().Levels[0];
    QCOMPARE(ShownText(e.SourcePath), std::string("/maps/castle.tom"));
    QCOMPARE(ShownText(e.NewPath), std::string("/out/castle.trc"));
    QCOMPARE(e.EraseItems, std::int16_t{-1});
    QCOMPARE(e.EraseStatics, std::int16_t{0});
    QCOMPARE(e.LaraTypeIndex, std::int16_t{2});
    QCOMPARE(e.WeatherIndex, std::int16_t{1});

    // A path longer than the field is stored cut to 256 characters.
    text1->setText(QString(300, QLatin1Char('x')));
    QCOMPARE(ShownText(form.settings().Levels[0].SourcePath), std::string(256, 'x'));
}

void ConvertFormTest::uvRangeBoxKeepsOnlyValuesUpTo255() {
    Harness h;
    h.writeSettings(h.settingsWith({Entry("a", "", "", "")}));
    ConvertForm& form = h.start();
    auto* text4 = h.get<QLineEdit>("Text4");
    struct Case {
        const char* typed;
        const char* shown;
        int stored;
    };
    for (const Case& c : {Case{"255", "255", 255}, Case{"300", "255", 255}, Case{"12a", "255", 255},
                          Case{"", "255", 255}, Case{"-3", "255", 255}, Case{"7", "7", 7}, Case{"256", "7", 7}}) {
        text4->setText(QString::fromLatin1(c.typed));
        QCOMPARE(text4->text(), QString::fromLatin1(c.shown));
        QCOMPARE(int{form.settings().Levels[0].UvRange}, c.stored);
    }
}

void ConvertFormTest::optionsFollowTheSelectedLevel() {
    Harness h;
    LevelEntry a = Entry("a", "/a.tr4   ", "/a.tr2", "/a_new.tr2");
    a.UvRange = 40;
    a.LaraTypeIndex = 4;
    LevelEntry b = Entry("b", "/b.tom", "/b.trc", "/b_new.trc");
    b.EraseStatics = kFlagSet;
    h.writeSettings(h.settingsWith({a, b}));
    ConvertForm& form = h.start();

    QCOMPARE(form.selectedLevel(), 0);  // the first level is selected at start
    QCOMPARE(h.get<QLineEdit>("Text1")->text(), QStringLiteral("/a.tr4"));  // trailing blanks removed
    QCOMPARE(h.get<QLineEdit>("Text4")->text(), QStringLiteral("40"));
    QCOMPARE(h.get<QComboBox>("Combo1")->currentIndex(), 4);
    QVERIFY(!h.get<QCheckBox>("Check2")->isChecked());
    QVERIFY(h.get<QPushButton>("Command13")->isEnabled());

    h.get<QCheckBox>("Check4")->click();  // cutscene on for level a
    auto* ll = h.get<QListWidget>("ll");
    ll->setCurrentRow(1);
    QCOMPARE(h.get<QLineEdit>("Text2")->text(), QStringLiteral("/b.trc"));
    QVERIFY(h.get<QCheckBox>("Check2")->isChecked());
    QVERIFY(!h.get<QCheckBox>("Check4")->isChecked());
    ll->setCurrentRow(0);
    QVERIFY(h.get<QCheckBox>("Check4")->isChecked());
    QCOMPARE(form.settings().Levels[0].Cutscene, std::int16_t{-1});
    QCOMPARE(form.settings().Levels[1].Cutscene, std::int16_t{0});
}

void ConvertFormTest::settingsSaveAndReloadByteForByte() {
    Harness h;
    LevelEntry a = Entry("First", "/src/a.tr4", "/base/a.phd", "/new/a.phd");
    for (std::size_t i = 0; i < a.Reserved.size(); ++i) a.Reserved[i] = static_cast<std::uint8_t>(255 - i);
    h.writeSettings(h.settingsWith({a}));
    h.start();
    h.dialogs.textAnswers.push_back(QStringLiteral("Second"));
    h.get<QPushButton>("Command8")->click();
    h.get<QListWidget>("ll")->setCurrentRow(1);
    h.get<QLineEdit>("Text1")->setText(QStringLiteral("/src/b.tr4"));
    h.get<QLineEdit>("Text4")->setText(QStringLiteral("99"));
    h.get<QPushButton>("Command11")->click();

    std::vector<std::uint8_t> saved = FileBytes(h.settingsFile());
    QCOMPARE(saved.size(), std::size_t{2847});
    QCOMPARE(int{saved[4]}, 2);
    const std::size_t second = 5 + 1293;
    QCOMPARE(std::string(saved.begin() + second, saved.begin() + second + 10), std::string("/src/b.tr4"));
    QCOMPARE(int{saved[second + 1024 + 12]}, 99);                         // UvRange
    QCOMPARE(int{saved[5 + 1024 + 13]}, 255);                             // first level's reserved bytes kept
    QCOMPARE(std::string(saved.begin() + second + 768, saved.begin() + second + 774), std::string("Second"));

    // A second run loads the same list and saves exactly the same bytes.
    h.form.reset();
    ConvertForm& again = h.start();
    QCOMPARE(h.get<QListWidget>("ll")->count(), 2);
    QCOMPARE(h.get<QLineEdit>("Text1")->text(), QStringLiteral("/src/a.tr4"));
    h.get<QListWidget>("ll")->setCurrentRow(1);
    QCOMPARE(h.get<QLineEdit>("Text4")->text(), QStringLiteral("99"));
    std::filesystem::remove(h.settingsFile());
    h.get<QPushButton>("Command11")->click();
    QCOMPARE(FileBytes(h.settingsFile()), saved);
    QVERIFY(again.settings().Levels.size() == 2);
}

void ConvertFormTest::buildsALevelOnTheWorkerThread() {
    Harness h;
    auto source = h.level(LevelVersion::Tr4, 11, "source.tr4");
    auto base = h.level(LevelVersion::Tr3, 12, "base.tr2");
    auto newLevel = h.levels / "new.tr2";
    h.writeSettings(h.settingsWith({Entry("e2e", source.string(), base.string(), newLevel.string())}));
    ConvertForm& form = h.start();
    h.get<QListWidget>("l")->addItem(QStringLiteral("an old line"));
    QSignalSpy done(&form, &ConvertForm::jobFinished);

    QTest::mouseClick(h.get<QPushButton>("Command1"), Qt::LeftButton);
    // The window stays live while the job runs, and a second run cannot be started.
    QVERIFY(form.busy());
    QVERIFY(!h.get<QPushButton>("Command1")->isEnabled());
    QVERIFY(!h.get<QPushButton>("Command7")->isEnabled());
    QVERIFY(done.wait(kJobTimeoutMs));

    QStringList lines = Lines(h.get<QListWidget>("l"));
    QVERIFY2(done.first().first().toInt() == kConversionDone, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(h.get<QPushButton>("Command1")->isEnabled());
    QVERIFY2(!lines.contains(QStringLiteral("an old line")), "the log list is cleared by a build");
    QVERIFY2(lines.contains(QStringLiteral("Conversion done")), qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(lines.last().trimmed(), QString::fromStdString(newLevel.string()));
    QVERIFY(lines[lines.size() - 2].startsWith(QStringLiteral("New level written to")));
    // The generated source places objects the base has no moveable for: the check's warnings
    // stand out in the list, and the end of the build counts them.
    auto* list = h.get<QListWidget>("l");
    int warnings = 0;
    for (int i = 0; i < list->count(); ++i) {
        const bool warning = lines[i].startsWith(QStringLiteral("Warning: "));
        warnings += warning ? 1 : 0;
        QCOMPARE(list->item(i)->font().bold(), warning);
        QCOMPARE(list->item(i)->foreground().color() == QColor(0xB0, 0x30, 0x00), warning);
    }
    QVERIFY2(warnings > 0, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.contains(QStringLiteral("Compatibility check: %1 warnings").arg(warnings)));
    QCOMPARE(lines[lines.size() - 3], QStringLiteral("This build: %1 warnings (marked in the list)").arg(warnings));
    QCOMPARE(h.get<QProgressBar>("p")->value(), 0);
    QVERIFY(std::filesystem::file_size(newLevel) > 0);
    const std::string logFile = FileText(h.files / "vosk.log");
    QVERIFY(logFile.find("\r\nConversion begins\r\n") != std::string::npos);
    QVERIFY(logFile.find("] Conversion done\r\n") != std::string::npos);
}

// "Show level" waits for a build that is done, then shows the new level's picture: a
// picture with the level drawn in it, not a blank one.
void ConvertFormTest::showLevelOpensThePictureOfTheNewLevel() {
    Harness h;
    auto source = h.level(LevelVersion::Tr4, 31, "source.tr4");
    auto base = h.level(LevelVersion::Tr2, 32, "base.tr2");
    auto newLevel = h.levels / "shown.tr2";
    h.writeSettings(h.settingsWith({Entry("shown", source.string(), base.string(), newLevel.string())}));
    ConvertForm& form = h.start();
    auto* show = h.get<QPushButton>("ShowLevel");
    auto* buildAll = h.get<QPushButton>("BuildAll");
    QVERIFY(!show->isEnabled());
    // In the strip "Build all" uses, beside it, not over it.
    QCOMPARE(show->y(), buildAll->y());
    QVERIFY(show->geometry().right() < buildAll->x());
    QVERIFY(show->geometry().bottom() < h.get<QGroupBox>("Frame1")->y());

    QSignalSpy done(&form, &ConvertForm::jobFinished);
    QTest::mouseClick(h.get<QPushButton>("Command1"), Qt::LeftButton);
    QVERIFY(!show->isEnabled());
    QVERIFY(done.wait(kJobTimeoutMs));
    QCOMPARE(done.first().first().toInt(), static_cast<int>(kConversionDone));
    QVERIFY(show->isEnabled());

    QTest::mouseClick(show, Qt::LeftButton);
    auto* dialog = form.findChild<PictureDialog*>(QStringLiteral("PictureDialog"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->windowTitle().contains(QStringLiteral("shown.tr2")));
    const QImage image = dialog->image();
    QVERIFY(!image.isNull());
    // The corner is the background; the level covers a fair share of the rest.
    const QRgb background = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != background ? 1 : 0;
    QVERIFY2(drawn > image.width() * image.height() / 50, qPrintable(QString::number(drawn)));
    QVERIFY(h.dialogs.messages.empty());
}

void ConvertFormTest::roomFileIsCompiledBeforeTheConversion() {
    Harness h;
    auto compiled = h.level(LevelVersion::Tr4, 21, "compiled.tr4");
    auto base = h.level(LevelVersion::Tr2, 22, "base.tr2");
    auto newLevel = h.levels / "castle_new.tr2";
    std::ofstream(h.levels / "castle.tom") << "room file";
    h.writeSettings(h.settingsWith({Entry("room", (h.levels / "castle.tom").string(), base.string(), newLevel.string())}));

    std::vector<std::string> seenArguments;
    auto fakeCompiler = [&](const std::filesystem::path& trle, const std::string& roomFile) {
        seenArguments = {trle.string(), roomFile};
        // Writes the level a while after it starts: a conversion that did not wait would
        // find no level.
        return std::optional<ExternalCommand>(ExternalCommand{
            "/bin/sh",
            {"-c", "sleep 0.5; cp \"$1\" \"$2\"", "sh", compiled.string(), (trle / "DATA" / "castle.TR4").string()},
            trle});
    };
    ConvertForm& form = h.start({}, fakeCompiler);
    QSignalSpy done(&form, &ConvertForm::jobFinished);
    h.get<QPushButton>("Command1")->click();
    QVERIFY(form.busy());
    QVERIFY(!h.get<QPushButton>("Command1")->isEnabled());
    QVERIFY(done.wait(kJobTimeoutMs));

    QCOMPARE(seenArguments, (std::vector<std::string>{h.trle.string(), (h.levels / "castle.tom").string()}));
    QStringList lines = Lines(h.get<QListWidget>("l"));
    QCOMPARE(lines.first(), QStringLiteral("Compiling TOM"));
    QVERIFY2(done.first().first().toInt() == kConversionDone, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.contains(QStringLiteral("Conversion done")), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(std::filesystem::exists(newLevel));
}

void ConvertFormTest::missingRoomCompilerIsReported() {
    Harness h;
    h.writeSettings(h.settingsWith({Entry("room", "/maps/castle.tom", "/b.tr2", "/n.tr2")}));
    auto missing = [](const std::filesystem::path& trle, const std::string& roomFile) {
        return std::optional<ExternalCommand>(
            ExternalCommand{(trle / "no-such-program").string(), {roomFile}, trle});
    };
    ConvertForm& form = h.start({}, missing);
    QSignalSpy done(&form, &ConvertForm::jobFinished);
    h.get<QPushButton>("Command1")->click();
    QVERIFY(done.count() == 1 || done.wait(10000));
    QCOMPARE(done.first().first().toInt(), int{kConversionStopped});
    QStringList lines = Lines(h.get<QListWidget>("l"));
    QVERIFY2(lines.last().startsWith(QStringLiteral("BuildLevel() -> Error: cannot start")), qPrintable(lines.last()));
    QVERIFY(!form.busy());
    QVERIFY(h.get<QPushButton>("Command1")->isEnabled());
}

// A compiler that fails, or ends well without writing, leaves an earlier compile's level in
// DATA: that level is not the room file's and is not converted; the earlier new level stays.
void ConvertFormTest::failedRoomCompileConvertsNothing() {
    struct Case {
        const char* what;
        const char* script;    // the stand-in compiler's shell commands
        const char* howEnded;  // the error after "tom2pc.exe "
    };
    for (const Case& c : {Case{"failure status", "exit 3", "ended with status 3 without compiling "},
                          Case{"status 0, nothing written", "exit 0", "ended with status 0 without writing "}}) {
        Harness h;
        auto earlier = h.level(LevelVersion::Tr4, 23, "earlier.tr4");
        auto base = h.level(LevelVersion::Tr2, 24, "base.tr2");
        const auto compiled = h.trle / "DATA" / "castle.TR4";
        std::filesystem::copy_file(earlier, compiled);
        std::filesystem::last_write_time(compiled, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        const auto newLevel = h.levels / "castle_new.tr2";
        std::ofstream(newLevel) << "the earlier new level";
        const auto newBytes = FileBytes(newLevel);
        std::ofstream(h.levels / "castle.tom") << "room file";
        h.writeSettings(h.settingsWith({Entry("room", (h.levels / "castle.tom").string(), base.string(), newLevel.string())}));
        auto standIn = [&](const std::filesystem::path& trle, const std::string&) {
            return std::optional<ExternalCommand>(ExternalCommand{"/bin/sh", {"-c", c.script}, trle});
        };
        ConvertForm& form = h.start({}, standIn);
        QSignalSpy done(&form, &ConvertForm::jobFinished);
        h.get<QPushButton>("Command1")->click();
        QVERIFY(done.wait(kJobTimeoutMs));

        const QStringList lines = Lines(h.get<QListWidget>("l"));
        const QByteArray shown = (QString::fromLatin1(c.what) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'))).toUtf8();
        QVERIFY2(done.first().first().toInt() == kConversionFailed, shown.constData());
        const QString error = QStringLiteral("Path/File access error: tom2pc.exe ") + QLatin1String(c.howEnded) +
                              Q(compiled) + QStringLiteral("; nothing was converted");
        QCOMPARE(lines, (QStringList{QStringLiteral("Compiling TOM"), error + QStringLiteral(" (75)")}));
        QCOMPARE(h.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(h.dialogs.messages.front().title, QStringLiteral("Error"));
        QCOMPARE(h.dialogs.messages.front().text, error);
        QVERIFY2(FileBytes(newLevel) == newBytes, c.what);
        QVERIFY(!form.busy());
        QVERIFY(h.get<QPushButton>("Command1")->isEnabled());
    }
}

// `convert N` after the batch file ran the compiler: the status the batch passes on, or a
// level in DATA older than the room file, converts nothing and ends with the failure status.
void ConvertFormTest::commandLineConvertsNothingAfterAFailedCompile() {
    struct Case {
        const char* what;
        QStringList arguments;
        int roomAgeMinutes;  // the level in DATA is 30 minutes old
        const char* error;   // what the error says after "tom2pc.exe "; nothing when converted
    };
    for (const Case& c : {Case{"failure status", {QStringLiteral("0"), QStringLiteral("3")}, 60,
                               "ended with status 3 without compiling "},
                          Case{"room file saved after the level", {QStringLiteral("0"), QStringLiteral("0")}, 5,
                               "did not write "},
                          Case{"compiled after the room file was saved", {QStringLiteral("0"), QStringLiteral("0")}, 60,
                               nullptr}}) {
        Harness h;
        auto earlier = h.level(LevelVersion::Tr4, 25, "earlier.tr4");
        auto base = h.level(LevelVersion::Tr3, 26, "base.tr2");
        const auto compiled = h.trle / "DATA" / "castle.TR4", room = h.levels / "castle.tom";
        const auto now = std::filesystem::file_time_type::clock::now();
        std::filesystem::copy_file(earlier, compiled);
        std::filesystem::last_write_time(compiled, now - std::chrono::minutes(30));
        std::ofstream(room) << "room file";
        std::filesystem::last_write_time(room, now - std::chrono::minutes(c.roomAgeMinutes));
        const auto newLevel = h.levels / "castle_new.tr2";
        std::ofstream(newLevel) << "the earlier new level";
        const auto newBytes = FileBytes(newLevel);
        h.writeSettings(h.settingsWith({Entry("room", room.string(), base.string(), newLevel.string())}));
        h.start(c.arguments);
        QTRY_VERIFY_WITH_TIMEOUT(!h.exits.empty(), kJobTimeoutMs);
        const QStringList lines = Lines(h.get<QListWidget>("l"));
        const QByteArray shown = (QString::fromLatin1(c.what) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'))).toUtf8();
        if (!c.error) {
            QVERIFY2(h.exits == std::vector<int>{kExitDone}, shown.constData());
            QVERIFY2(FileBytes(newLevel) != newBytes, c.what);
            continue;
        }
        QVERIFY2(h.exits == std::vector<int>{kExitConversionFailed}, shown.constData());
        // The room file's time is named when it is what shows the level stale.
        const QString error = QStringLiteral("Path/File access error: tom2pc.exe ") + QLatin1String(c.error) + Q(compiled) +
                              (c.arguments[1] == QStringLiteral("0") ? QStringLiteral(" after ") + Q(room) + QStringLiteral(" was saved") : QString()) +
                              QStringLiteral("; nothing was converted");
        QCOMPARE(lines, QStringList{error + QStringLiteral(" (75)")});
        QCOMPARE(h.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(h.dialogs.messages.front().title, QStringLiteral("Error"));
        QCOMPARE(h.dialogs.messages.front().text, error);
        QVERIFY2(FileBytes(newLevel) == newBytes, c.what);
    }
}

void ConvertFormTest::writesTheBatchFile() {
    Harness h;
    h.writeSettings(h.settingsWith({Entry("a", "/a.tr4", "", ""), Entry("b", "/my maps/b & c.tom", "", "")}));
    h.start();
    h.get<QListWidget>("ll")->setCurrentRow(1);

    h.dialogs.textAnswers.push_back(QString());  // an empty answer writes nothing
    h.get<QPushButton>("Command13")->click();
    QCOMPARE(h.dialogs.questions.last(), QStringLiteral("Insert name|Insert BAT name:|CONV.BAT"));
    QCOMPARE(h.get<QListWidget>("l")->count(), 0);
    QVERIFY(!std::filesystem::exists(h.trle / "CONV.BAT"));

    h.dialogs.textAnswers.push_back(QStringLiteral("CONV.BAT"));
    h.get<QPushButton>("Command13")->click();
    QCOMPARE(FileText(h.trle / "CONV.BAT"),
             std::string("@echo off\r\necho Kessrin beta\r\necho Created by Brenwick\r\necho.\r\n"
                         "echo Building TR4 level...\r\ntom2pc.exe \"/my maps/b & c.tom\"\r\n"
                         "echo Building destination level...\r\nconvert.exe 1 %ERRORLEVEL%\r\n"));
    QCOMPARE(Lines(h.get<QListWidget>("l")), (QStringList{QStringLiteral("Building BAT"), QStringLiteral("Done")}));
}

// An installed program: the level list in the user's config folder, the log and the work files
// in the state folder, and the batch file calls the program where it is installed.
void ConvertFormTest::settingsAndWorkFilesKeepTheirOwnFolders() {
    Harness h;
    h.settingsFolder = h.files.parent_path() / "config";
    std::filesystem::create_directories(h.settingsFolder);
    h.programFile = "/usr/bin/vosk-convert";
    auto source = h.level(LevelVersion::Tr4, 41, "source.tr4");
    auto base = h.level(LevelVersion::Tr2, 42, "base.tr2");
    h.writeSettings(h.settingsWith({Entry("listed", source.string(), base.string(), (h.levels / "new.tr2").string())}));
    h.start({QStringLiteral("0")});
    QTRY_VERIFY_WITH_TIMEOUT(!h.exits.empty(), kJobTimeoutMs);
    QCOMPARE(h.exits, std::vector<int>{kExitDone});
    QVERIFY(FileText(h.files / "vosk.log").find("Conversion done") != std::string::npos);
    QVERIFY(std::filesystem::exists(h.files / "temp.tr2"));
    // The config folder holds the level list and nothing else; no list appears beside the log.
    std::vector<std::string> inConfig;
    for (const auto& f : std::filesystem::directory_iterator(h.settingsFolder)) inConfig.push_back(f.path().filename().string());
    QCOMPARE(inConfig, std::vector<std::string>{kSettingsFileName});
    QVERIFY(!std::filesystem::exists(h.files / kSettingsFileName));

    h.start();
    h.get<QListWidget>("ll")->setCurrentRow(0);
    h.dialogs.textAnswers.push_back(QStringLiteral("CONV.BAT"));
    h.get<QPushButton>("Command13")->click();
    const std::string batch = FileText(h.trle / "CONV.BAT");
    QVERIFY2(batch.ends_with("\r\n/usr/bin/vosk-convert 0 %ERRORLEVEL%\r\n"), batch.c_str());
}

void ConvertFormTest::commandLineConvertsTheListedLevel() {
    Harness h;
    auto source = h.level(LevelVersion::Tr4, 31, "source.tr4");
    auto base = h.level(LevelVersion::Tr3, 32, "base.tr2");
    // Entry 1 names a room file: its compiled level is read from the editor's DATA folder.
    std::filesystem::copy_file(source, h.trle / "DATA" / "castle.TR4");
    h.writeSettings(h.settingsWith({Entry("direct", source.string(), base.string(), (h.levels / "zero.tr2").string()),
                                    Entry("room", "/maps/castle.tom", base.string(), (h.levels / "one.tr2").string())}));
    for (int index : {0, 1}) {
        h.exits.clear();
        ConvertForm& form = h.start({QString::number(index) + QStringLiteral("abc")});
        QVERIFY(form.commandLineMode());
        QCOMPARE(form.selectedLevel(), index);
        QCOMPARE(form.size(), QSize(424, 379));
        QTRY_VERIFY_WITH_TIMEOUT(!h.exits.empty(), kJobTimeoutMs);
        QCOMPARE(h.exits, std::vector<int>{kExitDone});
        QVERIFY(Lines(h.get<QListWidget>("l")).contains(QStringLiteral("Conversion done")));
    }
    QVERIFY(std::filesystem::exists(h.levels / "zero.tr2"));
    QVERIFY(std::filesystem::exists(h.levels / "one.tr2"));
    QVERIFY(h.dialogs.messages.empty());

    // A conversion that stops early ends with a failure status and no box; one that takes the
    // error exit (a new level in a missing folder) shows its "Error" box, as the window does,
    // before the program ends.
    struct Case {
        std::filesystem::path newLevel;
        std::size_t boxes;
    };
    for (const Case& c : {Case{h.levels / "x.tr2", 0}, Case{h.levels / "no such folder" / "x.tr2", 1}}) {
        h.writeSettings(h.settingsWith({Entry("bad", base.string() + ".tr4", base.string(), c.newLevel.string())}));
        h.exits.clear();
        h.dialogs.messages.clear();
        h.start({QStringLiteral("0")});
        QTRY_VERIFY_WITH_TIMEOUT(!h.exits.empty(), kJobTimeoutMs);
        QCOMPARE(h.exits, std::vector<int>{kExitConversionFailed});
        QCOMPARE(h.dialogs.messages.size(), c.boxes);
        if (c.boxes > 0) {
            QCOMPARE(h.dialogs.messages.front().title, QStringLiteral("Error"));
        }
    }
}

void ConvertFormTest::commandLineRefusesAnIndexOutsideTheList() {
    Harness h;
    h.writeSettings(h.settingsWith({Entry("only", "/a.tr4", "/b.tr2", "/c.tr2")}));
    for (const char* argument : {"1", "-1", "99999999999"}) {
        h.exits.clear();
        h.dialogs.messages.clear();
        ConvertForm& form = h.start({QString::fromLatin1(argument)});
        QTRY_VERIFY(!h.exits.empty());
        QCOMPARE(h.exits, std::vector<int>{kExitBadArguments});
        QVERIFY2(h.dialogs.messages.empty(), "a script must not wait for a click");
        const QString log = Lines(h.get<QListWidget>("l")).join(QLatin1Char('\n'));
        QVERIFY2(log.contains(QStringLiteral("levels 0 to 0")), qPrintable(log));
        QVERIFY(!form.busy());
    }
}

void ConvertFormTest::commandLineWithoutSettingsFails() {
    Harness h;
    h.start({QStringLiteral("0")});
    QTRY_VERIFY(!h.exits.empty());
    QCOMPARE(h.exits, std::vector<int>{kExitBadArguments});
    QVERIFY2(h.dialogs.questions.isEmpty(), "a script is not asked for the editor folder");
    QVERIFY2(h.dialogs.messages.empty(), "a script must not wait for a click");
    QVERIFY(Lines(h.get<QListWidget>("l")).join(QLatin1Char('\n')).contains(QStringLiteral("settings.dat")));
}

void ConvertFormTest::commandLineProgramEndsWithoutTheWindowsUnload() {
    // The program itself, copied into a folder of its own: that folder holds its settings and log.
    Harness h;
    const std::filesystem::path program = h.files / "convert";
    std::filesystem::copy_file(VOSK_CONVERT_PROGRAM, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    h.writeSettings(h.settingsWith({Entry("only", "/a.tr4", "/b.tr2", "/c.tr2")}));
    QProcess run;
    run.start(Q(program), {QStringLiteral("3")});
    QVERIFY(run.waitForFinished(kJobTimeoutMs));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), int{kExitBadArguments});
    const std::string log = FileText(h.files / "vosk.log");
    QVERIFY2(log.find("There is no level 3") != std::string::npos, log.c_str());
    QVERIFY2(log.find("VOSK ends") == std::string::npos, "the log file gets no end line in this mode");
}

void ConvertFormTest::extractWadReadsTheTr4Level() {
    Harness h;
    auto source = WriteGeneratedLevel(h.trle, LevelVersion::Tr4, 41, "inspect.tr4");
    h.writeSettings(h.settingsWith({Entry("x", source.string(), "", "")}));
    ConvertForm& form = h.start();
    QSignalSpy done(&form, &ConvertForm::jobFinished);
    h.get<QPushButton>("Command7")->click();
    QVERIFY(done.wait(kJobTimeoutMs));
    QStringList lines = Lines(h.get<QListWidget>("l"));
    QVERIFY2(done.first().first().toInt() == kConversionDone, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(lines.first(), QStringLiteral("Opening ") + Q(source) + QStringLiteral("..."));
    QVERIFY(lines.contains(QStringLiteral("Livello di Tomb Raider IV")));
    QVERIFY(lines.contains(QStringLiteral("Numero di stanze: 3")));
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("Lettura completata"), QStringLiteral("Done")}));
    QVERIFY(std::filesystem::exists(h.files / "geometry.tmp"));
}

// A level built with TRNG goes through the inspection reader and a build like any other; the
// check's line about its TRNG data, and the line of a check that could not read the source,
// stand out in the list like any finding and are counted at the end.
void ConvertFormTest::levelsBuiltWithTrngAreReadAndTheCheckSaysWhatItCouldNot() {
    auto marked = [](QListWidget* list, int i) {
        return list->item(i)->font().bold() && list->item(i)->foreground().color() == QColor(0xB0, 0x30, 0x00);
    };
    {
        Harness h;
        auto source = WriteTrngLevel(h.trle, 43, "trng.tr4");
        h.writeSettings(h.settingsWith({Entry("x", source.string(), "", "")}));
        ConvertForm& form = h.start();
        QSignalSpy done(&form, &ConvertForm::jobFinished);
        h.get<QPushButton>("Command7")->click();
        QVERIFY(done.wait(kJobTimeoutMs));
        const QStringList lines = Lines(h.get<QListWidget>("l"));
        QVERIFY2(done.first().first().toInt() == kConversionDone, qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("Lettura completata"), QStringLiteral("Done")}));
    }
    struct Build {
        const char* what;
        int sizeWord;  // the "NGLE" size written over the block's own; 0 keeps it
        QString line;  // the marked line the build shows
        QString summary;
    };
    const Build builds[] = {
        {"whole", 0, QStringLiteral("Warning: the source level's TRNG data is not carried, the TR3 game has no TRNG: "),
         QStringLiteral("Compatibility check: %1 warnings")},
        {"damaged", 0x7FFFFFF0,
         QStringLiteral("Compatibility check not run: Damaged data: the \"NGLE\" size 2147483632 points outside the file"),
         QStringLiteral("Compatibility check: not checked")},
    };
    for (const Build& b : builds) {
        Harness h;
        auto source = WriteTrngLevel(h.levels, 44, "source.tr4");
        if (b.sizeWord != 0) {
            std::vector<std::uint8_t> bytes = FileBytes(source);
            for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(b.sizeWord >> (8 * i));
            WriteWholeFile(source, bytes, "test");
        }
        auto base = h.level(LevelVersion::Tr3, 45, "base.tr2");
        auto newLevel = h.levels / "new.tr2";
        h.writeSettings(h.settingsWith({Entry(b.what, source.string(), base.string(), newLevel.string())}));
        ConvertForm& form = h.start();
        QSignalSpy done(&form, &ConvertForm::jobFinished);
        QTest::mouseClick(h.get<QPushButton>("Command1"), Qt::LeftButton);
        QVERIFY(done.wait(kJobTimeoutMs));
        const QStringList lines = Lines(h.get<QListWidget>("l"));
        const QString all = lines.join(QLatin1Char('\n'));
        QVERIFY2(done.first().first().toInt() == kConversionDone, qPrintable(all));
        auto* list = h.get<QListWidget>("l");
        int shown = -1, markedLines = 0;
        for (int i = 0; i < list->count(); ++i) {
            if (lines[i].startsWith(b.line)) shown = i;
            markedLines += marked(list, i) ? 1 : 0;
        }
        QVERIFY2(shown >= 0, qPrintable(all));
        QVERIFY(marked(list, shown));
        const QString summary = b.summary.contains(QStringLiteral("%1")) ? b.summary.arg(markedLines) : b.summary;
        QVERIFY2(lines.contains(summary), qPrintable(all));
        QCOMPARE(lines[lines.size() - 3], QStringLiteral("This build: %1 (marked in the list)")
                                              .arg(markedLines == 1 ? QStringLiteral("1 warning")
                                                                    : QStringLiteral("%1 warnings").arg(markedLines)));
    }
}

void ConvertFormTest::droppedFileFillsAPathBox() {
    Harness h;
    h.writeSettings(h.settingsWith({Entry("x", "", "", "")}));
    ConvertForm& form = h.start();
    auto base = WriteGeneratedLevel(h.trle, LevelVersion::Tr1, 51, "dropped.phd");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(base))});
    auto* text2 = h.get<QLineEdit>("Text2");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text2, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text2, &drop);
    QCOMPARE(text2->text(), Q(base));
    QCOMPARE(ShownText(form.settings().Levels[0].BasePath), base.string());
}

void ConvertFormTest::exitClosesTheWindow() {
    Harness h;
    h.writeSettings(h.settingsWith({}));
    ConvertForm& form = h.start();
    QVERIFY(form.isVisible());
    h.get<QPushButton>("Command3")->click();
    QVERIFY(!form.isVisible());
    const std::string log = FileText(h.files / "vosk.log");
    QVERIFY(log.find("] VOSK ends\r\n") != std::string::npos);
}

void ConvertFormTest::buildAllBuildsEveryListedLevelAndSumsUp() {
    Harness h;
    auto source = h.level(LevelVersion::Tr4, 61, "source.tr4");
    auto base = h.level(LevelVersion::Tr3, 62, "base.tr2");
    std::ofstream(h.levels / "castle.tom") << "room file";
    // Level 1 is a room file: the editor's compiler runs first, as for "&Build level". Level 2
    // has a base that is no level and fails; level 3 after it is still built.
    auto fakeCompiler = [&](const std::filesystem::path& trle, const std::string&) {
        return std::optional<ExternalCommand>(ExternalCommand{
            "/bin/cp", {source.string(), (trle / "DATA" / "castle.TR4").string()}, trle});
    };
    std::ofstream(h.levels / "notalevel.tr2") << "not a level";
    h.writeSettings(h.settingsWith({
        Entry("Direct", source.string(), base.string(), (h.levels / "a.tr2").string()),
        Entry("Room", (h.levels / "castle.tom").string(), base.string(), (h.levels / "b.tr2").string()),
        Entry("Broken", source.string(), (h.levels / "notalevel.tr2").string(), (h.levels / "c.tr2").string()),
        Entry("Last", source.string(), base.string(), (h.levels / "d.tr2").string()),
    }));
    ConvertForm& form = h.start({}, fakeCompiler);
    QSignalSpy all(&form, &ConvertForm::allBuilt);
    auto* buildAll = h.get<QPushButton>("BuildAll");
    QCOMPARE(buildAll->text(), QStringLiteral("Build a&ll"));
    // In the free strip under the progress bar, clear of every other control of the window.
    for (QWidget* other : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != buildAll && other->isVisible()) {
            QVERIFY2(!other->geometry().intersects(buildAll->geometry()), qPrintable(other->objectName()));
        }
    }
    buildAll->click();
    QVERIFY(form.busy());
    QVERIFY(!buildAll->isEnabled());
    QVERIFY(!h.get<QPushButton>("Command1")->isEnabled());
    QVERIFY(all.wait(kJobTimeoutMs));

    QCOMPARE(all.first().first().toBool(), false);
    QVERIFY(!form.busy());
    QVERIFY(buildAll->isEnabled());
    const QStringList lines = Lines(h.get<QListWidget>("l"));
    const QString text = lines.join(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("Building level 0: Direct"));
    QVERIFY2(lines.indexOf(QStringLiteral("Building level 1: Room")) < lines.indexOf(QStringLiteral("Compiling TOM")), qPrintable(text));
    QCOMPARE(lines.count(QStringLiteral("Conversion done")), 3);
    // Generated levels place objects the base level has no moveable for: the compatibility check
    // warns, and the same number of times for each of the three built from the same pair.
    const QStringList tail = lines.mid(lines.size() - 5);
    QCOMPARE(tail.first(), QStringLiteral("Build all: 4 levels, 0 done, 3 done with warnings, 1 failed"));
    const qsizetype warnings = lines.filter(QRegularExpression(QStringLiteral("^Warning: "))).size();
    QVERIFY2(warnings > 0 && warnings % 3 == 0, qPrintable(text));
    const QString each = QStringLiteral(": done with %1 warnings").arg(warnings / 3);
    QCOMPARE(tail.mid(1), (QStringList{QStringLiteral("   0 Direct") + each, QStringLiteral("   1 Room") + each,
                                       QStringLiteral("   2 Broken: failed"), QStringLiteral("   3 Last") + each}));
    for (const char* written : {"a.tr2", "b.tr2", "d.tr2"}) QVERIFY2(std::filesystem::exists(h.levels / written), written);
}

void ConvertFormTest::commandLineAllSucceedsOnlyWhenEveryLevelIsDone() {
    Harness h;
    auto source = h.level(LevelVersion::Tr4, 71, "source.tr4");
    auto base = h.level(LevelVersion::Tr2, 72, "base.tr2");
    const LevelEntry first = Entry("one", source.string(), base.string(), (h.levels / "one.tr2").string());
    const LevelEntry second = Entry("two", source.string(), base.string(), (h.levels / "two.tr2").string());
    h.writeSettings(h.settingsWith({first, second}));
    ConvertForm& form = h.start({QStringLiteral("--all")});
    QVERIFY(form.commandLineMode());
    QCOMPARE(form.size(), QSize(424, 379));
    QTRY_VERIFY_WITH_TIMEOUT(!h.exits.empty(), kJobTimeoutMs);
    QCOMPARE(h.exits, std::vector<int>{kExitDone});
    QVERIFY(std::filesystem::exists(h.levels / "one.tr2") && std::filesystem::exists(h.levels / "two.tr2"));

    // The first level fails (its source is missing); the second is still built, and the status says failure.
    std::filesystem::remove(h.levels / "two.tr2");
    h.writeSettings(h.settingsWith({Entry("gone", (h.levels / "missing.tr4").string(), base.string(),
                                          (h.levels / "x.tr2").string()),
                                    second}));
    h.exits.clear();
    h.start({QStringLiteral("--all")});
    QTRY_VERIFY_WITH_TIMEOUT(!h.exits.empty(), kJobTimeoutMs);
    QCOMPARE(h.exits, std::vector<int>{kExitConversionFailed});
    QVERIFY(std::filesystem::exists(h.levels / "two.tr2"));
    const QStringList lines = Lines(h.get<QListWidget>("l"));
    QVERIFY2(lines.contains(QStringLiteral("Build all: 2 levels, 0 done, 1 done with warnings, 1 failed")),
             qPrintable(lines.join(QLatin1Char('\n'))));

    // An empty list is a wrong command line, not a success.
    h.writeSettings(h.settingsWith({}));
    h.exits.clear();
    h.start({QStringLiteral("--all")});
    QTRY_VERIFY(!h.exits.empty());
    QCOMPARE(h.exits, std::vector<int>{kExitBadArguments});
}

void ConvertFormTest::missingOptimiserIsNamedWhenTheBuildStarts() {
    Harness h;
    auto source = h.level(LevelVersion::Tr4, 81, "source.tr4");
    auto base = h.level(LevelVersion::Tr2, 82, "base.tr2");
    LevelEntry entry = Entry("opt", source.string(), base.string(), (h.levels / "new.tr2").string());
    entry.OptimizeTextures = kFlagSet;
    h.writeSettings(h.settingsWith({entry}));
    ConvertForm& form = h.start();
    QVERIFY(h.get<QCheckBox>("Check3")->isChecked());
    QSignalSpy done(&form, &ConvertForm::jobFinished);
    h.get<QPushButton>("Command1")->click();
    // Named before the level is built, so that the user can stop and untick the option.
    const QStringList first = Lines(h.get<QListWidget>("l"));
    QVERIFY(!first.isEmpty());
    QVERIFY2(first.first().startsWith(QStringLiteral("Warning: the texture optimiser ") + Q(h.files / "toptimizer.exe")),
             qPrintable(first.first()));
    QVERIFY(first.first().contains(QStringLiteral("Untick \"Optimize textures with toptimizer.exe\"")));
    QVERIFY(done.wait(kJobTimeoutMs));
    // The error at the end stays.
    QCOMPARE(done.first().first().toInt(), int{kConversionFailed});

    // With the option unticked the missing program does not matter, and nothing is said.
    h.get<QCheckBox>("Check3")->click();
    h.get<QPushButton>("Command1")->click();
    QVERIFY(done.wait(kJobTimeoutMs));
    QCOMPARE(done.last().first().toInt(), int{kConversionDone});
    QVERIFY(!Lines(h.get<QListWidget>("l")).first().startsWith(QStringLiteral("Warning: ")));
}

void ConvertFormTest::everyOptionCaptionFitsItsPlace() {
    Harness h;
    h.writeSettings(h.settingsWith({Entry("x", "", "", "")}));
    ConvertForm& form = h.start();
    const auto boxes = form.findChildren<WrapCheckBox*>();
    QCOMPARE(boxes.size(), qsizetype{5});
    for (WrapCheckBox* box : boxes) QVERIFY2(box->captionFits(), qPrintable(box->text()));
}

QTEST_MAIN(ConvertFormTest)
#include "convert_form_test.moc"
