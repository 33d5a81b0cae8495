#include "wad/wad_reader.h"

#include <new>

#include "support/binary_file.h"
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
    w.meshDataWords = in.u32();
    w.meshDataOffset = in.absolutePos();
    auto meshes = in.bytes(in.requireRecords(w.meshDataWords, 2));
    w.meshData.assign(meshes.begin(), meshes.end());
    report.SetProgress(75);

    report.WriteLog("Reading animations...");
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

    if (!in.atEnd()) {
        in.fail(ErrorKind::DamagedData, std::to_string(in.remaining()) + " bytes follow the static meshes");
    }
}

// Reads one converted mesh at the reader's position; throws when it does not fit.
void ReadWadMesh(ByteReader& in) {
    in.skip(10);  // centre and radius
    std::int16_t vertices = in.i16();
    if (vertices < 0) in.fail(ErrorKind::DamagedData, "negative vertex count");
    in.skip(in.requireRecords(static_cast<std::uint64_t>(vertices), 6));
    std::int16_t normals = in.i16();
    in.skip(normals > 0 ? std::uint64_t(normals) * 6 : std::uint64_t(-std::int32_t{normals}) * 2);
    std::int16_t polygons = in.i16();
    if (polygons < 0) in.fail(ErrorKind::DamagedData, "negative polygon count");
    for (std::int16_t i = 0; i < polygons; ++i) {
        std::uint16_t shape = in.u16();
        if (shape == kShapeRectangle) {
            in.skip(12);
        } else if (shape == kShapeTriangle) {
            in.skip(10);
        } else {
            in.fail(ErrorKind::DamagedData, "polygon shape " + std::to_string(shape) + " is neither 8 nor 9");
        }
    }
}

}  // namespace

std::optional<WadContents> ReadWad(const std::string& path, Reporter& report) {
    report.WriteLog("Opening " + path + "...");
    try {
        const std::vector<std::uint8_t> file = ReadWholeFile(path, kRole);
        ByteReader in(file, kRole);
        in.setSection("version");
        WadContents w;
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

std::vector<std::string> CheckWadContents(const WadContents& wad) {
    std::vector<std::string> problems;
    const std::span<const std::uint8_t> meshData = wad.meshData;
    for (std::size_t i = 0; i < wad.meshPointers.size(); ++i) {
        const std::uint32_t p = wad.meshPointers[i];
        const std::string which = "mesh pointer " + std::to_string(i) + " (" + std::to_string(p) + ")";
        if (p % 2 != 0 || p >= meshData.size()) {
            problems.push_back(which + " lies outside the " + std::to_string(meshData.size()) + " bytes of mesh data");
            continue;
        }
        ByteReader in(meshData.subspan(p), "mesh data", p);
        in.setSection("mesh at pointer " + std::to_string(i));
        try {
            ReadWadMesh(in);
        } catch (const LevelError& e) {
            problems.push_back(which + " leads to no whole mesh: " + e.what());
        }
    }
    const std::size_t pointers = wad.meshPointers.size();
    for (std::size_t i = 0; i < wad.moveables.size(); ++i) {
        const auto& m = wad.moveables[i];
        if (std::size_t{m.firstMesh} + m.meshCount > pointers) {
            problems.push_back("moveable " + std::to_string(i) + " uses meshes " + std::to_string(m.firstMesh) +
                               " to " + std::to_string(m.firstMesh + m.meshCount - 1) + " of " +
                               std::to_string(pointers) + " mesh pointers");
        }
    }
    for (std::size_t i = 0; i < wad.staticMeshes.size(); ++i) {
        if (wad.staticMeshes[i].mesh >= pointers) {
            problems.push_back("static mesh " + std::to_string(i) + " uses mesh " +
                               std::to_string(wad.staticMeshes[i].mesh) + " of " + std::to_string(pointers) +
                               " mesh pointers");
        }
    }
    return problems;
}

}  // namespace vosk
