#include "app/common/user_dialogs.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace vosk::gui {

std::optional<QString> QtUserDialogs::askText(QWidget* owner, const QString& prompt, const QString& title,
                                              const QString& defaultText) {
    bool ok = false;
    QString answer = QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return answer;
}

QString QtUserDialogs::browseFolder(QWidget* owner, const QString& title) {
    // Qt's own dialog on every system: the Windows shell's folder picker puts its own caption
    // ("Select Folder") where the question belongs.
    return QFileDialog::getExistingDirectory(owner, title, QString(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

QString QtUserDialogs::openFile(QWidget* owner, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(owner, title, QString(), FileDialogFilter(filter));
}

QString QtUserDialogs::saveFile(QWidget* owner, const QString& title, const QString& filter) {
    return QFileDialog::getSaveFileName(owner, title, QString(), FileDialogFilter(filter));
}

void QtUserDialogs::message(QWidget* owner, const QString& title, const QString& text, Icon icon) {
    if (icon == Icon::Critical) {
        QMessageBox::critical(owner, title, text);
    } else {
        QMessageBox::information(owner, title, text);
    }
}

bool RefuseCloseWhileBusy(QWidget* window, UserDialogs& dialogs, bool busy, QCloseEvent* event) {
    if (!busy) return false;
    dialogs.message(window, window->windowTitle(),
                    QStringLiteral("A job is still running. Close the window when it has ended."),
                    UserDialogs::Icon::Information);
    event->ignore();
    return true;
}

QString FileDialogFilter(const QString& pairs) {
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        int open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0) description = description.left(open).trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << p.toLower();
            if (p.toUpper() != p.toLower()) patterns << p.toUpper();
        }
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace vosk::gui
