#include "render/objects/room_statics.h"

#include <map>
#include <optional>

#include "formats/level_records.h"
#include "render/light.h"
#include "render/objects/keyframe.h"
#include "render/objects/mesh_pose.h"
#include "render/objects/object_look.h"
#include "render/objects/object_scene.h"
#include "wad/level_loader.h"

namespace vosk::render {

namespace {

// Takes the loader's lines without showing them; its last one says why a load failed.
class QuietReport : public Reporter {
public:
    void WriteLog(std::string_view message) override { last = message; }
    void SetProgress(std::int16_t) override {}
    void ShowMessage(std::string_view, std::string_view text) override { last = text; }
    void WriteFileOnly(std::string_view) override {}

    std::string last;
};

// One static slot's mesh as the previews draw it, made once however many rooms place it; its
// textures are added to the level scene's, on the scene's own pages.
struct SlotMesh {
    enum class State { Ready, Undefined, Damaged } state = State::Undefined;
    ObjectScene object;
    int firstTexture = 0;
};

// The scene's page with the same texels (the object scene holds copies of the level's pages),
// or the page added to the scene; nothing when the scene holds as many pages as a face can name.
std::optional<std::uint16_t> PageIn(Scene& scene, const Page& page) {
    for (std::size_t i = 0; i < scene.pages.size(); ++i)
        if (scene.pages[i].rgba == page.rgba) return static_cast<std::uint16_t>(i);
    if (scene.pages.size() >= 0xFFFF) return std::nullopt;
    scene.pages.push_back(page);
    return static_cast<std::uint16_t>(scene.pages.size() - 1);
}

SlotMesh MakeSlot(Scene& scene, const LoadedLevel& level, const ObjectLook& look, std::uint16_t slotId) {
    SlotMesh slot;
    const std::optional<std::size_t> index = FindStaticMesh(level, slotId);
    if (!index) return slot;
    slot.state = SlotMesh::State::Damaged;
    try {
        slot.object = StaticMeshScene(level, look, *index);
    } catch (const LevelError&) {
        return slot;
    }
    const std::size_t firstTexture = scene.textures.size();
    for (FaceTexture t : slot.object.scene.textures) {
        const std::optional<std::uint16_t> page = PageIn(scene, slot.object.scene.pages.at(t.page));
        if (!page) {
            scene.textures.resize(firstTexture);
            return slot;
        }
        t.page = *page;
        scene.textures.push_back(t);
    }
    slot.object.scene.pages.clear();  // the scene has them now
    slot.firstTexture = static_cast<int>(firstTexture);
    slot.state = SlotMesh::State::Ready;
    return slot;
}

// Where the games draw a room static: turned about the vertical axis by its rotation, then
// moved to its position in the level (TR2Main game/draw.cpp PrintObjects: phd_TranslateAbs,
// phd_RotY). PoseMeshes turns a root mesh the games' way.
Transform Placement(const RoomStaticMesh& s) {
    Keyframe turn;
    turn.rotations.push_back({0, s.Rotation, 0});
    Transform t = PoseMeshes({}, turn, 1).front();
    t.move = {static_cast<float>(s.X), static_cast<float>(s.Y), static_cast<float>(s.Z)};
    return t;
}

Light StaticLight(LevelVersion v, const RoomStaticMesh& s, float meshLight) {
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub:
        case LevelVersion::Tr2: return LightOfStaticIntensity(static_cast<std::int16_t>(s.Shade1), meshLight);
        case LevelVersion::Tr3: return LightOfTr3StaticColour(s.Shade1, meshLight);
        default: return LightOfTr4StaticColour(s.Shade1, meshLight);
    }
}

void Place(Scene& scene, const ObjectScene& mesh, int firstTexture, const RoomStaticMesh& s, LevelVersion v) {
    const Transform place = Placement(s);
    const auto first = static_cast<std::uint32_t>(scene.positions.size());
    for (std::size_t i = 0; i < mesh.scene.positions.size(); ++i) {
        scene.positions.push_back(place.Apply(mesh.scene.positions[i]));
        // A vertex lit by a normal has light 1 in the object scene: the static's own light alone.
        scene.light.push_back(StaticLight(v, s, i < mesh.scene.light.size() ? mesh.scene.light[i][0] : 1.0f));
    }
    for (Face f : mesh.scene.faces) {
        for (int c = 0; c < f.corners; ++c) f.vertices[c] += first;
        if (f.texture >= 0) f.texture += firstTexture;
        scene.faces.push_back(f);
    }
}

std::string Counted(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " room static mesh not drawn: " : " room static meshes not drawn: ");
}

}  // namespace

StaticsShown AddRoomStatics(Scene& scene, const LevelMap& map, std::span<const std::uint8_t> file,
                            const std::string& path, const std::vector<bool>& shown) {
    StaticsShown out;
    std::vector<PlacedStatic> placed;
    try {
        for (PlacedStatic& p : ReadRoomStatics(map, file))
            if (p.room < shown.size() && shown[p.room]) placed.push_back(p);
    } catch (const LevelError& e) {
        for (const RoomInfo& r : map.rooms)
            if (r.index < shown.size() && shown[r.index]) out.unread += r.staticMeshes;
        out.unreadReason = e.what();
        return out;
    }
    if (placed.empty()) return out;

    // The static mesh table and the meshes as the extractor reads them, for the previews' scenes.
    QuietReport quiet;
    std::optional<LoadedLevel> level;
    std::optional<ObjectLook> look;
    try {
        level = LoadLevel(file, path, {}, quiet);
        if (level) look = LoadObjectLook(file, path, *level);
    } catch (const LevelError& e) {
        quiet.last = e.what();
    }
    if (!look) {
        out.unread = placed.size();
        out.unreadReason = quiet.last;
        return out;
    }

    const std::size_t firstVertex = scene.positions.size(), firstFace = scene.faces.size();
    std::map<std::uint16_t, SlotMesh> slots;
    for (const PlacedStatic& p : placed) {
        auto it = slots.find(p.mesh.MeshID);
        if (it == slots.end()) it = slots.emplace(p.mesh.MeshID, MakeSlot(scene, *level, *look, p.mesh.MeshID)).first;
        const SlotMesh& slot = it->second;
        if (slot.state == SlotMesh::State::Undefined) {
            ++out.withoutSlot;
        } else if (slot.state == SlotMesh::State::Damaged) {
            ++out.damaged;
        } else if (scene.positions.size() - firstVertex + slot.object.scene.positions.size() > kMaxStaticVertices ||
                   scene.faces.size() - firstFace + slot.object.scene.faces.size() > kMaxStaticFaces) {
            ++out.pastLimit;
        } else {
            Place(scene, slot.object, slot.firstTexture, p.mesh, map.version);
            ++out.drawn;
        }
    }
    return out;
}

std::vector<std::string> NotDrawnLines(const StaticsShown& statics) {
    std::vector<std::string> lines;
    if (statics.withoutSlot) lines.push_back(Counted(statics.withoutSlot) + "no static mesh in their slot");
    if (statics.damaged) lines.push_back(Counted(statics.damaged) + "their mesh cannot be read");
    if (statics.pastLimit) {
        lines.push_back(Counted(statics.pastLimit) + "the picture holds " + std::to_string(kMaxStaticVertices) +
                        " static mesh vertices or faces at most");
    }
    if (statics.unread) lines.push_back(Counted(statics.unread) + "the level's objects cannot be read (" +
                                        statics.unreadReason + ")");
    return lines;
}

}  // namespace vosk::render
