#pragma once
// The kind of the LevelError a call raises, for tables of cases that expect an error or none.

#include "support/errors.h"

namespace vosk::test {

// ErrorKind{0} when `f` returns normally.
ErrorKind KindOf(auto&& f) {
    try {
        f();
    } catch (const LevelError& e) {
        return e.kind();
    }
    return ErrorKind{0};
}

}  // namespace vosk::test
