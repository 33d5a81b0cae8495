#pragma once
// The windows' font: Tahoma 8.25 pt, sized in pixels (11 at 96 dots per inch) because the
// controls are placed in pixels. Where Tahoma is missing a narrow sans takes its place, so the
// captions still fit their fixed places.

#include <QFont>

namespace vosk::gui {

QFont WindowFont();

}  // namespace vosk::gui
