#pragma once
// A check box whose caption wraps onto more lines when it is wider than the box, as the
// level compiler's long option captions need in their fixed places.

#include <QCheckBox>

class QStyleOptionButton;

namespace vosk::gui {

class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrapCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {
        setToolTip(text);  // the whole caption, where its place is too small for it
    }

    // True when the whole caption, wrapped, fits the place beside the indicator.
    bool captionFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    static constexpr int kTextFlags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap | Qt::TextShowMnemonic;
    QRect indicatorRect(const QStyleOptionButton& option) const;
    QRect textRect(const QRect& indicator) const;
};

}  // namespace vosk::gui
