#pragma once
// Answers the windows' questions in place of a person and records what they showed.

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "app/common/user_dialogs.h"

namespace vosk::gui::testing {

class FakeDialogs : public UserDialogs {
public:
    struct Shown {
        QString title;
        QString text;
        Icon icon;
    };

    std::deque<std::optional<QString>> textAnswers;  // askText: nothing = cancel
    std::deque<QString> folderAnswers;
    std::deque<QString> fileAnswers;  // open and save dialogs

    QStringList questions;  // "title|prompt" of every question asked, in order
    std::vector<Shown> messages;

    std::optional<QString> askText(QWidget*, const QString& prompt, const QString& title,
                                   const QString& defaultText) override {
        questions << title + QLatin1Char('|') + prompt + QLatin1Char('|') + defaultText;
        if (textAnswers.empty()) return std::nullopt;
        // g++ 12 takes a copied std::optional<QString> for possibly uninitialised
        // (-Wmaybe-uninitialized, GCC bug 80635); the text is taken out on its own instead.
        const bool answered = textAnswers.front().has_value();
        const QString a = textAnswers.front().value_or(QString());
        textAnswers.pop_front();
        if (!answered) return std::nullopt;
        return a;
    }
    QString browseFolder(QWidget*, const QString& title) override {
        questions << title;
        return Next(folderAnswers);
    }
    QString openFile(QWidget*, const QString& title, const QString& filter) override {
        questions << title + QLatin1Char('|') + filter;
        return Next(fileAnswers);
    }
    QString saveFile(QWidget*, const QString& title, const QString& filter) override {
        questions << title + QLatin1Char('|') + filter;
        return Next(fileAnswers);
    }
    void message(QWidget*, const QString& title, const QString& text, Icon icon) override {
        messages.push_back({title, text, icon});
    }

private:
    static QString Next(std::deque<QString>& q) {
        if (q.empty()) return {};
        QString a = q.front();
        q.pop_front();
        return a;
    }
};

}  // namespace vosk::gui::testing
