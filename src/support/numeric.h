#pragma once
// Float-to-integer rounding as the level formats expect it, with range checks.

#include <cstdint>

#include "support/errors.h"

namespace vosk {

// Nearest integer, halves to the even neighbour. Raises the overflow error when the result
// does not fit a signed 32-bit number (NaN included).
std::int32_t RoundHalfEvenI32(double value, const char* what, const ErrorPlace& place = {});

// The same, checked against the signed 16-bit range.
std::int16_t RoundHalfEvenI16(double value, const char* what, const ErrorPlace& place = {});

}  // namespace vosk
