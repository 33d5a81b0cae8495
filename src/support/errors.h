#pragma once
// Typed errors of the core. Every error that ends a job carries a stable number per kind
// (the numbers users already know from earlier releases of these tools), the file role or
// path it concerns, the section being read or written and the byte offset.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vosk {

enum class ErrorKind : int {
    Overflow = 6,          // a 16-bit count or result out of range
    IndexOutOfRange = 9,   // a table index past its documented limit
    DivisionByZero = 11,   // a progress step over an empty table
    FileNotFound = 53,
    ReadPastEnd = 62,      // a truncated file or a count larger than the bytes left
    FileAccess = 75,       // a file that cannot be opened, created or written
    DamagedData = 1001,    // a chunk that does not inflate, a marker out of place
};

// Where something went wrong. Offsets are absolute in the named file or stream;
// `offset` is kNoOffset when there is no meaningful position.
struct ErrorPlace {
    static constexpr std::uint64_t kNoOffset = ~std::uint64_t{0};
    std::string file;     // "source level", "base level", a work file name, or a path
    std::string section;  // "rooms", "object textures", ...
    std::uint64_t offset = kNoOffset;
};

class LevelError : public std::runtime_error {
public:
    LevelError(ErrorKind kind, std::string detail, ErrorPlace place = {});

    ErrorKind kind() const noexcept { return kind_; }
    int number() const noexcept { return static_cast<int>(kind_); }
    const std::string& detail() const noexcept { return detail_; }
    const ErrorPlace& place() const noexcept { return place_; }

private:
    ErrorKind kind_;
    std::string detail_;
    ErrorPlace place_;
};

// "Overflow", "Subscript out of range", ...: the short name shown before the detail.
const char* ErrorKindName(ErrorKind kind) noexcept;

// The log line of an error exit: the description, then the error's number in brackets.
std::string ErrorExitLine(const std::string& description, int number);

// Raises the overflow error unless value fits a signed 16-bit number.
std::int16_t CheckedI16(std::int64_t value, const char* what, const ErrorPlace& place = {});

}  // namespace vosk
