#pragma once
// Text between the window's strings and the core's byte strings. Paths and log texts are
// UTF-8 inside the programs on every system (Windows' own narrow encoding is a code page), and
// become paths through support/file_names.

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/file_names.h"

namespace vosk::gui {

inline QString ToQt(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQt(const QString& s) { return s.toUtf8().toStdString(); }
inline std::filesystem::path PathFromQt(const QString& s) { return PathFromUtf8(FromQt(s)); }
inline QString PathToQt(const std::filesystem::path& p) { return ToQt(Utf8FromPath(p)); }

}  // namespace vosk::gui
