/*
 * Reads a converted level's static table, mesh pointers and mesh data into a NewLevel, decodes the
 * mesh one static slot draws, and compares each face's texels with the source's. Read fills the
 * maps that meshOf follows in turn: slot to static record, the record's mesh index to a pointer,
 * and that pointer to an offset in the mesh data. PagesOf gathers the pages for either layout:
 * inflated 16- and 32-bit chunks for the TR4 family, or 8-bit pages with a palette and optional
 * 16-bit pages for the others. ExpectSameTexels reads one Pages from each level and uses TextureOf
 * to check every face's corners and the texels between them, reporting mismatches as test
 * failures.
 */
#include "static_mesh_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>

#include "formats/level_records.h"
#include "formats/record_sizes.h"
#include "support/byte_reader.h"

namespace vosk::test {

namespace sec = vosk::section;

TestMesh NewLevel::meshOf(std::uint32_t slot) const {
    // Both lookups use at(), so an undefined slot or a mesh index past the pointer list throws
    // std::out_of_range instead of reading unrelated bytes.
    const std::uint32_t offset = pointers.at(statics.at(slot).mesh);
    // The pointer must land on the start of a mesh that WalkMeshes found; if it does not, the
    // failure is recorded and the read still goes on from that offset.
    if (std::none_of(meshes.begin(), meshes.end(), [&](const MeshInfo& m) { return m.offset == offset; }))
        ADD_FAILURE() << "slot " << slot << " points at no mesh";
    ByteReader in(level.records(sec::kMeshData), "mesh data");
    in.seek(offset);
    in.skip(10);
    TestMesh m;
    const std::int16_t vertices = in.i16();
    for (std::int16_t i = 0; i < vertices; ++i) m.vertices.push_back({in.i16(), in.i16(), in.i16()});
    const std::int16_t normals = in.i16();
    // A positive count means that many normals of three 16-bit values, 6 bytes each; otherwise
    // -count shades of 2 bytes each, so a count of -5 skips 10 bytes.
    in.skip(normals > 0 ? 6u * static_cast<std::uint16_t>(normals) : 2u * static_cast<std::uint16_t>(-normals));
    const bool effects = level.map.version == LevelVersion::Tr5;
    // Rectangles are read before triangles; a triangle fills three vertex indices and leaves the
    // fourth at 0.
    for (std::size_t corners : {4u, 3u}) {
        const std::int16_t n = in.i16();
        for (std::int16_t i = 0; i < n; ++i) {
            std::array<std::uint16_t, 4> vertices{};
            for (std::size_t k = 0; k < corners; ++k) vertices[k] = in.u16();
            (corners == 4 ? m.rectangleVertices : m.triangleVertices).push_back(vertices);
            (corners == 4 ? m.rectangles : m.triangles).push_back(in.u16());
            if (effects) in.skip(2);
        }
    }
    return m;
}

NewLevel Read(Bytes bytes, const std::string& path) {
    // The statics map keys on staticId, and emplace does not replace, so a duplicated id keeps its
    // first record.
    NewLevel n{WalkBytes(std::move(bytes), path), {}, {}, {}};
    for (const StaticMeshRecord& s : ReadStaticMeshes(n.level.map, n.level.bytes)) n.statics.emplace(s.staticId, s);
    View p = n.level.records(sec::kMeshPointers);
    // Each pointer is a 4-byte offset into mesh data; a trailing partial word is ignored.
    for (std::size_t at = 0; at + 4 <= p.size(); at += 4) n.pointers.push_back(LoadU32(p.data() + at));
    n.meshes = WalkMeshes(n.level.records(sec::kMeshData), n.level.map.version);
    return n;
}

Pages PagesOf(const WalkedLevel& l) {
    Pages p{l.map.version, {}, {}, {}, {}};
    if (sizes::IsTr4Family(l.map.version)) {
        p.pages16 = l.inflated(sec::kChunk16);
        p.pages32 = l.inflated(sec::kChunk32);
        return p;
    }
    p.pages8 = ToBytes(l.records(sec::kPages8));
    p.palette = ToBytes(l.section(sec::kPalette));
    // Without 16-bit pages, pages16 stays empty and ExpectSameTexels skips that comparison.
    if (l.map.find(sec::kPages16)) p.pages16 = ToBytes(l.section(sec::kPages16));
    return p;
}

namespace {

std::uint16_t Texel16(const Bytes& pages, std::uint32_t page, std::uint32_t x, std::uint32_t y) {
    // Pages are 256 by 256 texels of 2 bytes, so page 1, x 3, y 2 starts at byte (65536 + 512 + 3)
    // * 2 = 132102.
    const std::size_t at = (std::size_t{page} * 256 * 256 + y * 256 + x) * 2;
    EXPECT_LT(at + 1, pages.size()) << "page " << page;
    // Past the end, the failure is recorded and 0 is returned so the caller's loop can go on.
    return at + 1 < pages.size() ? static_cast<std::uint16_t>(pages[at] | pages[at + 1] << 8) : 0;
}

std::uint32_t Texel32(const Bytes& pages, std::uint32_t page, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{page} * 256 * 256 + y * 256 + x) * 4;
    EXPECT_LT(at + 3, pages.size()) << "page " << page;
    return at + 3 < pages.size() ? LoadU32(pages.data() + at) : 0;
}

void ExpectPaletteMatch(const Pages& p, std::uint8_t index, std::uint16_t texel) {
    EXPECT_TRUE(IsPaletteMatch(p.palette, texel, index)) << "texel " << texel << " shows as entry " << int{index};
}

// One object texture of the new level as the game reads it: the page and each corner's pixel.
struct Texture {
    std::uint32_t page = 0;
    std::array<std::pair<std::uint8_t, std::uint8_t>, 4> corners{};
};

Texture TextureOf(const WalkedLevel& l, std::uint16_t number) {
    const std::uint32_t size = sizes::ObjectTexture(l.map.version);
    View records = l.records(sec::kObjectTextures);
    Texture t;
    // The whole record must fit; otherwise the failure is recorded and page 0 with zeroed corners
    // is returned.
    if ((std::size_t{number} + 1) * size > records.size()) {
        ADD_FAILURE() << "texture " << number << " past the " << records.size() / size << " object textures";
        return t;
    }
    const std::uint8_t* r = records.data() + std::size_t{number} * size;
    t.page = LoadU16(r + 2) & 0x7FFF;  // TR5 keeps the triangle flag in bit 15
    // Corners start at byte 6 in the TR4 family and at byte 4 otherwise. Each corner takes 4
    // bytes, of which the second and fourth are the pixel x and y, so corner 2 reads c[9] and
    // c[11].
    const std::uint8_t* c = r + (sizes::IsTr4Family(l.map.version) ? 6 : 4);
    for (std::size_t k = 0; k < 4; ++k) t.corners[k] = {c[4 * k + 1], c[4 * k + 3]};
    return t;
}

}  // namespace

// Every corner of every face of the new mesh shows the texel its source face shows.
void ExpectSameTexels(const NewLevel& out, const TestMesh& got, const gen::Level& src, const gen::Mesh& srcMesh,
                      const Pages& newPages, const Pages& srcPages) {
    auto face = [&](std::uint16_t newWord, std::uint16_t srcWord, std::size_t corners) {
        const bool tr5 = out.level.map.version == LevelVersion::Tr5;
        // The new word carries bit 15 only for a TR5 target, and only where the source face had
        // it.
        EXPECT_EQ((newWord & 0x8000) != 0, tr5 && (srcWord & 0x8000) != 0) << "double-sided mark";
        const Texture t = TextureOf(out.level, static_cast<std::uint16_t>(newWord & 0x7FFF));
        const gen::ObjectTexture& s = src.objectTextures.at(srcWord & 0x7FFF);
        // The corners keep their places in the texture; TR1 to TR3 move the texture as a whole
        // onto the packed pages, TR5 keeps it where it was.
        const int dx = t.corners[0].first - s.corners[0].xPixel, dy = t.corners[0].second - s.corners[0].yPixel;
        // An ASSERT inside this lambda returns only from the lambda, so a failing face stops its
        // own checks while the remaining faces are still compared.
        if (tr5) {
            ASSERT_EQ(dx, 0);
            ASSERT_EQ(dy, 0);
        }
        // The box starts inverted so the first corner sets it, and it covers only the corners the
        // face uses, three for a triangle.
        int x0 = 255, y0 = 255, x1 = 0, y1 = 0;
        for (std::size_t k = 0; k < corners; ++k) {
            ASSERT_EQ(t.corners[k].first, s.corners[k].xPixel + dx);
            ASSERT_EQ(t.corners[k].second, s.corners[k].yPixel + dy);
            x0 = std::min<int>(x0, s.corners[k].xPixel), x1 = std::max<int>(x1, s.corners[k].xPixel);
            y0 = std::min<int>(y0, s.corners[k].yPixel), y1 = std::max<int>(y1, s.corners[k].yPixel);
        }
        // Every texel between the corners, as the game reads them.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // dx and dy move a source texel to its place in the new page: a corner at source x
                // 10 that now sits at 74 gives dx 64.
                const auto nx = static_cast<std::uint32_t>(x + dx), ny = static_cast<std::uint32_t>(y + dy);
                // The reference texel comes from the source's 16-bit pages at its own tile with
                // bit 15 cleared; it is compared directly on 16-bit pages and through the palette
                // on 8-bit ones.
                const std::uint16_t want = Texel16(srcPages.pages16, s.tile & 0x7FFF, static_cast<std::uint32_t>(x),
                                                   static_cast<std::uint32_t>(y));
                if (!newPages.pages16.empty()) {
                    ASSERT_EQ(Texel16(newPages.pages16, t.page, nx, ny), want);
                }
                if (!newPages.pages32.empty()) {
                    ASSERT_EQ(Texel32(newPages.pages32, t.page, nx, ny),
                              Texel32(srcPages.pages32, s.tile & 0x7FFF, static_cast<std::uint32_t>(x),
                                      static_cast<std::uint32_t>(y)));
                }
                if (!newPages.pages8.empty()) {
                    // The 8-bit pages hold one palette index per texel, 65536 per page; the index
                    // must show the source's 16-bit colour.
                    const std::size_t at = std::size_t{t.page} * 65536 + std::size_t{ny} * 256 + nx;
                    ASSERT_LT(at, newPages.pages8.size());
                    ExpectPaletteMatch(newPages, newPages.pages8[at], want);
                }
            }
    };
    // The counts must match before faces are paired by their index.
    ASSERT_EQ(got.rectangles.size(), srcMesh.rectangles.size());
    ASSERT_EQ(got.triangles.size(), srcMesh.triangles.size());
    for (std::size_t i = 0; i < got.rectangles.size(); ++i) face(got.rectangles[i], srcMesh.rectangles[i].texture, 4);
    for (std::size_t i = 0; i < got.triangles.size(); ++i) face(got.triangles[i], srcMesh.triangles[i].texture, 3);
}

std::vector<MeshVector> VerticesOf(const gen::Mesh& m) {
    std::vector<MeshVector> v;
    for (const auto& p : m.vertices) v.push_back({p.x, p.y, p.z});
    return v;
}

}  // namespace vosk::test
