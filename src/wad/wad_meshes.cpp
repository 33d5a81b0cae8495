#include "wad/wad_meshes.h"

#include <algorithm>
#include <array>
#include <string>

#include "formats/level_mesh.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "wad/face_textures.h"
#include "wad/object_textures.h"

namespace vosk {

namespace {

// One level mesh: its parts as the mesh reader found them, its faces as polygons.
struct SourceMesh {
    LevelMesh parts;
    std::vector<WadPolygon> polygons;
    int quads = 0;  // textured and coloured
};

class MeshConverter {
public:
    MeshConverter(const LoadedLevel& level) : level_(level), samples_(SamplesOf(level)) {}

    // Faces whose texture is no rectangle on its page, given the nearest corners.
    std::size_t inexactFaces() const { return inexact_; }
    std::size_t mirroredOnSampleZero() const { return mirroredOnZero_; }
    std::uint16_t sampleZeroCopy() const { return sampleZeroCopy_; }
    std::size_t meshesGivenShades() const { return givenShades_; }

    // Reads the mesh at the reader's position. The checks come in the order of the bytes: a
    // damaged face list after a face with a bad texture index reports the texture index.
    SourceMesh Read(ByteReader& in) {
        const MeshRead read = ReadLevelMesh(in, level_.version);
        SourceMesh m{read.mesh, {}, 0};
        // A zero or negative normal count is minus that many shade words, a 16-bit count, so
        // -32768 has none.
        if (m.parts.normals.count == INT16_MIN) {
            CheckedI16(-std::int32_t{INT16_MIN}, "shade count", in.placeAt(m.parts.normals.at));
        }
        for (const MeshFaceList& list : m.parts.faceListsRead()) ReadFaces(in, list, m);
        if (read.fault) RaiseFault(in, m.parts, *read.fault);
        return m;
    }

    void Write(ByteWriter& out, const SourceMesh& m, std::size_t index) {
        const LevelMesh& parts = m.parts;
        out.bytes(parts.centreAndRadius);
        out.i16(parts.vertices.count);
        out.bytes(parts.vertices.records);
        if (parts.vertices.count > 0 && parts.normals.count == 0) {
            // Readers need a normal or a shade per vertex; the level gives neither, so the mesh
            // is lit evenly, at full light.
            out.i16(static_cast<std::int16_t>(-parts.vertices.count));
            for (std::int16_t v = 0; v < parts.vertices.count; ++v) out.i16(kFullLightShade);
            ++givenShades_;
        } else {
            out.i16(parts.normals.count);
            out.bytes(parts.normals.records);
        }
        out.i16(CheckedI16(static_cast<std::int64_t>(m.polygons.size()),
                           ("polygon count of mesh " + std::to_string(index)).c_str()));
        for (const auto& p : m.polygons) {
            out.u16(p.shape);
            const int corners = p.shape == kShapeRectangle ? 4 : 3;
            for (int c = 0; c < corners; ++c) out.u16(p.vertices[c]);
            out.u16(p.texture);
            out.u16(p.effects);
        }
        // A reader takes filler after the polygons exactly when the mesh has an odd number of
        // quads, textured and coloured alike.
        if (m.quads % 2 != 0) out.u16(0);
    }

private:
    // The extractor's words for a fault: its own for a negative count, the byte reader's
    // otherwise, normals taken as one block of bytes.
    [[noreturn]] static void RaiseFault(const ByteReader& in, const LevelMesh& m, const MeshFault& f) {
        if (f.kind == MeshFaultKind::NegativeCount) {
            const char* what = f.part == MeshPart::Vertices         ? "vertex count"
                               : m.faces[f.faceList].corners == 4 ? "rectangle count"
                                                                  : "triangle count";
            throw LevelError(ErrorKind::DamagedData,
                             std::string(what) + " is negative (" + std::to_string(f.count) + ")", in.placeAt(f.at));
        }
        if (f.part == MeshPart::Normals && f.kind == MeshFaultKind::CountPastEnd) {
            throw LevelError(ErrorKind::ReadPastEnd, ByteReader::ShortReadText(f.records * f.recordSize, f.left),
                             in.placeAt(f.at));
        }
        RaisePastEnd(in, f);
    }

    // One face list into polygons. Textured faces get the texture word that puts each of their
    // corners on the texel the level gave it (the corners turned where needed); coloured faces
    // (TR1-TR3) get texture and effects 0. A texture error names the place just after its face.
    void ReadFaces(const ByteReader& mesh, const MeshFaceList& list, SourceMesh& m) {
        const bool quad = list.corners == 4;
        const std::uint16_t shape = quad ? kShapeRectangle : kShapeTriangle;
        ByteReader in = RecordsOf(mesh, list.list);
        for (std::int16_t i = 0; i < list.list.count; ++i) {
            WadPolygon p;
            p.shape = shape;
            for (int c = 0; c < list.corners; ++c) p.vertices[c] = in.u16();
            const std::uint16_t word = in.u16();
            if (list.effects) p.effects = in.u16();
            if (list.textured) {
                Place(in, p, word, quad);
            } else {
                p.effects = 0;
            }
            m.quads += quad;
            m.polygons.push_back(p);
        }
    }

    void Place(const ByteReader& in, WadPolygon& p, std::uint16_t index, bool quad) {
        if (index >= level_.objectTextures.size()) {
            in.fail(ErrorKind::IndexOutOfRange, std::string(quad ? "rectangle" : "triangle") + " texture index " +
                                                    std::to_string(index) + " lies outside the " +
                                                    std::to_string(level_.objectTextures.size()) + " object textures");
        }
        // A triangle's word has 12 bits for its sample, a rectangle's 15.
        const std::uint32_t addressable = quad ? kMaxRectangleSample + 1 : kMaxSamples;
        if (index >= addressable) {
            in.fail(ErrorKind::IndexOutOfRange, "texture index " + std::to_string(index) + " is beyond the " +
                                                    std::to_string(addressable) + " texture samples an object set's " +
                                                    (quad ? "rectangles" : "triangles") + " can address");
        }
        const FacePlacement placed = PlaceFace(level_.objectTextures[index], samples_[index], quad);
        const auto turned = p.vertices;
        const int corners = quad ? 4 : 3;
        for (int c = 0; c < corners; ++c) p.vertices[c] = turned[(c + placed.rotation) % corners];
        FaceWord fields{index, placed.shape, placed.mirrored};
        if (quad && placed.mirrored && index == 0) {
            // Minus 0 is 0: the face takes the copy of sample 0 that follows the level's samples.
            sampleZeroCopy_ = static_cast<std::uint16_t>(CheckedI16(
                static_cast<std::int64_t>(level_.objectTextures.size()), "index of the copy of texture sample 0",
                in.place()));
            fields.sample = sampleZeroCopy_;
            ++mirroredOnZero_;
        }
        p.texture = FaceWordOf(quad, fields);
        inexact_ += !placed.exact;
    }

    static std::vector<TextureSample> SamplesOf(const LoadedLevel& level) {
        std::vector<TextureSample> samples;
        samples.reserve(level.objectTextures.size());
        for (const auto& t : level.objectTextures) samples.push_back(SampleOf(t, level.version));
        return samples;
    }

    const LoadedLevel& level_;
    std::vector<TextureSample> samples_;
    std::size_t inexact_ = 0;
    std::size_t mirroredOnZero_ = 0;
    std::uint16_t sampleZeroCopy_ = 0;
    std::size_t givenShades_ = 0;
};

}  // namespace

WadMeshes ConvertMeshes(const LoadedLevel& level, Reporter& report) {
    report.SetProgress(0);
    report.WriteLog("Building meshes table");
    MeshConverter converter(level);
    ByteReader in(level.meshData, "mesh data");
    std::vector<SourceMesh> meshes;
    WadMeshes result;
    // The table grows with the level: every mesh up to the end of the mesh data is taken.
    while (!in.atEnd()) {
        in.setSection("mesh " + std::to_string(meshes.size()));
        const auto oldOffset = static_cast<std::uint32_t>(in.pos());
        meshes.push_back(converter.Read(in));
        // The table grows with the level, but the number of meshes stays a 16-bit count.
        CheckedI16(static_cast<std::int64_t>(meshes.size()), "number of meshes", in.place());
        result.starts.push_back({oldOffset, 0});
        result.levelSizes.push_back(static_cast<std::uint32_t>(meshes.back().parts.size));
    }
    report.WriteLog("Number of meshes: " + std::to_string(meshes.size()));
    report.SetProgress(33);

    report.WriteLog("Converting meshes in WAD format");
    ByteWriter out;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const std::size_t start = out.pos();
        if (start > UINT32_MAX) {
            throw LevelError(ErrorKind::Overflow, "the converted meshes exceed 4 GB",
                             {"object set", "mesh data", ErrorPlace::kNoOffset});
        }
        result.starts[i].newOffset = static_cast<std::uint32_t>(start);
        converter.Write(out, meshes[i], i);
        result.wadSizes.push_back(static_cast<std::uint32_t>(out.pos() - start));
    }
    if (out.pos() > UINT32_MAX) {
        throw LevelError(ErrorKind::Overflow, "the converted meshes exceed 4 GB",
                         {"object set", "mesh data", ErrorPlace::kNoOffset});
    }
    result.data = out.take();
    result.mirroredOnSampleZero = converter.mirroredOnSampleZero();
    result.sampleZeroCopy = converter.sampleZeroCopy();
    result.meshesGivenShades = converter.meshesGivenShades();
    if (result.mirroredOnSampleZero > 0) {
        report.WriteLog("Mirrored rectangles on texture sample 0: " + std::to_string(result.mirroredOnSampleZero) +
                        " (they use its copy, texture sample " + std::to_string(result.sampleZeroCopy) + ")");
    }
    if (result.meshesGivenShades > 0) {
        report.WriteLog("Meshes with neither normals nor shades, given a full-light shade per vertex: " +
                        std::to_string(result.meshesGivenShades));
    }
    if (converter.inexactFaces() > 0) {
        report.WriteLog("Faces on textures that are no rectangle on their page (nearest corners taken): " +
                        std::to_string(converter.inexactFaces()));
    }
    report.SetProgress(100);
    report.SetProgress(0);
    report.WriteLog("Conversion done");
    return result;
}

std::uint32_t FindNewMeshOffset(const WadMeshes& meshes, std::uint32_t oldOffset) {
    // Mesh starts ascend, so the search can halve.
    auto it = std::lower_bound(meshes.starts.begin(), meshes.starts.end(), oldOffset,
                               [](const MeshOffset& m, std::uint32_t v) { return m.oldOffset < v; });
    if (it != meshes.starts.end() && it->oldOffset == oldOffset) return it->newOffset;
    return 0;
}

std::vector<std::uint32_t> RemapMeshPointers(std::span<const std::uint32_t> pointers, const WadMeshes& meshes) {
    std::vector<std::uint32_t> out;
    out.reserve(pointers.size());
    for (std::uint32_t p : pointers) out.push_back(FindNewMeshOffset(meshes, p));
    return out;
}

}  // namespace vosk
