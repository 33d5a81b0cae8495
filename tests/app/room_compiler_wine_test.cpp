// The window's room-file build with a real Windows program: a stand-in for the editor's room
// compiler, built with mingw-w64 when the test runs, started through wine from the editor's
// folder; the conversion then reads the level it wrote into DATA.
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

}  // namespace

class RoomCompilerWineTest : public QObject {
    Q_OBJECT

private slots:
    void roomFileIsCompiledByAWindowsProgramThroughWine();
};

void RoomCompilerWineTest::roomFileIsCompiledByAWindowsProgramThroughWine() {
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty()) QSKIP("wine is not installed (scripts/install-deps.sh installs it)");
    if (QStandardPaths::findExecutable(QStringLiteral(VOSK_MINGW_GCC)).isEmpty())
        QSKIP("the mingw-w64 compiler " VOSK_MINGW_GCC " is not installed (scripts/install-deps.sh installs it)");

    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    const std::filesystem::path files = root / "program", trle = root / "trle", maps = root / "maps";
    for (const auto& f : {files, trle / "DATA", maps}) std::filesystem::create_directories(f);

    QProcess compile;
    compile.start(QStringLiteral(VOSK_MINGW_GCC),
                  {QStringLiteral("-O2"), QStringLiteral("-o"), Q(trle / "tom2pc.exe"), QStringLiteral(VOSK_STANDIN_SOURCE)});
    QVERIFY(compile.waitForFinished(120000));
    QVERIFY2(compile.exitCode() == 0, Output(compile).c_str());

    // A prefix of this test's own, so that it neither touches the user's nor meets another
    // test's wine server.
    qputenv("WINEPREFIX", QByteArray::fromStdString((root / "wineprefix").string()));
    qputenv("WINEDEBUG", "-all");

    const auto room = WriteGeneratedLevel(maps, LevelVersion::Tr4, 91, "castle.tom");
    const auto base = WriteGeneratedLevel(maps, LevelVersion::Tr3, 92, "base.tr2");
    const auto newLevel = maps / "castle.tr2";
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

    FakeDialogs dialogs;
    ConvertFormSetup setup;
    setup.filesFolder = files;
    setup.dialogs = &dialogs;  // the room compiler: tom2pc.exe through wine, as for a user
    ConvertForm form(std::move(setup));
    form.start();
    QSignalSpy done(&form, &ConvertForm::jobFinished);
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QVERIFY(done.wait(kWineTimeoutMs));

    QStringList lines;
    auto* log = form.findChild<QListWidget*>(QStringLiteral("l"));
    for (int i = 0; i < log->count(); ++i) lines << log->item(i)->text();
    const QByteArray shown = lines.join(QLatin1Char('\n')).toUtf8();
    QVERIFY2(done.first().first().toInt() == kConversionDone, shown.constData());
    QVERIFY2(lines.first().endsWith(QStringLiteral("] Compiling TOM")), shown.constData());
    QVERIFY(std::filesystem::exists(trle / "DATA" / "castle.TR4"));
    QCOMPARE(std::filesystem::file_size(trle / "DATA" / "castle.TR4"), std::filesystem::file_size(room));
    QVERIFY(std::filesystem::file_size(newLevel) > 0);
    QVERIFY(dialogs.messages.empty());

    // The prefix's wine server ends with the test, before its folder is removed.
    QProcess stop;
    stop.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    stop.waitForFinished(30000);
}

QTEST_MAIN(RoomCompilerWineTest)
#include "room_compiler_wine_test.moc"
