#include "app/convert/gui/wrap_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vosk::gui {

QRect WrapCheckBox::indicatorRect(const QStyleOptionButton& option) const {
    QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    indicator.moveTop((height() - indicator.height()) / 2);
    return indicator;
}

QRect WrapCheckBox::textRect(const QRect& indicator) const {
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    return rect().adjusted(indicator.right() + gap + 1, 0, 0, 0);
}

bool WrapCheckBox::captionFits() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect place = textRect(indicatorRect(option));
    const QRect needed = fontMetrics().boundingRect(place, kTextFlags, text());
    // The line boxes include a pixel row of spacing above and below the glyphs; losing those
    // at the box's edges hides nothing.
    return needed.width() <= place.width() && needed.height() <= place.height() + 2;
}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    const QRect indicator = indicatorRect(option);
    option.rect = indicator;
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);

    const QRect textRect = this->textRect(indicator);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect, kTextFlags, caption);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace vosk::gui
