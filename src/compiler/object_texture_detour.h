#pragma once
// TR1, Unfinished Business and TR2 levels keep their object textures right after the static
// meshes, but the source's object textures can only be read after its animated textures. So
// the new level is held aside after the base's object textures while the sections up to the
// animated textures are assembled in a work buffer ("temp.tr2"); the source's textures are
// then appended to the new level, followed by that buffer.

#include <cstddef>
#include <cstdint>

#include "support/byte_writer.h"

namespace vosk {

struct ObjectTextureDetour {
    bool active = false;         // the conversion's writer is the work buffer, not the new level
    ByteWriter heldNewLevel;     // the new level up to the end of the base's object textures
    std::size_t countPos = 0;    // the object texture count in the new level
    std::size_t endPos = 0;      // the first byte after the base's object textures
    std::uint32_t baseCount = 0;  // the base level's object textures
};

}  // namespace vosk
