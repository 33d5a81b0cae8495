/*
 * Builds the moveable's or static mesh's scene, lights its vertices for the given camera, and
 * renders it with that same camera on the default background.
 */
#include "render/objects/object_preview.h"

#include "render/render.h"

namespace vosk::render {

Image RenderObject(const LoadedLevel& level, const ObjectLook& look, ObjectKind kind, std::size_t index,
                   const Camera& camera, int width, int height, Reporter* progress) {
    ObjectScene object = kind == ObjectKind::Moveable ? MoveableScene(level, look, index)
                                                      : StaticMeshScene(level, look, index);
    LightFromViewer(object, camera);
    return Render(object.scene, camera, width, height, kDefaultBackground, progress);
}

}  // namespace vosk::render
