#pragma once
// Log lines into a window's list box (newest line selected and painted at once; warnings in
// bold dark orange) and progress values into its progress bar. Used on the window's thread only.

#include "support/log.h"

class QListWidget;
class QProgressBar;

namespace vosk::gui {

class LogListSink : public LogSink {
public:
    LogListSink(QListWidget* list, QProgressBar* progress) : list_(list), progress_(progress) {}
    void OnLine(std::string_view stampedLine) override;
    void OnProgress(std::int16_t value) override;

private:
    QListWidget* list_;
    QProgressBar* progress_;
};

}  // namespace vosk::gui
