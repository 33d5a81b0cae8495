#include "compiler/packed_pages.h"

#include <algorithm>
#include <string>

#include "formats/record_sizes.h"

namespace vosk {

namespace {

constexpr std::uint16_t kPageBits = 0x7FFF;
constexpr std::uint16_t kTriangleFlag = 0x8000;  // TR4 marks triangle textures in the tile word

}  // namespace

std::vector<std::uint16_t> CarriedTextureNumbers(const StaticCarry& s) {
    std::vector<std::uint16_t> numbers;
    for (const CarriedMesh& m : s.meshes)
        for (const LaidOutMesh::TextureWord& w : m.mesh.textures) numbers.push_back(w.sourceTexture);
    return numbers;
}

void PlanPackedPages(Conversion& c) {
    if (!PacksSourcePages(c.target) || !c.sourceMap) return;
    if (c.planned && c.plan.packing) {
        c.packing = std::move(c.plan.packing);  // the check has read it already
        c.plan.packing.reset();
        return;
    }
    c.packing = PackSourceTextures(*c.sourceMap, c.sourceBytes, CarriedTextureNumbers(c.statics));
}

std::vector<std::uint8_t> PackedPages16(const TexturePacking& p, std::span<const std::uint8_t> sourcePages16,
                                        std::uint64_t chunkOffset) {
    constexpr std::size_t kRow = 2 * kPageSide;  // bytes of one row of 16-bit texels
    const std::uint64_t sourcePages = sourcePages16.size() / sizes::kPage16;
    std::vector<std::uint8_t> out(std::size_t{p.pages} * sizes::kPage16, 0);
    for (std::size_t i = 0; i < p.rects.size(); ++i) {
        const TexelRect &from = p.rects[i], &to = p.placed[i];
        if (from.page >= sourcePages) {
            throw LevelError(ErrorKind::DamagedData,
                             "a texture the new level draws lies on page " + std::to_string(from.page) +
                                 ", but the 16-bit texture chunk holds " + std::to_string(sourcePages) + " pages",
                             {kSourceRole, "16-bit texture chunk", chunkOffset});
        }
        const std::size_t width = static_cast<std::size_t>(from.width()) * 2;
        for (int y = 0; y < from.height(); ++y) {
            const std::uint8_t* src = sourcePages16.data() + from.page * sizes::kPage16 +
                                      static_cast<std::size_t>(from.y0 + y) * kRow + static_cast<std::size_t>(from.x0) * 2;
            std::uint8_t* dst = out.data() + to.page * sizes::kPage16 + static_cast<std::size_t>(to.y0 + y) * kRow +
                                static_cast<std::size_t>(to.x0) * 2;
            std::copy_n(src, width, dst);
        }
    }
    return out;
}

std::int16_t NewTexturePage(const Conversion& c, std::int32_t id, SourceObjectTexture& t) {
    std::int64_t page = t.tile & kPageBits;
    if (c.packing) {
        const PackedMove move = c.packing->moveOf(static_cast<std::uint32_t>(id));
        page = move.page;
        const std::size_t corners = (t.tile & kTriangleFlag) != 0 ? 3 : 4;
        // Corner bytes: x flag, x texel, y flag, y texel. The packing keeps every moved texel
        // on its page.
        for (std::size_t k = 0; k < corners; ++k) {
            t.corners[4 * k + 1] = static_cast<std::uint8_t>(t.corners[4 * k + 1] + move.dx);
            t.corners[4 * k + 3] = static_cast<std::uint8_t>(t.corners[4 * k + 3] + move.dy);
        }
    }
    return CheckedI16(page + c.basePageCount, "texture page plus base page count", {kNewRole, "object textures"});
}

}  // namespace vosk
