/*
 * Answers which object a target game gives in place of a TR4 object, using the built-in
 * counterpart rows, and names TR4 objects from the built-in name list. `Column` maps a target to
 * its place among a row's five targets. TR4 falls to 5, past the row, so asking for TR4 yields
 * nothing.
 */
#include "plan/counterparts.h"

#include <iterator>

namespace vosk {

namespace {

#include "counterpart_rows.inc"

std::size_t Column(LevelVersion target) {
    switch (target) {
        case LevelVersion::Tr1: return 0;
        case LevelVersion::Tub: return 1;
        case LevelVersion::Tr2: return 2;
        case LevelVersion::Tr3: return 3;
        case LevelVersion::Tr5: return 4;
        case LevelVersion::Tr4: break;
    }
    return 5;
}

}  // namespace

std::optional<CounterpartName> CounterpartOf(std::int32_t tr4Object, LevelVersion target) {
    const std::size_t column = Column(target);
    if (column >= 5) return std::nullopt;
    for (const CounterpartRow& row : kCounterpartRows) {
        if (row.tr4 != tr4Object) continue;
        // A negative id marks a row with no counterpart in that game. The first row for the object
        // decides the answer.
        if (row.targets[column].id < 0) return std::nullopt;
        return row.targets[column];
    }
    return std::nullopt;
}

std::string Tr4ObjectName(std::int32_t tr4Object) {
    if (tr4Object >= 0 && static_cast<std::size_t>(tr4Object) < std::size(kTr4ObjectNames))
        return kTr4ObjectNames[tr4Object];
    return std::to_string(tr4Object);
}

}  // namespace vosk
