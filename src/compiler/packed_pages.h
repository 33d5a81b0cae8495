#pragma once
// The source's texels on the new level's pages, TR1 to TR3: the rectangles the packing chose
// (plan/texture_packing.h) copied onto fresh 16-bit pages, and each source texture's page and
// corners moved to them.

#include <cstdint>
#include <span>
#include <vector>

#include "compiler/conversion.h"
#include "compiler/source_object_textures.h"

namespace vosk {

// The source texture numbers the faces of the carried meshes (statics and scenery) use.
std::vector<std::uint16_t> CarriedTextureNumbers(const StaticCarry& s);

// Packs what the new level draws from the source into c.packing (TR1 to TR3, with the source's
// walk), taking the plan's packing where there is one; nothing otherwise.
void PlanPackedPages(Conversion& c);

// The packed pages, 16-bit texels, from the source's 16-bit pages; texels no rectangle covers
// are transparent (0). A rectangle on a page past `sourcePages16` is the damaged-data error.
std::vector<std::uint8_t> PackedPages16(const TexturePacking& p, std::span<const std::uint8_t> sourcePages16,
                                        std::uint64_t chunkOffset);

// The new level's page of source texture `id`, with `t`'s corners moved onto it: its packed
// page, or its source page, after the base's. A triangle texture's unused fourth corner stays.
std::int16_t NewTexturePage(const Conversion& c, std::int32_t id, SourceObjectTexture& t);

}  // namespace vosk
