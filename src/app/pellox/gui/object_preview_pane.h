#pragma once
// The extractor window's preview pane: the object selected in the tree, drawn by the core's
// renderer (the same picture pellox-cli --preview writes). Dragging turns the object, the
// wheel brings it closer or further. The picture is drawn again whenever the object, the
// view or the pane's size changes; an object draws in milliseconds, so on the window's thread.

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <optional>

#include "render/objects/object_preview.h"
#include "render/render.h"

namespace vosk::gui {

class ObjectPreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit ObjectPreviewPane(QWidget* parent = nullptr);

    // The level the objects come from and what their faces are drawn with; `level` must stay
    // alive and unchanged until the next setLevel or clear.
    void setLevel(const LoadedLevel* level, std::shared_ptr<const render::ObjectLook> look);
    // Shows nothing (before a level is replaced).
    void clear();
    // Shows the object at `index` of the moveable or static mesh table, from the starting view.
    void showObject(render::ObjectKind kind, std::size_t index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void redraw();

    const LoadedLevel* level_ = nullptr;
    std::shared_ptr<const render::ObjectLook> look_;
    std::optional<std::pair<render::ObjectKind, std::size_t>> object_;
    render::Camera camera_ = render::kPreviewCamera;
    QImage picture_;
    QString problem_;
    QPoint lastDrag_;
};

}  // namespace vosk::gui
