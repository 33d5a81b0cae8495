#include "app/common/job_runner.h"

#include <QThread>
#include <exception>

#include "app/common/qt_reporter.h"

namespace vosk::gui {

JobRunner::JobRunner(QObject* parent) : QObject(parent) {}

JobRunner::~JobRunner() {
    if (thread_) {
        thread_->wait();
        delete thread_;
        delete reporter_;
    }
}

bool JobRunner::start(Job job) {
    if (busy()) return false;
    reporter_ = new QtReporter;
    // Queued: the worker never touches the window; the window's thread applies each report in
    // the order the job made them, and finished() comes after the last of them.
    connect(reporter_, &QtReporter::lineWritten, this, &JobRunner::lineWritten, Qt::QueuedConnection);
    connect(reporter_, &QtReporter::progressSet, this, &JobRunner::progressSet, Qt::QueuedConnection);
    connect(reporter_, &QtReporter::fileOnlyLineWritten, this, &JobRunner::fileOnlyLineWritten, Qt::QueuedConnection);
    connect(reporter_, &QtReporter::messageShown, this, &JobRunner::messageShown, Qt::BlockingQueuedConnection);

    QtReporter* reporter = reporter_;
    thread_ = QThread::create([this, reporter, job = std::move(job)] {
        int result = kJobCrashed;
        try {
            result = job(*reporter);
        } catch (const std::exception& e) {
            reporter->WriteLog(std::string("Error: ") + e.what());
        } catch (...) {
            reporter->WriteLog("Error: the job stopped for an unknown reason");
        }
        result_ = result;  // read by the owner's thread only after the thread has finished
    });
    connect(thread_, &QThread::finished, this, &JobRunner::onThreadFinished, Qt::QueuedConnection);
    emit started();
    thread_->start();
    return true;
}

void JobRunner::onThreadFinished() {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    delete reporter_;
    reporter_ = nullptr;
    emit finished(result_);
}

}  // namespace vosk::gui
