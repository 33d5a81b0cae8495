#include "app/common/picture_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace vosk::gui {

QImage ToQImage(const render::Image& image) {
    if (image.width <= 0 || image.height <= 0) return {};
    QImage view(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888);
    return view.copy();
}

PictureDialog::PictureDialog(const QString& title, const QImage& image, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PictureDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Picture"));
    picture_->setPixmap(QPixmap::fromImage(image));
    layout->addWidget(picture_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QImage PictureDialog::image() const { return picture_->pixmap().toImage(); }

}  // namespace vosk::gui
