/*
 * Joins several meshes, each placed by its own transform, into one MeshRecord. Vertices are
 * transformed and rounded to 16-bit words, normals are turned and clamped (or shades are carried),
 * and each face's corners are shifted by the number of vertices already joined. The whole join
 * fails if any vertex falls outside the 16-bit range, a face names a missing vertex, or a count
 * exceeds the 16-bit maximum. The joined mesh's centre is the middle of its MeshBox, and its
 * radius is the distance from that centre to the farthest vertex, rounded up.
 */
#include "plan/posed_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vosk {

namespace {

// A mesh shade that leaves the static's own light as it is: the games add the vertex shade
// less 4096 to it (LostArtefacts/TRX src/tr1/game/output.c, Output_CalculateStaticLight and
// the vertex light that follows it).
constexpr std::int16_t kNeutralShade = 4096;
// The largest count a signed 16-bit count word holds, 32767.
constexpr std::size_t kMaxCount = std::numeric_limits<std::int16_t>::max();

std::optional<std::int16_t> Coordinate(float value) {
    // lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; 32767.6 rounds to
    // 32768 and is rejected.
    const long rounded = std::lround(value);
    if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::optional<MeshVector> Vector(const render::Vec3& v) {
    auto x = Coordinate(v.x), y = Coordinate(v.y), z = Coordinate(v.z);
    if (!x || !y || !z) return std::nullopt;
    return MeshVector{*x, *y, *z};
}

render::Vec3 Floats(const MeshVector& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// A turned normal keeps its length; one that rounds past the words is held at their ends.
MeshVector Normal(const render::Vec3& n) {
    auto clamp = [](float c) {
        return static_cast<std::int16_t>(std::clamp<long>(std::lround(c), std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
    };
    return {clamp(n.x), clamp(n.y), clamp(n.z)};
}

bool AddFaces(std::vector<MeshRecordFace>& out, const std::vector<MeshRecordFace>& faces, std::size_t corners,
              std::size_t firstVertex, std::size_t vertexCount) {
    for (MeshRecordFace f : faces) {
        for (std::size_t k = 0; k < corners; ++k) {
            if (f.vertices[k] >= vertexCount) return false;
            // Each corner is checked against this mesh's own vertex count before the shift; after
            // 10 joined vertices, corner 2 becomes 12.
            f.vertices[k] = static_cast<std::uint16_t>(f.vertices[k] + firstVertex);
        }
        out.push_back(f);
    }
    // The total is checked once, after the whole list is appended, so the list may briefly exceed
    // the limit before the call fails.
    return out.size() <= kMaxCount;
}

}  // namespace

std::optional<MeshRecord> JoinPosedMeshes(std::span<const MeshRecord> meshes,
                                          std::span<const render::Transform> poses) {
    MeshRecord joined;
    // Decided once over all meshes: if any mesh lacks a normal per vertex, every mesh contributes
    // shades, so the joined mesh never mixes the two.
    const bool normals =
        std::all_of(meshes.begin(), meshes.end(), [](const MeshRecord& m) { return m.normals.size() == m.vertices.size(); });
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const MeshRecord& m = meshes[i];
        // A mesh beyond the given poses is placed by a default-constructed transform.
        const render::Transform place = i < poses.size() ? poses[i] : render::Transform{};
        const std::size_t first = joined.vertices.size();
        // The vertex limit is checked before any vertex of this mesh is added.
        if (first + m.vertices.size() > kMaxCount) return std::nullopt;
        for (std::size_t v = 0; v < m.vertices.size(); ++v) {
            std::optional<MeshVector> at = Vector(place.Apply(Floats(m.vertices[v])));
            if (!at) return std::nullopt;
            joined.vertices.push_back(*at);
            if (normals) {
                joined.normals.push_back(Normal(place.Turn(Floats(m.normals[v]))));
            } else {
                joined.shades.push_back(m.shades.size() == m.vertices.size() ? m.shades[v] : kNeutralShade);
            }
        }
        if (!AddFaces(joined.rectangles, m.rectangles, 4, first, m.vertices.size()) ||
            !AddFaces(joined.triangles, m.triangles, 3, first, m.vertices.size())) {
            return std::nullopt;
        }
    }
    const std::array<std::int16_t, 6> box = MeshBox(joined);
    // Integer division truncates toward zero: an X range of -100 to 301 gives a centre X of 100.
    joined.centre = {static_cast<std::int16_t>((box[0] + box[1]) / 2), static_cast<std::int16_t>((box[2] + box[3]) / 2),
                     static_cast<std::int16_t>((box[4] + box[5]) / 2)};
    double reach = 0;
    for (const MeshVector& v : joined.vertices) {
        const double dx = v[0] - joined.centre[0], dy = v[1] - joined.centre[1], dz = v[2] - joined.centre[2];
        reach = std::max(reach, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    // The radius word; the word after it keeps the first mesh's.
    const auto radius = static_cast<std::uint32_t>(std::min(std::ceil(reach), 65535.0));
    // Example: a reach of 70000 clamps to 65535, and a first-mesh radius of 0x00031000 contributes
    // 0x00030000, giving 0x0003FFFF.
    joined.radius = radius | (meshes.empty() ? 0u : meshes[0].radius & 0xFFFF0000u);
    return joined;
}

std::array<std::int16_t, 6> MeshBox(const MeshRecord& mesh) {
    std::array<std::int16_t, 6> box{};
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const std::int16_t c = mesh.vertices[i][axis];
            // The first vertex seeds both ends of each axis; with no vertices the box stays all
            // zero.
            if (i == 0 || c < box[2 * axis]) box[2 * axis] = c;
            if (i == 0 || c > box[2 * axis + 1]) box[2 * axis + 1] = c;
        }
    }
    return box;
}

}  // namespace vosk
