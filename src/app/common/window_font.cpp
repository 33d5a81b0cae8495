#include "app/common/window_font.h"

#include <QStringList>

namespace vosk::gui {

QFont WindowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Arial"), QStringLiteral("Sans Serif")});
    font.setPixelSize(11);
    return font;
}

}  // namespace vosk::gui
