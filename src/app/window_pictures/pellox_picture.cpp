// The extractor's two windows side by side, as they stand on a desktop: the log window with
// the loader's lines, and the main window with the tree and the selected object's preview.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

#include "app/common/qt_text.h"
#include "app/pellox/gui/pellox_windows.h"
#include "pictures.h"
#include "silent_dialogs.h"
#include "wait_for_signal.h"

namespace vosk::gui {

namespace {

// The wait for the level to load is capped at 300000 ms; kGap is the width, in pixels, of the
// white strip between the two windows.
constexpr int kLoadTimeoutMs = 5 * 60 * 1000;
constexpr int kGap = 10;

// Matches whole names anywhere in the tree; when several items share the name, the first found is
// used, and none gives null.
QTreeWidgetItem* FindObject(QTreeWidget* tree, const QString& name) {
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

// Arguments: 0 data folder, 1 work folder, 2 level, 3 object name, 4 output file; main passes
// exactly five.
int PelloxWindowsPicture(const QStringList& arguments) {
    SilentDialogs dialogs;
    PelloxLogWindow logWindow;
    logWindow.start({PathFromQt(arguments[0]), PathFromQt(arguments[1]), &dialogs});
    PelloxMainWindow& main = *logWindow.mainWindow();

    // The level is opened only after WaitForSignal has connected to openEnded, so even an
    // immediate signal is caught. A false result or a timeout counts as a failure.
    const bool loaded =
        WaitForSignal(&main, &PelloxMainWindow::openEnded, kLoadTimeoutMs, [&] { main.openLevel(arguments[2]); });
    if (!loaded) {
        std::fprintf(stderr, "window-pictures: the extractor did not load %s\n", qPrintable(arguments[2]));
        return 1;
    }
    auto* tree = main.findChild<QTreeWidget*>(QStringLiteral("tv"));
    QTreeWidgetItem* object = tree ? FindObject(tree, arguments[3]) : nullptr;
    if (!object) {
        std::fprintf(stderr, "window-pictures: the tree lists no object %s\n", qPrintable(arguments[3]));
        return 1;
    }
    tree->setCurrentItem(object);
    // Lets the selection change be handled before the windows are grabbed.
    QCoreApplication::processEvents();

    const QImage log = logWindow.grab().toImage();
    const QImage window = main.grab().toImage();
    // For windows 600 and 800 pixels wide, the picture is 600 + 10 + 800 = 1410 wide and as tall
    // as the taller window; the white fill covers the area left below the shorter one.
    QImage both(log.width() + kGap + window.width(), std::max(log.height(), window.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, log);
    painter.drawImage(log.width() + kGap, 0, window);
    painter.end();
    if (!both.save(arguments[4])) {
        std::fprintf(stderr, "window-pictures: cannot write %s\n", qPrintable(arguments[4]));
        return 1;
    }
    return 0;
}

}  // namespace vosk::gui
