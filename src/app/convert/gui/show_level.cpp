// "Show level": the picture of the level the last build wrote, drawn by the core's renderer
// as levelinfo --render draws it, in a window of its own.

#include <QApplication>
#include <QCursor>

#include "app/common/picture_dialog.h"
#include "app/common/qt_text.h"
#include "app/common/user_dialogs.h"
#include "app/convert/gui/convert_form.h"
#include "formats/level_map.h"
#include "render/objects/level_picture.h"
#include "support/binary_file.h"

namespace vosk::gui {

namespace {

constexpr int kPictureWidth = 800, kPictureHeight = 600;

}  // namespace

void ConvertForm::showLevel() {
    if (builtLevel_.empty()) return;
    QImage image;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::vector<std::uint8_t> bytes = ReadWholeFile(builtLevel_, "new level");
        LevelMap map = WalkLevel(bytes, builtLevel_.string(), "new level");
        image = ToQImage(
            render::RenderLevelPicture(map, bytes, builtLevel_.string(), std::nullopt, kPictureWidth, kPictureHeight));
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        dialogs_->message(this, QStringLiteral("Error"),
                          QStringLiteral("The new level cannot be shown: %1").arg(ToQt(e.what())),
                          UserDialogs::Icon::Critical);
        return;
    }
    auto* dialog = new PictureDialog(QStringLiteral("New level: %1").arg(ToQt(builtLevel_.filename().string())),
                                     image, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

}  // namespace vosk::gui
