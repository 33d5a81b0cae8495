#pragma once
// The picture of one object, the same for the extractor's window, its command line and the
// benchmark: the object's scene lit for the camera and drawn.

#include <cstddef>

#include "render/objects/object_scene.h"
#include "render/scene.h"
#include "support/log.h"

namespace vosk::render {

enum class ObjectKind { Moveable, StaticMesh };

// The camera a preview starts with: in front of the object (the games' models face north,
// +z), a little to its side and above.
inline constexpr Camera kPreviewCamera{150.0f, 20.0f, 1.0f};

// `index` is the object's place in the level's moveable or static mesh table. Damaged meshes
// raise LevelError; a size outside 1 to kMaxPictureSide raises std::invalid_argument.
// `progress`, when given, hears the share of faces drawn.
Image RenderObject(const LoadedLevel& level, const ObjectLook& look, ObjectKind kind, std::size_t index,
                   const Camera& camera, int width, int height, Reporter* progress = nullptr);

}  // namespace vosk::render
