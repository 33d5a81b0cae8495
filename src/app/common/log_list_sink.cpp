#include "app/common/log_list_sink.h"

#include <QListWidget>
#include <QProgressBar>

#include "app/common/qt_text.h"

namespace vosk::gui {

void LogListSink::OnLine(std::string_view stampedLine) {
    list_->addItem(ToQt(stampedLine));
    list_->setCurrentRow(list_->count() - 1);
    list_->scrollToBottom();
}

void LogListSink::OnProgress(std::int16_t value) { progress_->setValue(value); }

}  // namespace vosk::gui
