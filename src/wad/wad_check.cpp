// CheckWadContents: the rules the format's readers apply to a set that reads whole.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "support/byte_reader.h"
#include "wad/animation_checks.h"
#include "wad/animation_ranges.h"
#include "wad/face_textures.h"
#include "wad/wad_animations.h"
#include "wad/wad_meshes.h"
#include "wad/wad_reader.h"

namespace vosk {

namespace {

// One 256 x 256 page of 3-byte pixels, 196608 bytes; a map of 400000 bytes holds 2 whole pages,
// and the leftover bytes count as none.
constexpr std::size_t kPageBytes = 256 * 256 * 3;
constexpr std::size_t kShownPerRule = 20;  // a broken set breaks a rule thousands of times

// Problems, at most kShownPerRule of each rule, then how many more there were.
class Problems {
public:
    // Every call is counted under its rule text, even past the cap, so Take can say how many lines
    // were dropped: 25 calls for "polygons" keep 20 lines and add "... and 5 more polygons".
    void Add(const char* rule, std::string text) {
        if (++counts_[rule] <= kShownPerRule) lines_.push_back(std::move(text));
    }
    // The summary lines follow all kept lines, in the alphabetical order of the map's rule names;
    // call once, after every check has added its lines.
    std::vector<std::string> Take() {
        for (const auto& [rule, n] : counts_) {
            if (n > kShownPerRule) lines_.push_back("... and " + std::to_string(n - kShownPerRule) + " more " + rule);
        }
        return std::move(lines_);
    }

private:
    std::vector<std::string> lines_;
    std::map<std::string, std::size_t> counts_;
};

std::string Str(std::uint64_t n) { return std::to_string(n); }

// If the mesh data does not read as whole meshes, the pointers are still checked against its size,
// but whether they hit a mesh start and every per-mesh check are skipped.
void CheckMeshes(const WadContents& wad, Problems& out) {
    std::optional<std::vector<WadMesh>> meshes;
    try {
        meshes = ReadWadMeshes(wad.meshData);
    } catch (const LevelError& e) {
        out.Add("mesh data problems",
                std::string("the mesh data is not whole meshes back to back (filler follows an odd number of "
                            "quads): ") + e.what());
    }
    std::set<std::uint32_t> starts;
    if (meshes) {
        for (const auto& m : *meshes) starts.insert(m.offset);
    }
    for (std::size_t i = 0; i < wad.meshPointers.size(); ++i) {
        const std::uint32_t p = wad.meshPointers[i];
        const std::string which = "mesh pointer " + Str(i) + " (" + Str(p) + ")";
        // A pointer must be even and below the data's size; one equal to the size is outside too.
        if (p % 2 != 0 || p >= wad.meshData.size()) {
            out.Add("mesh pointers", which + " lies outside the " + Str(wad.meshData.size()) + " bytes of mesh data");
        } else if (meshes && !starts.contains(p)) {
            out.Add("mesh pointers", which + " is not the start of a mesh");
        }
    }
    if (!meshes) return;
    for (const auto& m : *meshes) {
        const std::string mesh = "the mesh at byte " + Str(m.offset);
        // A negative normal count stands for that many shades, so -8 and 8 both give 8; meshes
        // with no vertices need neither.
        const int lights = m.normalCount < 0 ? -m.normalCount : m.normalCount;
        if (m.vertexCount > 0 && lights != m.vertexCount) {
            out.Add("meshes", mesh + " has " + Str(static_cast<std::uint64_t>(m.vertexCount)) + " vertices and " +
                                  (m.normalCount == 0 ? std::string("neither normals nor shades")
                                                      : std::to_string(lights) +
                                                            (m.normalCount > 0 ? " normals" : " shades")) +
                                  ": readers need one normal or one shade per vertex");
        }
        for (std::size_t k = 0; k < m.polygons.size(); ++k) {
            const WadPolygon& p = m.polygons[k];
            const bool quad = p.shape == kShapeRectangle;
            const std::string which = "polygon " + Str(k) + " of " + mesh;
            // A quad's word 0x8000 gives no fields, and the later checks need them, so the polygon
            // is reported and passed over.
            const std::optional<FaceWord> face = ReadFaceWord(quad, p.texture);
            if (!face) {
                out.Add("polygons", which + " (a quad) has texture word 0x8000, which readers cannot take (minus "
                                            "32768 has no 16-bit value)");
                continue;
            }
            // Sample indices are only checked when the set has samples; with none, any index
            // passes.
            if (!wad.samples.empty() && face->sample >= wad.samples.size()) {
                out.Add("polygons",
                        which + " uses texture sample " + Str(face->sample) + " of " + Str(wad.samples.size()));
            }
            // Readers know only the even shapes 0 to 6, so any odd shape field is reported.
            if (face->shape % 2 != 0) {
                out.Add("polygons", which + " (a triangle) has shape " + Str(face->shape) +
                                        ": readers know 0, 2, 4 and 6 only");
            }
        }
    }
}

void CheckSamples(const WadContents& wad, Problems& out) {
    const std::size_t pages = wad.textureMap.size() / kPageBytes;
    for (std::size_t i = 0; i < wad.samples.size(); ++i) {
        const TextureSample& s = wad.samples[i];
        // A sample must end by pixel 255: x 200 with width 56 sums to 256 and is reported, while
        // width 55 passes.
        if (s.x + s.width > 255 || s.y + s.height > 255) {
            out.Add("samples", "texture sample " + Str(i) + " (x " + Str(s.x) + ", width " + Str(s.width) + ", y " +
                                   Str(s.y) + ", height " + Str(s.height) + ") runs off its 256 x 256 page");
        }
        if (s.page >= pages) {
            out.Add("samples", "texture sample " + Str(i) + " lies on page " + Str(s.page) + " of the " + Str(pages) +
                                   " pages of the texture map");
        }
    }
}

void CheckObjects(const WadContents& wad, Problems& out) {
    const std::size_t pointers = wad.meshPointers.size();
    const std::uint32_t animations = wad.animations.count;
    for (std::size_t i = 0; i < wad.moveables.size(); ++i) {
        const auto& m = wad.moveables[i];
        const std::string which = "moveable " + Str(i) + " (slot " + Str(m.objectId) + ")";
        if (m.meshCount == 0) {
            out.Add("moveables", which + " has no meshes");
        } else if (std::size_t{m.firstMesh} + m.meshCount > pointers) {
            out.Add("moveables", which + " uses meshes " + Str(m.firstMesh) + " to " +
                                     Str(m.firstMesh + m.meshCount - 1) + " of " + Str(pointers) + " mesh pointers");
        }
        // A reader gives a moveable the animations up to where the next animated one's start;
        // 65535 says the moveable has none.
        if (m.animation == kNoAnimations) continue;
        // ReaderAnimationEnd gives where this moveable's range stops, counted the way a reader
        // counts it over all moveables.
        const std::uint32_t end = ReaderAnimationEnd(wad.moveables, i, animations);
        // A start equal to the count passes, as an empty range at the end.
        if (m.animation > animations) {
            out.Add("moveables", which + " starts its animations at " + Str(m.animation) + " of " + Str(animations));
        } else if (end < m.animation) {
            out.Add("moveables", "the next animated moveable after " + which + " starts its animations at " +
                                     Str(end) + ", before this one's (" + Str(m.animation) +
                                     "): the animation ranges run backwards");
        }
    }
    for (std::size_t i = 0; i < wad.staticMeshes.size(); ++i) {
        if (wad.staticMeshes[i].mesh >= pointers) {
            out.Add("static meshes", "static mesh " + Str(i) + " uses mesh " + Str(wad.staticMeshes[i].mesh) + " of " +
                                         Str(pointers) + " mesh pointers");
        }
    }
    for (std::uint32_t a = 0; a < animations; ++a) {
        // Each record is kWadAnimationBytes long; its frame offset is at byte 0, its state change
        // count at byte 32 and its first state change at byte 34.
        const std::uint8_t* r = &wad.animations.bytes[std::size_t{a} * kWadAnimationBytes];
        const std::uint32_t frameOffset = LoadU32(r);
        const std::uint32_t stateChanges = LoadU16(r + 32), firstStateChange = LoadU16(r + 34);
        // An offset equal to the frames' size passes, so only offsets past the end are reported.
        if (frameOffset > wad.frames.bytes.size()) {
            out.Add("animations", "animation " + Str(a) + " has its frames at byte " + Str(frameOffset) + " of " +
                                      Str(wad.frames.bytes.size()) + " bytes of frames");
        }
        // Widened to 64 bits so the sum cannot wrap: first 10 and 3 changes against 12 gives
        // changes 10 to 12, reported.
        if (std::uint64_t{firstStateChange} + stateChanges > wad.stateChanges.count) {
            out.Add("animations", "animation " + Str(a) + " uses state changes " + Str(firstStateChange) + " to " +
                                      Str(std::uint64_t{firstStateChange} + stateChanges - 1) + " of " +
                                      Str(wad.stateChanges.count));
        }
    }
}

}  // namespace

// Gathers the four tables the shared animation checks read: animation records, commands, frames
// and moveables.
SetAnimationView AnimationView(const WadContents& wad) {
    return {wad.animations.bytes, wad.animCommands.bytes, wad.frames.bytes, wad.moveables};
}

// The rules run in a fixed order, and every keyframe problem is filed under one rule, so at most
// 20 of them are shown.
std::vector<std::string> CheckWadContents(const WadContents& wad) {
    Problems problems;
    CheckMeshes(wad, problems);
    CheckSamples(wad, problems);
    CheckObjects(wad, problems);
    for (auto& p : KeyframeProblems(AnimationView(wad))) problems.Add("keyframes", std::move(p));
    return problems.Take();
}

// Lists the damaged animations from the same view of the set that the keyframe checks use.
std::vector<std::string> DamagedAnimations(const WadContents& wad) { return DamagedAnimationLines(AnimationView(wad)); }

}  // namespace vosk
