// The window's room-file build with a real Windows program: a stand-in for the editor's room
// compiler, built with mingw-w64 when the test runs, started through wine from the editor's
// folder; the conversion then reads the level it wrote into DATA. The batch file "Build BAT"
// writes, run by wine's command interpreter, hands the compiler a room file in a folder named
// with an accented letter, letter for letter, and the compiler's status on.
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>

#include "app/convert/gui/convert_form.h"
#include "app/convert/gui/settings_file.h"
#include "fake_dialogs.h"
#include "test_levels.h"

using namespace vosk;
using namespace vosk::gui;
using namespace vosk::gui::testing;

namespace {

// The first start of wine in a new prefix sets the prefix up, which takes a while.
constexpr int kWineTimeoutMs = 480000;

std::string Output(QProcess& p) { return (p.readAllStandardOutput() + p.readAllStandardError()).toStdString(); }

std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a Windows program from C source with mingw-w64.
bool BuildWindowsProgram(const std::filesystem::path& exe, const QString& source) {
    QProcess compile;
    compile.start(QStringLiteral(VOSK_MINGW_GCC), {QStringLiteral("-O2"), QStringLiteral("-o"), Q(exe), source});
    if (!compile.waitForFinished(120000) || compile.exitCode() != 0) {
        qWarning("%s", Output(compile).c_str());
        return false;
    }
    return true;
}

// An editor's folder with the stand-in compiler, a room file (holding a TR4 level) and a base
// in the folder `mapsName`.
struct EditorSetup {
    explicit EditorSetup(const char* mapsName = "maps") : maps(root / mapsName) {}

    QTemporaryDir dir;
    std::filesystem::path root{dir.path().toStdString()};
    std::filesystem::path files = root / "program", trle = root / "trle";
    std::filesystem::path maps;
    std::filesystem::path room, base;

    bool make() {
        for (const auto& f : {files, trle / "DATA", maps}) std::filesystem::create_directories(f);
        if (!BuildWindowsProgram(trle / "tom2pc.exe", QStringLiteral(VOSK_STANDIN_SOURCE))) return false;
        // A prefix of this test's own, so that it neither touches the user's nor meets another
        // test's wine server.
        qputenv("WINEPREFIX", QByteArray::fromStdString((root / "wineprefix").string()));
        qputenv("WINEDEBUG", "-all");
        room = WriteGeneratedLevel(maps, LevelVersion::Tr4, 91, "castle.tom");
        base = WriteGeneratedLevel(maps, LevelVersion::Tr3, 92, "base.tr2");
        return true;
    }

    void writeSettings(const std::filesystem::path& newLevel) {
        Settings settings;
        LevelEntry entry;
        SetFixedText(entry.Name, "castle");
        SetFixedText(entry.SourcePath, room.string());
        SetFixedText(entry.BasePath, base.string());
        SetFixedText(entry.NewPath, newLevel.string());
        entry.OptimizeTextures = kFlagClear;
        settings.Levels.push_back(entry);
        SetFixedText(settings.TrleFolder, trle.string());
        WriteSettingsFile(files / kSettingsFileName, settings);
    }

    ~EditorSetup() {
        // The prefix's wine server ends with the test, before its folder is removed.
        QProcess stop;
        stop.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        stop.waitForFinished(30000);
    }
};

QStringList LogLines(ConvertForm& form) {
    QStringList lines;
    auto* log = form.findChild<QListWidget*>(QStringLiteral("l"));
    for (int i = 0; i < log->count(); ++i) lines << log->item(i)->text();
    return lines;
}

}  // namespace

class RoomCompilerWineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void roomFileIsCompiledByAWindowsProgramThroughWine();
    void batchFilePassesTheCompilersStatusOn();
};

void RoomCompilerWineTest::init() {
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty())
        QSKIP("wine is not installed (scripts/install-deps.sh installs it)");
    if (QStandardPaths::findExecutable(QStringLiteral(VOSK_MINGW_GCC)).isEmpty())
        QSKIP("the mingw-w64 compiler " VOSK_MINGW_GCC " is not installed (scripts/install-deps.sh installs it)");
}

void RoomCompilerWineTest::roomFileIsCompiledByAWindowsProgramThroughWine() {
    EditorSetup e;
    QVERIFY(e.make());
    const auto newLevel = e.maps / "castle.tr2";
    e.writeSettings(newLevel);

    FakeDialogs dialogs;
    ConvertFormSetup setup;
    setup.filesFolder = e.files;
    setup.dialogs = &dialogs;  // the room compiler: tom2pc.exe through wine, as for a user
    ConvertForm form(std::move(setup));
    form.start();
    QSignalSpy done(&form, &ConvertForm::jobFinished);
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QVERIFY(done.wait(kWineTimeoutMs));

    const QStringList lines = LogLines(form);
    const QByteArray shown = lines.join(QLatin1Char('\n')).toUtf8();
    QVERIFY2(done.first().first().toInt() == kConversionDone, shown.constData());
    QVERIFY2(lines.first().endsWith(QStringLiteral("] Compiling TOM")), shown.constData());
    QVERIFY(std::filesystem::exists(e.trle / "DATA" / "castle.TR4"));
    QCOMPARE(std::filesystem::file_size(e.trle / "DATA" / "castle.TR4"), std::filesystem::file_size(e.room));
    QVERIFY(std::filesystem::file_size(newLevel) > 0);
    QVERIFY(dialogs.messages.empty());
}

// The batch file "Build BAT" writes, run by wine's command interpreter: the stand-in compiler
// gets the room file in "cartes é" letter for letter (a misspelt path fails the compile), its
// last line hands the compiler's status to the level compiler (here a program that records its
// arguments), and `convert` given those arguments converts only after a compile that worked.
void RoomCompilerWineTest::batchFilePassesTheCompilersStatusOn() {
    EditorSetup e("cartes \xC3\xA9");
    QVERIFY(e.make());
    const std::filesystem::path recorderSource = e.root / "record.c";
    std::ofstream(recorderSource) << "#include <stdio.h>\n"
                                     "int main(int argc, char** argv) {\n"
                                     "    FILE* f = fopen(\"arguments.txt\", \"wb\");\n"
                                     "    for (int i = 1; i < argc; ++i) fprintf(f, \"%s\\n\", argv[i]);\n"
                                     "    return fclose(f);\n"
                                     "}\n";
    QVERIFY(BuildWindowsProgram(e.trle / "record.exe", Q(recorderSource)));
    const auto newLevel = e.maps / "castle.tr2";
    e.writeSettings(newLevel);

    FakeDialogs dialogs;
    dialogs.textAnswers.push_back(QStringLiteral("CONV.BAT"));
    {
        ConvertFormSetup setup;
        setup.filesFolder = e.files;
        setup.dialogs = &dialogs;
        setup.programFile = "record.exe";  // beside the batch file, in the editor's folder
        ConvertForm form(std::move(setup));
        form.start();
        form.findChild<QListWidget*>(QStringLiteral("ll"))->setCurrentRow(0);
        form.findChild<QPushButton*>(QStringLiteral("Command13"))->click();
    }
    QVERIFY(std::filesystem::exists(e.trle / "CONV.BAT"));

    struct Case {
        const char* what;
        QByteArray standInExit;  // empty: the stand-in compiles
        QStringList arguments;   // what the batch file hands on
        int exit;
    };
    for (const Case& c : {Case{"failure status", "3", {QStringLiteral("0"), QStringLiteral("3")}, kExitConversionFailed},
                          Case{"compiled", "", {QStringLiteral("0"), QStringLiteral("0")}, kExitDone}}) {
        std::ofstream(newLevel) << "the earlier new level";
        std::filesystem::remove(e.trle / "arguments.txt");
        QProcess batch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TOM2PC_STANDIN_EXIT"), QString::fromLatin1(c.standInExit));
        batch.setProcessEnvironment(environment);
        batch.setWorkingDirectory(Q(e.trle));
        batch.start(QStringLiteral("wine"), {QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("CONV.BAT")});
        QVERIFY(batch.waitForFinished(kWineTimeoutMs));
        const QStringList passed =
            QString::fromStdString(FileText(e.trle / "arguments.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(passed == c.arguments, qPrintable(QString::fromLatin1(c.what) + QStringLiteral(": ") + passed.join(QLatin1Char(' '))));

        std::vector<int> exits;
        ConvertFormSetup setup;
        setup.filesFolder = e.files;
        setup.dialogs = &dialogs;
        setup.arguments = passed;
        setup.exitProgram = [&exits](int status) { exits.push_back(status); };
        ConvertForm form(std::move(setup));
        form.start();
        QTRY_VERIFY_WITH_TIMEOUT(!exits.empty(), kWineTimeoutMs);
        const QByteArray shown = (QString::fromLatin1(c.what) + QLatin1Char('\n') + LogLines(form).join(QLatin1Char('\n'))).toUtf8();
        QVERIFY2(exits == std::vector<int>{c.exit}, shown.constData());
        QVERIFY2((FileText(newLevel) == "the earlier new level") == (c.exit != kExitDone), shown.constData());
    }
}

QTEST_MAIN(RoomCompilerWineTest)
#include "room_compiler_wine_test.moc"
