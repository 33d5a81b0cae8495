#include "app/convert/gui/convert_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <system_error>

#include "app/convert/gui/batch_file.h"
#include "app/common/job_runner.h"
#include "app/common/log_list_sink.h"
#include "app/common/qt_text.h"
#include "app/common/user_dialogs.h"
#include "support/binary_file.h"
#include "support/code_pages.h"
#include "support/errors.h"
#include "support/log_sinks.h"

namespace vosk::gui {

namespace {

const QString kBaseFilter = QStringLiteral(
    "Tomb Raider levels (*.phd)|*.phd|Tomb Raider Gold levels (*.tub)|*.tub|Tomb Raider 2/3 levels (*.tr2)|*.tr2|"
    "Tomb Raider 4 levels (*.tr4)|*.tr4|Tomb Raider 5 levels (*.trc)|*.trc");

}  // namespace

ConvertForm::ConvertForm(ConvertFormSetup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup)) {
    if (setup_.dialogs) {
        dialogs_ = setup_.dialogs;
    } else {
        ownDialogs_ = std::make_unique<QtUserDialogs>();
        dialogs_ = ownDialogs_.get();
    }
    buildControls();
    logList_ = std::make_unique<LogListSink>(l, p);
    log_.addSink(*logList_);
    log_.addSink(warnings_);
    runner_ = new JobRunner(this);
    connectControls();
}

ConvertForm::~ConvertForm() {
    if (roomCompiler_) {
        roomCompiler_->disconnect(this);
        roomCompiler_->kill();
        roomCompiler_->waitForFinished(5000);
    }
    delete runner_;  // waits for a job still running, before the log goes away
    runner_ = nullptr;
    if (logFile_) log_.removeSink(*logFile_);
}

bool ConvertForm::busy() const {
    return (runner_ && runner_->busy()) || roomCompiler_ != nullptr || buildAll_.has_value();
}

int ConvertForm::selectedLevel() const {
    int row = ll->currentRow();
    if (row < 0 || row >= static_cast<int>(settings_.Levels.size())) return -1;
    return ll->currentItem() && ll->currentItem()->isSelected() ? row : -1;
}

LevelEntry* ConvertForm::selectedEntry() {
    int row = selectedLevel();
    return row < 0 ? nullptr : &settings_.Levels[static_cast<std::size_t>(row)];
}

std::string ConvertForm::trleFolder() const { return ShownText(settings_.TrleFolder); }

void ConvertForm::writeLog(const std::string& message) { log_.WriteLog(message); }

void ConvertForm::connectControls() {
    connect(runner_, &JobRunner::lineWritten, this, [this](const QString& m) { log_.WriteLog(FromQt(m)); });
    connect(runner_, &JobRunner::fileOnlyLineWritten, this, [this](const QString& m) { log_.WriteFileOnly(FromQt(m)); });
    connect(runner_, &JobRunner::progressSet, this, [this](int v) { log_.SetProgress(static_cast<std::int16_t>(v)); });
    connect(runner_, &JobRunner::messageShown, this, [this](const QString& title, const QString& text) {
        showError(title, text);
    });
    connect(runner_, &JobRunner::finished, this, &ConvertForm::jobEnded);

    connect(ll, &QListWidget::currentRowChanged, this, &ConvertForm::levelSelected);
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { storeText(1, t); });
    connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) { storeText(2, t); });
    connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) { storeText(3, t); });
    connect(Text4, &QLineEdit::textChanged, this, &ConvertForm::uvRangeChanged);

    auto flag = [this](QCheckBox* box, std::int16_t LevelEntry::*field) {
        connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
            if (LevelEntry* e = selectedEntry()) e->*field = FlagOf(on);
        });
    };
    flag(Check1, &LevelEntry::EraseItems);
    flag(Check2, &LevelEntry::EraseStatics);
    flag(Check3, &LevelEntry::OptimizeTextures);
    flag(Check4, &LevelEntry::Cutscene);
    connect(Combo1, &QComboBox::activated, this, [this](int i) {
        if (LevelEntry* e = selectedEntry()) e->LaraTypeIndex = static_cast<std::int16_t>(i);
    });
    connect(Combo2, &QComboBox::activated, this, [this](int i) {
        if (LevelEntry* e = selectedEntry()) e->WeatherIndex = static_cast<std::int16_t>(i);
    });

    connect(Command4, &QPushButton::clicked, this, [this] {
        browse(Text1, QStringLiteral("Browse source TOM/TR4"),
               QStringLiteral("Leve Editor Room WAD (*.tom)|*.tom|Tomb Raider 4 Levels (*.tr4)|*.tr4"));
    });
    connect(Command5, &QPushButton::clicked, this, [this] { browse(Text2, QStringLiteral("Browse base level"), kBaseFilter); });
    connect(Command6, &QPushButton::clicked, this,
            [this] { browse(Text3, QStringLiteral("Browse destination level"), kBaseFilter); });
    connect(Command8, &QPushButton::clicked, this, &ConvertForm::addLevel);
    connect(Command11, &QPushButton::clicked, this, &ConvertForm::SaveSettings);
    connect(Command13, &QPushButton::clicked, this, &ConvertForm::buildBat);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    connect(Command1, &QPushButton::clicked, this, &ConvertForm::buildLevel);
    connect(BuildAll, &QPushButton::clicked, this, [this] { buildAll(false); });
    connect(ShowLevel, &QPushButton::clicked, this, &ConvertForm::showLevel);
    connect(Command7, &QPushButton::clicked, this, &ConvertForm::extractWad);
    connect(Command12, &QPushButton::clicked, this, &ConvertForm::showWorkListCount);
}

void ConvertForm::start() {
    commandLine_ = !setup_.arguments.join(QLatin1Char(' ')).trimmed().isEmpty();
    try {
        logFile_ = std::make_unique<LogFileSink>(setup_.filesFolder, log_);
        log_.addSink(*logFile_);
    } catch (const LevelError& e) {
        // The program works without its log file; the list still shows every line.
        showError(QStringLiteral("Error"), ToQt(e.what()));
    }
    show();
    LoadSettings();
    if (commandLine_) {
        RunCommandLine();
        return;
    }
    CenterForm();
    if (!trleFolder().empty()) QDir::setCurrent(ToQt(trleFolder()));
    Combo1->setCurrentIndex(0);
    Combo2->setCurrentIndex(0);
    if (!settings_.Levels.empty()) {
        ll->setCurrentRow(0);
    } else {
        setFramesEnabled(false);
    }
}

void ConvertForm::showError(const QString& title, const QString& text) {
    // The command-line mode shows it too: the batch file's user reads it before the program ends.
    dialogs_->message(this, title, text, UserDialogs::Icon::Critical);
}

void ConvertForm::closeEvent(QCloseEvent* event) {
    if (RefuseCloseWhileBusy(this, *dialogs_, busy(), event)) return;
    if (logFile_) {
        log_.removeSink(*logFile_);
        logFile_->close();
        logFile_.reset();
    }
    event->accept();
}

void ConvertForm::CenterForm() {
    QScreen* screen = this->screen();
    if (!screen) return;
    QRect area = screen->geometry();
    QSize frame = frameGeometry().size();
    move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

void ConvertForm::setFramesEnabled(bool on) {
    Frame1->setEnabled(on);
    Frame2->setEnabled(on);
    Frame3->setEnabled(on);
}

std::filesystem::path ConvertForm::settingsFile() const {
    return (setup_.settingsFolder.empty() ? setup_.filesFolder : setup_.settingsFolder) / kSettingsFileName;
}

void ConvertForm::LoadSettings() {
    const std::filesystem::path file = settingsFile();
    try {
        if (std::optional<Settings> loaded = ReadSettingsFile(file)) {
            settings_ = std::move(*loaded);
            settingsLoaded_ = true;
            ll->clear();
            for (const LevelEntry& e : settings_.Levels) ll->addItem(ToQt(StoredText(e.Name)));
            return;
        }
        if (commandLine_) return;  // a script cannot answer the folder question
        settings_ = Settings{};
        const QString folder = dialogs_->browseFolder(this, QStringLiteral("Select TRLE folder:"));
        if (folder.isEmpty()) {
            // An empty file, asked about again at the next start; a file that is there stays as it is.
            std::error_code ec;
            if (!std::filesystem::exists(file, ec) && !ec) WriteWholeFile(file, {}, kSettingsFileName);
            return;
        }
        SetFixedText(settings_.TrleFolder, FromQt(folder));
        WriteSettingsFile(file, settings_);
    } catch (const LevelError& e) {
        showError(QStringLiteral("Error"), ToQt(e.what()));
    }
}

void ConvertForm::SaveSettings() {
    try {
        WriteSettingsFile(settingsFile(), settings_);
    } catch (const LevelError& e) {
        showError(QStringLiteral("Error"), ToQt(e.what()));
    }
}

void ConvertForm::addLevel() {
    std::optional<QString> answer =
        dialogs_->askText(this, QStringLiteral("Insert level name:"), QStringLiteral("Level name"), QString());
    const QString shown = answer ? *answer : QString();
    if (!AddLevel(settings_, FromQt(shown))) {
        dialogs_->message(this, QStringLiteral("Error"),
                          QStringLiteral("The level list is full: it holds %1 levels.").arg(kMaxLevels),
                          UserDialogs::Icon::Critical);
        return;
    }
    // The answer as given; after a reload the list shows the stored name, padded to its field.
    ll->addItem(shown);
    setFramesEnabled(true);
}

void ConvertForm::levelSelected(int row) {
    if (row < 0 || row >= static_cast<int>(settings_.Levels.size())) return;
    LevelEntry& e = settings_.Levels[static_cast<std::size_t>(row)];
    // Copies first: setting a box stores its text into the selected entry at once.
    const std::string source = ShownText(e.SourcePath);
    const std::string base = ShownText(e.BasePath);
    const std::string newLevel = ShownText(e.NewPath);
    const std::uint8_t uv = e.UvRange;
    const int lara = e.LaraTypeIndex, weather = e.WeatherIndex;
    const bool flags[4] = {IsSet(e.EraseItems), IsSet(e.EraseStatics), IsSet(e.OptimizeTextures), IsSet(e.Cutscene)};
    SetFixedText(e.SourcePath, source);
    SetFixedText(e.BasePath, base);
    SetFixedText(e.NewPath, newLevel);
    Text1->setText(ToQt(source));
    Text2->setText(ToQt(base));
    Text3->setText(ToQt(newLevel));
    Text4->setText(QString::number(uv));
    Combo1->setCurrentIndex(lara);
    Combo2->setCurrentIndex(weather);
    Check1->setChecked(flags[0]);
    Check2->setChecked(flags[1]);
    Check3->setChecked(flags[2]);
    Check4->setChecked(flags[3]);
    Command13->setEnabled(!busy());
}

void ConvertForm::storeText(int box, const QString& text) {
    LevelEntry* e = selectedEntry();
    if (!e) return;
    FixedText& field = box == 1 ? e->SourcePath : box == 2 ? e->BasePath : e->NewPath;
    SetFixedText(field, FromQt(text));
}

void ConvertForm::uvRangeChanged(const QString& text) {
    LevelEntry* e = selectedEntry();
    if (!e) return;
    if (std::optional<std::uint8_t> v = ParseUvRange(FromQt(text))) {
        e->UvRange = *v;
    } else {
        Text4->setText(QString::number(e->UvRange));
    }
}

void ConvertForm::browse(QLineEdit* box, const QString& title, const QString& filter) {
    const QString file = dialogs_->openFile(this, title, filter);
    if (!file.isEmpty()) box->setText(file);
}

void ConvertForm::buildBat() {
    std::optional<QString> answer = dialogs_->askText(this, QStringLiteral("Insert BAT name:"),
                                                      QStringLiteral("Insert name"), QString::fromLatin1(kDefaultBatchName));
    if (!answer || answer->isEmpty()) return;
    writeLog("Building BAT");
    const std::string compiler = setup_.programFile.empty() ? kDefaultCompilerCommand : Utf8FromPath(setup_.programFile);
    const std::optional<std::string> text = BatchFileText(FromQt(Text1->text()), selectedLevel(), compiler);
    if (!text) {
        writeLog("BuildBat() -> Error: the source path or the program's path holds a quote or a line break and "
                 "cannot go into a batch file");
        return;
    }
    const std::filesystem::path file = PathFromUtf8(trleFolder()) / PathFromQt(*answer);
    try {
        const std::string bytes = BatchFileBytes(*text, OemCodePage());
        WriteFileAtomically(file, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, "batch file");
    } catch (const LevelError& e) {
        writeLog(std::string("BuildBat() -> Error: ") + e.what());
        showError(QStringLiteral("Error"), ToQt(e.what()));
        return;
    }
    writeLog("Done");
}

void ConvertForm::showWorkListCount() {
    dialogs_->message(this, QCoreApplication::applicationName(), QString::number(l2->count()),
                      UserDialogs::Icon::Information);
}

}  // namespace vosk::gui
