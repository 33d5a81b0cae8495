/*
 * Reads an object set file and splits the mesh data it holds into meshes. ReadWad checks the
 * version word, then ReadSections reads each section in the fixed order the file stores them,
 * where any failed or short read throws LevelError. ReadWad catches every such error, logs it and
 * gives nothing, so callers only ever see a whole set or none. ReadWadMeshes walks converted mesh
 * data back to back into polygon lists, as the set checks use to test mesh pointers and faces.
 */
#include "wad/wad_reader.h"

#include <new>

#include "support/binary_file.h"
#include "support/file_names.h"
#include "wad/wad_meshes.h"
#include "wad/wad_writer.h"

namespace vosk {

namespace {

constexpr const char* kRole = "object set";

void ReadSections(ByteReader& in, WadContents& w, Reporter& report) {
    report.WriteLog("Reading textures info...");
    w.samples = ReadCountedRecords(in, "texture samples", kTextureSampleBytes, ReadTextureSample);
    report.SetProgress(10);

    report.WriteLog("Reading textures...");
    in.setSection("texture map");
    std::uint32_t mapBytes = in.u32();
    // Only whole 3-byte pixels are required; the size need not be a whole number of 256 x 256
    // pages, which CheckSamples deals with by counting whole pages only.
    if (mapBytes % 3 != 0) {
        in.fail(ErrorKind::DamagedData, "texture map size " + std::to_string(mapBytes) + " is not whole 3-byte pixels");
    }
    auto map = in.bytes(mapBytes);
    w.textureMap.assign(map.begin(), map.end());
    report.SetProgress(50);

    report.WriteLog("Reading mesh pointers...");
    w.meshPointers = ReadCountedRecords(in, "mesh pointers", 4, [](ByteReader& r) { return r.u32(); });

    report.WriteLog("Reading meshes...");
    in.setSection("mesh data");
    // The mesh data size is counted in 16-bit words, so requireRecords with 2 gives its byte
    // count, and meshDataOffset keeps where its first byte lies in the file.
    w.meshDataWords = in.u32();
    w.meshDataOffset = in.absolutePos();
    auto meshes = in.bytes(in.requireRecords(w.meshDataWords, 2));
    w.meshData.assign(meshes.begin(), meshes.end());
    report.SetProgress(75);

    report.WriteLog("Reading animations...");
    // These tables are kept as raw bytes with their record counts; the sizes (40, 6, 8, 2, 4, 2)
    // are the record lengths the set stores.
    w.animations = ReadRawRecords(in, "animations", 40);
    report.SetProgress(80);
    w.stateChanges = ReadRawRecords(in, "state changes", 6);
    w.animDispatches = ReadRawRecords(in, "animation dispatches", 8);
    w.animCommands = ReadRawRecords(in, "animation commands", 2);
    report.SetProgress(85);

    report.WriteLog("Reading mesh trees...");
    w.meshTrees = ReadRawRecords(in, "mesh trees", 4);

    report.WriteLog("Reading frames...");
    w.frames = ReadRawRecords(in, "frames", 2);
    report.SetProgress(95);

    report.WriteLog("Reading moveables...");
    w.moveables = ReadCountedRecords(in, "moveables", kMoveableBytes, ReadMoveable);

    report.WriteLog("Reading static meshes...");
    w.staticMeshes = ReadCountedRecords(in, "static meshes", kStaticMeshBytes, ReadStaticMesh);

    // Every section is read by now, so any byte left over is counted as damage rather than
    // ignored.
    if (!in.atEnd()) {
        in.fail(ErrorKind::DamagedData, std::to_string(in.remaining()) + " bytes follow the static meshes");
    }
}

}  // namespace

std::optional<WadContents> ReadWad(const std::string& path, Reporter& report) {
    report.WriteLog("Opening " + path + "...");
    try {
        const std::vector<std::uint8_t> file = ReadWholeFile(PathFromUtf8(path), kRole);
        ByteReader in(file, kRole);
        in.setSection("version");
        WadContents w;
        // A file shorter than 4 bytes reads as version 0, so it takes the invalid-file path
        // instead of throwing on the short read.
        w.version = in.remaining() >= 4 ? in.u32() : 0;
        if (w.version != kWadVersion) {
            report.WriteLog("Invalid Tomb Raider WAD file");
            return std::nullopt;
        }
        report.WriteLog("Valid Tomb Raider WAD file");
        ReadSections(in, w, report);
        report.SetProgress(100);
        report.SetProgress(0);
        report.WriteLog("Done");
        return w;
    } catch (const LevelError& e) {
        report.WriteLog(std::string("ReadWad() -> Error: ") + e.what());
    } catch (const std::bad_alloc&) {
        report.WriteLog("ReadWad() -> Error: not enough memory to read the set");
    } catch (const std::exception& e) {
        report.WriteLog(std::string("ReadWad() -> Error: ") + e.what());
    }
    return std::nullopt;
}

std::vector<WadMesh> ReadWadMeshes(std::span<const std::uint8_t> meshData) {
    ByteReader in(meshData, "mesh data");
    std::vector<WadMesh> meshes;
    while (!in.atEnd()) {
        in.setSection("mesh at byte " + std::to_string(in.pos()));
        WadMesh m;
        m.offset = static_cast<std::uint32_t>(in.pos());
        // Centre and radius take 10 bytes; only the counts after them are needed here.
        in.skip(10);  // centre and radius
        const std::int16_t vertices = m.vertexCount = in.i16();
        if (vertices < 0) in.fail(ErrorKind::DamagedData, "negative vertex count");
        in.skip(in.requireRecords(static_cast<std::uint64_t>(vertices), 6));
        const std::int16_t normals = m.normalCount = in.i16();
        // A positive count is that many 6-byte normals, otherwise minus it 2-byte shades; widening
        // to 32 bits first lets -32768 give 32768 shades, and -8 skips 16 bytes.
        in.skip(normals > 0 ? std::uint64_t(normals) * 6 : std::uint64_t(-std::int32_t{normals}) * 2);
        const std::int16_t polygons = in.i16();
        if (polygons < 0) in.fail(ErrorKind::DamagedData, "negative polygon count");
        int quads = 0;
        for (std::int16_t i = 0; i < polygons; ++i) {
            WadPolygon p;
            p.shape = in.u16();
            if (p.shape != kShapeRectangle && p.shape != kShapeTriangle) {
                in.fail(ErrorKind::DamagedData, "polygon shape " + std::to_string(p.shape) + " is neither 8 nor 9");
            }
            const bool quad = p.shape == kShapeRectangle;
            for (int c = 0; c < (quad ? 4 : 3); ++c) p.vertices[c] = in.u16();
            p.texture = in.u16();
            p.effects = in.u16();
            quads += quad;
            m.polygons.push_back(p);
        }
        // Filler follows exactly when the mesh has an odd number of quads, matching what
        // ConvertMeshes writes, so the next mesh starts on the right byte.
        if (quads % 2 != 0) in.skip(2);
        // The size runs from the mesh's first byte through its filler.
        m.size = static_cast<std::uint32_t>(in.pos() - m.offset);
        meshes.push_back(std::move(m));
    }
    return meshes;
}

}  // namespace vosk
