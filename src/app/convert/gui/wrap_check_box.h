#pragma once
// A check box whose caption wraps onto more lines when it is wider than the box, as the
// level compiler's long option captions need in their fixed places.

#include <QCheckBox>

namespace vosk::gui {

class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrapCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {
        setToolTip(text);  // the whole caption, where its place is too small for it
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace vosk::gui
