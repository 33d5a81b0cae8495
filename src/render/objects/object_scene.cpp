/*
 * Builds the preview scene of one moveable or static mesh from the loaded level. SceneBuilder
 * gathers the scene: each Add call appends one mesh's positions, per-vertex light, normals and
 * faces, placed by a Transform. Textures and pages are copied in only when a face first uses them.
 * Take moves the finished scene out, so it is called once, after the last Add. MoveableScene poses
 * every mesh of the moveable first and StaticMeshScene adds a single mesh. LightFromViewer later
 * relights the vertices that kept a normal.
 */
#include "render/objects/object_scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "formats/record_sizes.h"
#include "render/objects/keyframe.h"
#include "render/objects/mesh_pose.h"
#include "render/objects/object_mesh.h"
#include "render/objects/object_light.h"
#include "render/level_textures.h"

namespace vosk::render {

namespace {

constexpr std::uint16_t kTextureIndexMask = 0x7FFF;  // bit 15: a TR4/TR5 face drawn from both sides
constexpr std::uint16_t kDoubleSidedBit = 0x8000;
constexpr std::uint16_t kPageMask = 0x7FFF;          // TR4: bit 15 of the tile marks a triangle
constexpr std::array<std::uint8_t, 3> kMissingTextureColour{160, 160, 160};

constexpr std::uint16_t kAdditiveBlending = 2;  // the object texture's blending mode, TR2 on

// The most vertices and faces one object's scene holds. Every mesh pointer of a moveable may
// point at the same mesh, so a few hundred kilobytes of mesh data could otherwise ask for
// 65535 copies of a 32767-vertex mesh (tens of gigabytes), or a million faces that take
// minutes to draw. An object holds no more than the level's mesh data could hold without
// repeats (a vertex takes 6 bytes, the smallest face, a TR1-TR3 triangle, 8), as real
// objects do, and never more than these.
constexpr std::size_t kMaxObjectVertices = std::size_t{1} << 20;
constexpr std::size_t kMaxObjectFaces = std::size_t{1} << 20;
constexpr std::size_t kVertexBytes = 6;
constexpr std::size_t kSmallestFaceBytes = 8;

// Copies the object texture's four corners into a scene texture that points at `page`, which is
// the scene's renumbered page and not the level's page.
FaceTexture FaceTextureOf(const ObjectTexture& t, std::uint16_t page, LevelVersion v) {
    FaceTexture out;
    out.page = page;
    // TR1-family levels never draw additively. From TR2 on, a blending attribute of 2 makes the
    // face add onto what lies behind it.
    out.additive = !sizes::IsTr1Family(v) && t.attribute == kAdditiveBlending;
    for (int c = 0; c < 4; ++c) {
        const TextureCorner& k = t.corners[c];
        out.uv[c] = {CornerCoordinate(k.xCoordinate, k.xPixel), CornerCoordinate(k.yCoordinate, k.yPixel)};
    }
    return out;
}

class SceneBuilder {
public:
    // Both caps shrink with the level's mesh data. For example, 120000 bytes of mesh data allow
    // min(2^20, 20000) = 20000 vertices and min(2^20, 15000) = 15000 faces for the whole object.
    SceneBuilder(const LoadedLevel& level, const ObjectLook& look)
        : level_(level),
          look_(look),
          maxVertices_(std::min(kMaxObjectVertices, level.meshData.size() / kVertexBytes)),
          maxFaces_(std::min(kMaxObjectFaces, level.meshData.size() / kSmallestFaceBytes)) {}

    void Add(const ObjectMesh& mesh, const Transform& place) {
        // The check runs before anything is appended, so a mesh that would overflow throws while
        // the scene still holds only the meshes added before it.
        if (out_.scene.positions.size() + mesh.vertices.size() > maxVertices_ ||
            out_.scene.faces.size() + mesh.faces.size() > maxFaces_) {
            throw LevelError(ErrorKind::Overflow,
                             "the object's meshes hold more than " + std::to_string(maxVertices_) +
                                 " vertices or " + std::to_string(maxFaces_) + " faces",
                             {"level", "meshes", ErrorPlace::kNoOffset});
        }
        // This mesh's vertex indices are local to the mesh. They are shifted by the number of
        // positions already in the scene.
        const auto first = static_cast<std::uint32_t>(out_.scene.positions.size());
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
            out_.scene.positions.push_back(place.Apply(mesh.vertices[v]));
            // A mesh with normals gets a placeholder light of 1, which LightFromViewer replaces
            // later. A shaded mesh, or one with neither normals nor shades, is lit now and keeps a
            // zero normal so that LightFromViewer passes over it.
            if (!mesh.normals.empty()) {
                out_.normals.push_back(Normalised(place.Turn(mesh.normals[v])));
                out_.scene.light.push_back({1, 1, 1});
            } else {
                out_.normals.push_back({});
                const float f = mesh.shades.empty() ? 1.0f : ShadeFactor(mesh.shades[v]);
                out_.scene.light.push_back({f, f, f});
            }
        }
        // Only TR4-family levels read bit 15 of the texture field as "double-sided"; earlier
        // versions leave the face single-sided.
        const bool modern = sizes::IsTr4Family(level_.version);
        for (const MeshFace& f : mesh.faces) {
            bool inside = true;
            Face face;
            face.corners = f.corners;
            // Every corner index is checked against this mesh's own vertex count, not the scene's.
            // A face with any corner out of range is dropped, while the mesh's vertices stay in
            // the scene.
            for (int c = 0; c < f.corners; ++c) {
                inside = inside && f.vertices[c] < mesh.vertices.size();
                face.vertices[c] = first + f.vertices[c];
            }
            if (!inside) continue;  // a corner on no vertex cannot be drawn
            if (!f.textured) {
                // An untextured face takes its colour from the low byte of its texture field,
                // which indexes the 256-entry palette.
                face.colour = look_.palette[f.texture & 0xFF];
            } else {
                face.doubleSided = modern && (f.texture & kDoubleSidedBit) != 0;
                face.texture = TextureOf(static_cast<std::uint16_t>(f.texture & kTextureIndexMask));
                // Texture -1 means the object texture or its page does not exist, so the face is
                // drawn in flat grey instead.
                if (face.texture < 0) face.colour = kMissingTextureColour;
            }
            out_.scene.faces.push_back(face);
        }
    }

    // Moves the scene out; the builder holds nothing afterwards.
    ObjectScene Take() { return std::move(out_); }

private:
    // A zero-length normal stays zero instead of dividing by zero, so that vertex also keeps its
    // placeholder light.
    static Vec3 Normalised(const Vec3& v) {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (length <= 0) return {};
        return {v.x / length, v.y / length, v.z / length};
    }

    // The scene's texture for an object texture, with the page it lies on copied in once.
    int TextureOf(std::uint16_t index) {
        // Failures are cached as -1 too, so a bad index is looked up in the level only once per
        // object.
        if (auto it = textures_.find(index); it != textures_.end()) return it->second;
        int made = -1;
        if (index < level_.objectTextures.size()) {
            const ObjectTexture& t = level_.objectTextures[index];
            const std::uint16_t page = t.tile & kPageMask;
            if (page < look_.pages.size()) {
                // Scene pages are numbered in the order faces first use them. If the first
                // textured face lies on level page 5, page 5 becomes scene page 0 and later
                // textures on page 5 reuse that number.
                auto [at, added] = pages_.try_emplace(page, static_cast<std::uint16_t>(out_.scene.pages.size()));
                if (added) out_.scene.pages.push_back(look_.pages[page]);
                made = static_cast<int>(out_.scene.textures.size());
                out_.scene.textures.push_back(FaceTextureOf(t, at->second, level_.version));
            }
        }
        // Stores both successes and -1.
        textures_[index] = made;
        return made;
    }

    const LoadedLevel& level_;
    const ObjectLook& look_;
    std::size_t maxVertices_, maxFaces_;
    ObjectScene out_;
    // Maps a level object-texture index to a scene texture index, or to -1.
    std::map<std::uint16_t, int> textures_;
    // Maps a level page to its number among the scene's pages.
    std::map<std::uint16_t, std::uint16_t> pages_;
};

}  // namespace

// A linear scan. If several moveables share an object ID, the first in the table wins.
std::optional<std::size_t> FindMoveable(const LoadedLevel& level, std::uint32_t slot) {
    for (std::size_t i = 0; i < level.moveables.size(); ++i) {
        if (level.moveables[i].objectId == slot) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindStaticMesh(const LoadedLevel& level, std::uint32_t slot) {
    for (std::size_t i = 0; i < level.staticMeshes.size(); ++i) {
        if (level.staticMeshes[i].staticId == slot) return i;
    }
    return std::nullopt;
}

ObjectScene MoveableScene(const LoadedLevel& level, const ObjectLook& look, std::size_t index) {
    const MoveableRecord& m = level.moveables.at(index);
    const std::vector<TreeNode> nodes = MeshTreeNodes(level, m);
    // A moveable without a usable first keyframe gets a default Keyframe, which is posed with zero
    // rotations.
    const Keyframe pose = FirstKeyframe(level, m).value_or(Keyframe{});
    // Gives one placement per mesh of the moveable. The mesh for placement i is read from mesh
    // pointer firstMesh + i, widened first so the sum cannot wrap in a narrower type.
    const std::vector<Transform> places = PoseMeshes(nodes, pose, m.meshCount);
    SceneBuilder builder(level, look);
    for (std::size_t i = 0; i < places.size(); ++i) {
        builder.Add(ReadPointedMesh(level, std::size_t{m.firstMesh} + i), places[i]);
    }
    return builder.Take();
}

ObjectScene StaticMeshScene(const LoadedLevel& level, const ObjectLook& look, std::size_t index) {
    SceneBuilder builder(level, look);
    // A static mesh is a single mesh added with a default-constructed Transform.
    builder.Add(ReadPointedMesh(level, level.staticMeshes.at(index).mesh), Transform{});
    return builder.Take();
}

// Needs the scene from MoveableScene or StaticMeshScene. The loop stops at the shorter of normals
// and light, so mismatched arrays are never overrun.
void LightFromViewer(ObjectScene& object, const Camera& camera) {
    const Vec3 toViewer = ViewerDirection(camera);
    for (std::size_t i = 0; i < object.normals.size() && i < object.scene.light.size(); ++i) {
        const Vec3& n = object.normals[i];
        // A zero normal marks a vertex lit when the scene was built, by shade or by default, and
        // that light is kept.
        if (n.x == 0 && n.y == 0 && n.z == 0) continue;
        const float f = FacingLight(n.x * toViewer.x + n.y * toViewer.y + n.z * toViewer.z);
        object.scene.light[i] = {f, f, f};
    }
}

}  // namespace vosk::render
