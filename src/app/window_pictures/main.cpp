// window-pictures convert FOLDER OUT.png NAME SOURCE BASE NEW [...]
// window-pictures pellox DATA-FOLDER WORK-FOLDER LEVEL OBJECT OUT.png
// Screenshots of the windows at work, drawn by Qt itself, so they can be made on any platform
// plugin (the offscreen one included) and match what a user sees.
#include <QApplication>
#include <cstdio>

#include "pictures.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString what = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (what == QStringLiteral("convert") && arguments.size() >= 6 && (arguments.size() - 2) % 4 == 0) {
        return vosk::gui::ConvertWindowPicture(arguments);
    }
    if (what == QStringLiteral("pellox") && arguments.size() == 5) return vosk::gui::PelloxWindowsPicture(arguments);
    std::fputs("usage: window-pictures convert FOLDER OUT.png NAME SOURCE BASE NEW [NAME SOURCE BASE NEW ...]\n"
               "       window-pictures pellox DATA-FOLDER WORK-FOLDER LEVEL OBJECT OUT.png\n",
               stderr);
    return 2;
}
