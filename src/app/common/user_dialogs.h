#pragma once
// The questions and messages the windows put to the user. The windows ask through this
// interface so that tests can answer in place of a person.

#include <QString>
#include <optional>

class QCloseEvent;
class QWidget;

namespace vosk::gui {

class UserDialogs {
public:
    enum class Icon { Information, Critical };

    virtual ~UserDialogs() = default;
    // An input box; nothing when cancelled.
    virtual std::optional<QString> askText(QWidget* owner, const QString& prompt, const QString& title,
                                           const QString& defaultText) = 0;
    // A folder; empty when cancelled.
    virtual QString browseFolder(QWidget* owner, const QString& title) = 0;
    // `filter` pairs descriptions and patterns with '|': "Levels (*.tr4)|*.tr4|...".
    // Empty when cancelled.
    virtual QString openFile(QWidget* owner, const QString& title, const QString& filter) = 0;
    virtual QString saveFile(QWidget* owner, const QString& title, const QString& filter) = 0;
    virtual void message(QWidget* owner, const QString& title, const QString& text, Icon icon) = 0;
};

// The desktop's own dialogs.
class QtUserDialogs : public UserDialogs {
public:
    std::optional<QString> askText(QWidget* owner, const QString& prompt, const QString& title,
                                   const QString& defaultText) override;
    QString browseFolder(QWidget* owner, const QString& title) override;
    QString openFile(QWidget* owner, const QString& title, const QString& filter) override;
    QString saveFile(QWidget* owner, const QString& title, const QString& filter) override;
    void message(QWidget* owner, const QString& title, const QString& text, Icon icon) override;
};

// A window whose job still runs stays open: the user is told so, under the window's title, and
// the close is ignored. True when the close was refused.
bool RefuseCloseWhileBusy(QWidget* window, UserDialogs& dialogs, bool busy, QCloseEvent* event);

// "Desc (*.tr4)|*.tr4|..." as a file dialog filter ("Desc (*.tr4 *.TR4);;..."). File names
// are case-sensitive here, so every pattern is offered in lower and upper case.
QString FileDialogFilter(const QString& pairs);

}  // namespace vosk::gui
