#include "app/pellox/gui/object_list.h"

namespace vosk::gui {

ObjectList ListObjects(const LoadedLevel& level, const ObjectNames* names) {
    ObjectList out;
    out.moveables.reserve(level.moveables.size());
    for (const MoveableRecord& m : level.moveables) {
        out.moveables.push_back(names ? names->MoveableName(m.objectId) : std::to_string(m.objectId));
    }
    out.statics.reserve(level.staticMeshes.size());
    for (const StaticMeshRecord& s : level.staticMeshes) {
        out.statics.push_back(names ? names->StaticName(s.staticId) : std::to_string(s.staticId));
    }
    return out;
}

}  // namespace vosk::gui
