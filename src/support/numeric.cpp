#include "support/numeric.h"

#include <cmath>
#include <string>

namespace vosk {

namespace {

double RoundHalfEven(double v) {
    double r = std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
    return r;
}

}  // namespace

std::int32_t RoundHalfEvenI32(double value, const char* what, const ErrorPlace& place) {
    double r = RoundHalfEven(value);
    if (!(r >= INT32_MIN && r <= INT32_MAX)) {
        throw LevelError(ErrorKind::Overflow,
                         std::string(what) + " is " + std::to_string(value) + ", outside the 32-bit range", place);
    }
    return static_cast<std::int32_t>(r);
}

std::int16_t RoundHalfEvenI16(double value, const char* what, const ErrorPlace& place) {
    double r = RoundHalfEven(value);
    if (!(r >= INT16_MIN && r <= INT16_MAX)) {
        throw LevelError(ErrorKind::Overflow,
                         std::string(what) + " is " + std::to_string(value) + ", outside the 16-bit range", place);
    }
    return static_cast<std::int16_t>(r);
}

}  // namespace vosk
