#pragma once
// Text between the window's strings and the core's byte strings. Paths and log texts are
// bytes in the system's local encoding (UTF-8 here).

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace vosk::gui {

inline QString ToQt(std::string_view s) { return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQt(const QString& s) { return s.toLocal8Bit().toStdString(); }
inline std::filesystem::path PathFromQt(const QString& s) { return std::filesystem::path(FromQt(s)); }
inline QString PathToQt(const std::filesystem::path& p) { return ToQt(std::string_view(p.string())); }

}  // namespace vosk::gui
