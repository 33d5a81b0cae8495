#pragma once
// The core reports through vosk::Reporter on a worker thread; this adapter re-emits every
// report as a signal, which reaches the window on the window's thread. A message box is
// delivered with a blocking connection: the job waits until the user has closed it, as it
// would if it ran on the window's thread.

#include <QObject>
#include <QString>

#include "support/log.h"

namespace vosk::gui {

class QtReporter : public QObject, public Reporter {
    Q_OBJECT
public:
    using QObject::QObject;

    void WriteLog(std::string_view message) override;
    void SetProgress(std::int16_t value) override;
    void ShowMessage(std::string_view title, std::string_view text) override;
    void WriteFileOnly(std::string_view line) override;

signals:
    void lineWritten(const QString& message);
    void progressSet(int value);
    void messageShown(const QString& title, const QString& text);
    void fileOnlyLineWritten(const QString& line);
};

}  // namespace vosk::gui
