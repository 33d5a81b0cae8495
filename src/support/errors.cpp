#include "support/errors.h"

namespace vosk {
namespace {

std::string Describe(ErrorKind kind, const std::string& detail, const ErrorPlace& place) {
    std::string text = ErrorKindName(kind);
    if (!detail.empty()) text += ": " + detail;
    if (!place.file.empty()) text += " [" + place.file;
    else if (!place.section.empty() || place.offset != ErrorPlace::kNoOffset) text += " [";
    if (!place.section.empty()) text += (place.file.empty() ? "" : ", ") + std::string("section ") + place.section;
    if (place.offset != ErrorPlace::kNoOffset) {
        text += (place.file.empty() && place.section.empty() ? "" : ", ");
        text += "offset " + std::to_string(place.offset);
    }
    if (!place.file.empty() || !place.section.empty() || place.offset != ErrorPlace::kNoOffset) text += "]";
    return text;
}

}  // namespace

LevelError::LevelError(ErrorKind kind, std::string detail, ErrorPlace place)
    : std::runtime_error(Describe(kind, detail, place)),
      kind_(kind),
      detail_(std::move(detail)),
      place_(std::move(place)) {}

const char* ErrorKindName(ErrorKind kind) noexcept {
    switch (kind) {
        case ErrorKind::Overflow: return "Overflow";
        case ErrorKind::IndexOutOfRange: return "Subscript out of range";
        case ErrorKind::DivisionByZero: return "Division by zero";
        case ErrorKind::FileNotFound: return "File not found";
        case ErrorKind::ReadPastEnd: return "Input past end of file";
        case ErrorKind::FileAccess: return "Path/File access error";
        case ErrorKind::DamagedData: return "Damaged data";
    }
    return "Error";
}

std::string ErrorExitLine(const std::string& description, int number) {
    return description + " (" + std::to_string(number) + ")";
}

std::int16_t CheckedI16(std::int64_t value, const char* what, const ErrorPlace& place) {
    if (value < INT16_MIN || value > INT16_MAX) {
        throw LevelError(ErrorKind::Overflow,
                         std::string(what) + " is " + std::to_string(value) +
                             ", outside the 16-bit range -32768 to 32767",
                         place);
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace vosk
