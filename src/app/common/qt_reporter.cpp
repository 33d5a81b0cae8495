#include "app/common/qt_reporter.h"

#include "app/common/qt_text.h"

namespace vosk::gui {

void QtReporter::WriteLog(std::string_view message) { emit lineWritten(ToQt(message)); }
void QtReporter::SetProgress(std::int16_t value) { emit progressSet(value); }
void QtReporter::ShowMessage(std::string_view title, std::string_view text) { emit messageShown(ToQt(title), ToQt(text)); }
void QtReporter::WriteFileOnly(std::string_view line) { emit fileOnlyLineWritten(ToQt(line)); }

}  // namespace vosk::gui
