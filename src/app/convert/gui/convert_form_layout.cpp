// The level compiler window's controls: captions, places (in twips, as the window has always
// been laid out) and start states.
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include "app/convert/gui/convert_form.h"
#include "app/common/path_edit.h"
#include "app/common/window_font.h"
#include "app/convert/gui/wrap_check_box.h"

namespace vosk::gui {

namespace {

template <typename W>
W* Place(W* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    return w;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height) {
    return Place(new QPushButton(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

QLabel* Caption(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height) {
    return Place(new QLabel(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height) {
    return Place(new WrapCheckBox(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

QLineEdit* PathBox(QWidget* parent, const char* name, int left, int top, int width, int height) {
    return Place(new PathEdit(parent), name, left, top, width, height);
}

QIcon ProgramIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(128, 0, 0));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPixelSize(24);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("V"));
    return QIcon(pixmap);
}

}  // namespace

void ConvertForm::buildControls() {
    setWindowTitle(QStringLiteral("VOSK Level Compiler BETA 4"));
    setWindowIcon(ProgramIcon());
    const QFont font = WindowFont();
    setFont(font);
    setAcceptDrops(false);

    l = Place(new QListWidget(this), "l", 120, 120, 6375, 4155);
    Picture1 = Place(new QWidget(this), "Picture1", 120, 4440, 6375, 255);
    p = Place(new QProgressBar(Picture1), "p", 0, 0, 6375, 255);
    p->setRange(0, 100);
    p->setValue(0);
    p->setTextVisible(false);

    Label8 = Caption(this, "Label8", "Levels:", 6600, 120, 3495, 255);
    ll = Place(new QListWidget(this), "ll", 6600, 480, 3495, 3765);
    Command8 = Button(this, "Command8", "&Add", 6600, 4440, 1080, 375);
    Command9 = Button(this, "Command9", "&Delete", 7800, 4440, 1080, 375);
    Command10 = Button(this, "Command10", "&Edit", 9000, 4440, 1080, 375);
    Command9->setEnabled(false);
    Command10->setEnabled(false);

    Frame1 = Place(new QGroupBox(QStringLiteral("Level filenames"), this), "Frame1", 120, 5160, 4815, 3135);
    Caption(Frame1, "Label1", "Source level:", 120, 360, 1335, 255);
    Text1 = PathBox(Frame1, "Text1", 120, 600, 4575, 285);
    Command4 = Button(Frame1, "Command4", "Browse...", 3480, 960, 1215, 375);
    Caption(Frame1, "Label2", "Base level:", 120, 1200, 1335, 255);
    Text2 = PathBox(Frame1, "Text2", 120, 1440, 4575, 285);
    Command5 = Button(Frame1, "Command5", "Browse...", 3480, 1800, 1215, 375);
    Caption(Frame1, "Label3", "New level:", 120, 2040, 855, 255);
    Text3 = PathBox(Frame1, "Text3", 120, 2280, 4575, 285);
    Command6 = Button(Frame1, "Command6", "Browse...", 3480, 2640, 1215, 375);

    Frame2 = Place(new QGroupBox(QStringLiteral("TR5"), this), "Frame2", 5040, 5160, 5055, 1935);
    Caption(Frame2, "Label4", "Lara type:", 120, 240, 1815, 255);
    Combo1 = Place(new QComboBox(Frame2), "Combo1", 120, 480, 4815, 315);
    Combo1->addItems({QStringLiteral("0 - Normal Lara"), QStringLiteral("1 - Young Lara"), QStringLiteral("2 - Unknown"),
                      QStringLiteral("3 - Catsuit"), QStringLiteral("4 - Diving suit")});
    Caption(Frame2, "Label5", "Weather:", 120, 840, 1695, 255);
    Combo2 = Place(new QComboBox(Frame2), "Combo2", 120, 1080, 4815, 315);
    Combo2->addItems({QStringLiteral("0 - No weather"), QStringLiteral("1 - Rain"), QStringLiteral("2 - Snow")});
    Caption(Frame2, "Label6", "UV Range:", 120, 1560, 1095, 255);
    Text4 = Place(new QLineEdit(QStringLiteral("0"), Frame2), "Text4", 960, 1560, 855, 285);
    Check5 = Check(Frame2, "Check5", "Convert spot lighs and sun objects in normal lights (test)", 2160, 1440, 2535, 375);

    Frame3 = Place(new QGroupBox(QStringLiteral("Options"), this), "Frame3", 5040, 7200, 5055, 1095);
    Check1 = Check(Frame3, "Check1", "Erase items", 120, 240, 1455, 375);
    Check2 = Check(Frame3, "Check2", "Erase static meshes", 2040, 240, 1935, 375);
    // Wider than the window's first layout (1695), which cut the caption to two of its three
    // lines; it still ends short of Check4.
    Check3 = Check(Frame3, "Check3", "Optimize textures with toptimizer.exe", 120, 600, 1860, 375);
    Check4 = Check(Frame3, "Check4", "Cutscene (TR2 - TR3) (test)", 2040, 600, 2655, 375);
    Check3->setChecked(true);

    Label7 = Caption(this, "Label7", "Beta Version 4", 120, 8400, 3375, 375);
    QFont bold = font;
    bold.setBold(true);
    Label7->setFont(bold);
    QPalette darkRed = Label7->palette();
    darkRed.setColor(QPalette::WindowText, QColor(192, 0, 0));
    Label7->setPalette(darkRed);

    Command13 = Button(this, "Command13", "B&uild BAT", 3720, 8400, 1215, 375);
    Command13->setEnabled(false);
    Command11 = Button(this, "Command11", "&Save settings", 5040, 8400, 1335, 375);
    Command2 = Button(this, "Command2", "&Help", 6600, 8400, 1095, 375);
    Command2->setEnabled(false);
    Command3 = Button(this, "Command3", "E&xit", 7800, 8400, 975, 375);
    Command1 = Button(this, "Command1", "&Build level", 9000, 8400, 1095, 375);
    // In the free strip between the progress bar and the frames, so that no other control moves.
    BuildAll = Button(this, "BuildAll", "Build a&ll", 5160, 4785, 1335, 345);
    // Left of "Build all" in the same strip: the picture of the level the last build wrote.
    ShowLevel = Button(this, "ShowLevel", "Show le&vel", 3720, 4785, 1335, 345);
    ShowLevel->setEnabled(false);

    // Beyond the right edge of the fixed client area: never seen or clicked, though
    // "Extract &WAD" still answers its access key.
    Command12 = Button(this, "Command12", "Command12", 11280, 4440, 1095, 615);
    Command7 = Button(this, "Command7", "Extract &WAD", 11160, 5280, 1575, 615);
    l2 = Place(new QListWidget(this), "l2", 11160, 240, 1215, 3960);
    l2->setSortingEnabled(true);
    l3 = Place(new QListWidget(this), "l3", 12480, 240, 975, 3960);
    l4 = Place(new QListWidget(this), "l4", 13560, 240, 1335, 3960);

    fixedSize_ = QSize(Twips(10200), Twips(8895));
    setFixedSize(fixedSize_);
}

}  // namespace vosk::gui
