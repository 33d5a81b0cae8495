#pragma once
// A picture the renderer drew, as Qt shows it: the conversion to QImage and a plain window
// that shows one picture ("PictureDialog", its image in the label "Picture").

#include <QDialog>
#include <QImage>

#include "render/scene.h"

class QLabel;

namespace vosk::gui {

// A deep copy: the QImage does not point into the renderer's pixels.
QImage ToQImage(const render::Image& image);

class PictureDialog : public QDialog {
    Q_OBJECT
public:
    PictureDialog(const QString& title, const QImage& image, QWidget* parent = nullptr);
    QImage image() const;

private:
    QLabel* picture_ = nullptr;
};

}  // namespace vosk::gui
