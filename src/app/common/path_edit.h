#pragma once
// A path box that takes a level file dropped on it: the file's path replaces the text.

#include <QLineEdit>

class QMimeData;

namespace vosk::gui {

class PathEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PathEdit(QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The local file a drag carries, or an empty text.
QString DroppedFile(const QMimeData* data);

}  // namespace vosk::gui
