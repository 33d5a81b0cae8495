// The object block: floor data, meshes and their pointers, animations, moveables and static
// meshes; the same eleven sections in every version, after the room block.

#include "formats/record_sizes.h"
#include "formats/walk_parts.h"

namespace vosk::walk {

// Keeps copies of the mesh data and mesh pointer records right after they are recorded, because
// sections.back() moves on with every later section.
void WalkObjectBlock(StreamWalker& w, const WalkOptions& options) {
    const LevelVersion v = w.version();
    w.counted(section::kFloorData, 4, 2);
    w.counted(section::kMeshData, 4, 2);
    const SectionInfo meshData = w.map().sections.back();
    w.counted(section::kMeshPointers, 4, sizes::kMeshPointer);
    const SectionInfo meshPointers = w.map().sections.back();
    w.counted(section::kAnimations, 4, sizes::Animation(v));
    w.counted(section::kStateChanges, 4, sizes::kStateChange);
    w.counted(section::kAnimDispatches, 4, sizes::kAnimDispatch);
    w.counted(section::kAnimCommands, 4, 2);
    w.counted(section::kMeshTrees, 4, 4);
    w.counted(section::kFrames, 4, 2);
    w.counted(section::kMoveables, 4, sizes::Moveable(v));
    w.counted(section::kStaticMeshes, 4, sizes::kStaticMesh);

    if (!options.walkMeshes) return;
    auto stream = w.in().data();
    // The stream's own first byte as an absolute offset; subtracting it turns a section's absolute
    // offset into an index into data().
    std::uint64_t origin = w.in().absolutePos() - w.in().pos();
    // Leaves out the count field: a section at 1000 with a 4-byte count and size 24 gives the 20
    // record bytes from 1004.
    auto records = [&](const SectionInfo& s) {
        return stream.subspan(static_cast<std::size_t>(s.offset - origin + s.countBytes),
                              static_cast<std::size_t>(s.size - s.countBytes));
    };
    // The last argument is the absolute offset of the first mesh byte, so positions found in the
    // meshes are reported in file or stream terms.
    w.map().meshes = WalkMeshes(records(meshData), v, w.in().file(), meshData.offset + meshData.countBytes);
    for (std::string& text : CheckMeshPointers(records(meshPointers), w.map().meshes)) {
        w.warn(text + " (" + w.at(meshPointers.offset) + ")");
    }
}

}  // namespace vosk::walk
