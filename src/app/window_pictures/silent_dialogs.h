#pragma once
// Dialogs for an unattended run: questions are cancelled, messages go to standard error, so a
// box can never wait for a person who is not there.

#include <cstdio>

#include "app/common/user_dialogs.h"

namespace vosk::gui {

class SilentDialogs : public UserDialogs {
public:
    std::optional<QString> askText(QWidget*, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString browseFolder(QWidget*, const QString&) override { return {}; }
    QString openFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&) override { return {}; }
    void message(QWidget*, const QString& title, const QString& text, Icon) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
};

}  // namespace vosk::gui
