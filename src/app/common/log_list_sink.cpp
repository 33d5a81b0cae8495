#include "app/common/log_list_sink.h"

#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QProgressBar>

#include "app/common/qt_text.h"

namespace vosk::gui {

void LogListSink::OnLine(std::string_view stampedLine) {
    auto* item = new QListWidgetItem(ToQt(stampedLine), list_);
    if (IsWarningLine(stampedLine)) {
        // Warnings stand out from the phase lines around them.
        item->setForeground(QColor(0xB0, 0x30, 0x00));
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    list_->setCurrentRow(list_->count() - 1);
    list_->scrollToBottom();
}

void LogListSink::OnProgress(std::int16_t value) { progress_->setValue(value); }

}  // namespace vosk::gui
