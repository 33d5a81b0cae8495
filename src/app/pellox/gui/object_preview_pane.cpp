/*
 * Holds a level, its look, the chosen object and a camera, and turns them into a cached QImage in
 * redraw. paintEvent only paints the background, that image and any error text. Every change
 * (setLevel, showObject, a resize, a drag or a wheel turn) ends in redraw, which renders at once
 * and then schedules a paint.
 */
#include "app/pellox/gui/object_preview_pane.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>

namespace vosk::gui {

namespace {

constexpr float kDegreesPerPixel = 0.5f;
constexpr float kSteepestPitch = 89.0f;
constexpr float kZoomPerNotch = 1.15f;  // one wheel notch (120 eighths of a degree)
// Limits for camera_.zoom, applied on every wheel turn.
constexpr float kNearest = 0.2f, kFarthest = 20.0f;

}  // namespace

ObjectPreviewPane::ObjectPreviewPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("preview"));
    setMinimumSize(64, 64);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ObjectPreviewPane::setLevel(const LoadedLevel* level, std::shared_ptr<const render::ObjectLook> look) {
    level_ = level;
    look_ = std::move(look);
    // The old selection indexes the old level's tables, so it is dropped, and the pane shows only
    // the background until showObject.
    object_.reset();
    redraw();
}

void ObjectPreviewPane::clear() { setLevel(nullptr, nullptr); }

void ObjectPreviewPane::showObject(render::ObjectKind kind, std::size_t index) {
    object_ = {kind, index};
    // Each newly shown object starts from the preview camera; any earlier turn or zoom is
    // discarded.
    camera_ = render::kPreviewCamera;
    redraw();
}

void ObjectPreviewPane::redraw() {
    problem_.clear();
    picture_ = QImage();
    if (level_ && look_ && object_ && width() > 0 && height() > 0) {
        try {
            const render::Image image =
                render::RenderObject(*level_, *look_, object_->first, object_->second, camera_, width(), height());
            // The QImage only wraps the renderer's buffer; copy() gives it its own pixels before
            // `image` is destroyed at the end of the block.
            picture_ = QImage(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888)
                           .copy();
        } catch (const std::exception& e) {
            // A render failure is shown as text in the pane instead of leaving the event handler.
            problem_ = QString::fromUtf8(e.what());
        }
    }
    update();
}

void ObjectPreviewPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto [r, g, b, a] = render::kDefaultBackground;
    painter.fillRect(rect(), QColor(r, g, b, a));
    if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
    if (!problem_.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, problem_);
    }
}

void ObjectPreviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    redraw();
}

void ObjectPreviewPane::mousePressEvent(QMouseEvent* event) { lastDrag_ = event->position().toPoint(); }

void ObjectPreviewPane::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    const QPoint moved = at - lastDrag_;
    lastDrag_ = at;
    // Dragging right turns the object right (the camera goes round it the other way).
    camera_.yawDegrees = std::fmod(camera_.yawDegrees - moved.x() * kDegreesPerPixel, 360.0f);
    // A 200-pixel vertical drag would add 100 degrees; the clamp stops it at 89, short of straight
    // up or down.
    camera_.pitchDegrees =
        std::clamp(camera_.pitchDegrees + moved.y() * kDegreesPerPixel, -kSteepestPitch, kSteepestPitch);
    redraw();
}

void ObjectPreviewPane::wheelEvent(QWheelEvent* event) {
    // angleDelta counts eighths of a degree, 120 to a notch. Two notches (240) multiply zoom by
    // 1.15² ≈ 1.32; a negative delta divides instead.
    const float notches = static_cast<float>(event->angleDelta().y()) / 120.0f;
    camera_.zoom = std::clamp(camera_.zoom * std::pow(kZoomPerNotch, notches), kNearest, kFarthest);
    redraw();
}

}  // namespace vosk::gui
