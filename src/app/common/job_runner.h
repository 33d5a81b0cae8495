#pragma once
// Runs one long job (a conversion, a level load, an extraction) on a worker thread and hands
// its reports to the owner's thread as signals. One job at a time: the window disables the
// commands that would start another while busy() is true.

#include <QObject>
#include <QString>
#include <functional>

#include "support/log.h"

class QThread;

namespace vosk::gui {

class QtReporter;

class JobRunner : public QObject {
    Q_OBJECT
public:
    // The job's result is handed to finished(); an exception that escapes the job is logged
    // and gives kJobCrashed.
    using Job = std::function<int(Reporter&)>;
    static constexpr int kJobCrashed = -1;

    explicit JobRunner(QObject* parent = nullptr);
    ~JobRunner() override;

    bool busy() const { return thread_ != nullptr; }
    // False (and nothing started) while another job runs.
    bool start(Job job);

signals:
    void lineWritten(const QString& message);
    void progressSet(int value);
    // Delivered before the job goes on; slots may show a modal message box.
    void messageShown(const QString& title, const QString& text);
    void fileOnlyLineWritten(const QString& line);
    void started();
    void finished(int result);

private:
    void onThreadFinished();

    QThread* thread_ = nullptr;
    QtReporter* reporter_ = nullptr;
    int result_ = 0;
};

}  // namespace vosk::gui
