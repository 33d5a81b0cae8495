#include "wad/level_loader.h"

#include <new>

#include "formats/level_map.h"
#include "formats/record_sizes.h"
#include "support/binary_file.h"
#include "support/file_names.h"
#include "support/zlib_chunk.h"
#include "wad/room_walk.h"
#include "wad/wad_records.h"

namespace vosk {

namespace {

constexpr const char* kLevelRole = "level";
constexpr const char* kGeometryRole = "TR4 geometry";

const char* VersionLogName(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1: return "Tomb Raider I";
        case LevelVersion::Tub: return "Tomb Raider Unfinished Bussiness";
        case LevelVersion::Tr2: return "Tomb Raider II";
        case LevelVersion::Tr3: return "Tomb Raider III";
        case LevelVersion::Tr4: return "Tomb Raider IV";
        case LevelVersion::Tr5: return "Tomb Raider Chronicles";
    }
    return "";
}

void SkipCounted(ByteReader& in, const char* section, std::uint64_t recordSize) {
    in.setSection(section);
    std::uint32_t count = in.u32();
    in.skip(in.requireRecords(count, recordSize));
}

std::string TextureDump(const std::vector<ObjectTexture>& textures) {
    std::string text;
    for (std::size_t i = 0; i < textures.size(); ++i) {
        text += "TEXTURE #" + std::to_string(i) + "\r\n";
        for (const auto& c : textures[i].corners) {
            text += std::to_string(c.xCoordinate) + "\t" + std::to_string(c.xPixel) + "\t" +
                    std::to_string(c.yCoordinate) + "\t" + std::to_string(c.yPixel) + "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

// The walk from the texture sections to the object textures. `in` reads the level file; for
// TR4 it is switched to the inflated geometry, which `geometry` then holds.
class LevelWalk {
public:
    LevelWalk(LoadedLevel& level, Reporter& report, const std::filesystem::path& workDir)
        : level_(level), report_(report), workDir_(workDir) {}

    void Run(ByteReader in) {
        const LevelVersion v = level_.version;
        if (sizes::IsTr4Family(v)) {
            in = ReadPackedTextures(in);
        } else {
            ReadPageRuns(in);
        }
        report_.SetProgress(40);

        if (v == LevelVersion::Tr5) {
            report_.WriteLog("Reading TR5 rooms");
            WalkTr5Rooms(in, level_);
            report_.SetProgress(80);
        } else {
            report_.WriteLog("Reading rooms");
            WalkRooms(in, level_);
        }
        report_.SetProgress(80);

        ReadObjectBlock(in);
        ReadUpToObjectTextures(in);
    }

private:
    // TR4/TR5: page counts and the three texture chunks, then the TR4 geometry, from which
    // the rest of a TR4 level is read.
    ByteReader ReadPackedTextures(ByteReader& in) {
        report_.WriteLog("Reading 32 bit textures");
        in.setSection("page counts");
        for (auto& c : level_.pageCounts) c = in.u16();
        ZlibChunk pages32 = ReadChunk(in, "32-bit texture chunk");
        report_.WriteLog("Uncompressing 32 bit textures");
        level_.pages32 = UncompressChunk(pages32, kLevelRole, "32-bit texture chunk");
        report_.SetProgress(15);

        // The 16-bit and misc pages are not part of an object set: passed over, not kept.
        report_.WriteLog("Reading 16 bit textures");
        ReadChunk(in, "16-bit texture chunk");
        report_.SetProgress(25);
        report_.WriteLog("Reading misc textures");
        ReadChunk(in, "misc texture chunk");
        report_.SetProgress(35);

        if (level_.version != LevelVersion::Tr4) return in;
        ZlibChunk geometry = ReadChunk(in, "geometry chunk");
        report_.WriteLog("Uncompressing TR4 geometry");
        geometry_ = UncompressChunk(geometry, kLevelRole, "geometry chunk");
        return ByteReader(geometry_, kGeometryRole);
    }

    // TR1-TR3: palettes and page runs.
    void ReadPageRuns(ByteReader& in) {
        const LevelVersion v = level_.version;
        if (v == LevelVersion::Tr2 || v == LevelVersion::Tr3) {
            report_.WriteLog("Reading palettes");
            in.setSection("palettes");
            in.skip(sizes::kPalette);
            in.skip(sizes::kPalette16);
        }
        report_.WriteLog("Reading 8 bit textures");
        in.setSection("8-bit pages");
        level_.pageCount = in.u32();
        in.skip(in.requireRecords(level_.pageCount, sizes::kPage8));
        if (v == LevelVersion::Tr2 || v == LevelVersion::Tr3) {
            report_.WriteLog("Reading 16 bit textures    ");
            in.setSection("16-bit pages");
            auto pages = in.bytes(in.requireRecords(level_.pageCount, sizes::kPage16));
            level_.pages16.assign(pages.begin(), pages.end());
        }
    }

    void ReadObjectBlock(ByteReader& in) {
        const LevelVersion v = level_.version;
        report_.WriteLog("Reading floordata");
        SkipCounted(in, "floor data", 2);

        report_.WriteLog("Reading meshes data");
        in.setSection("mesh data");
        level_.meshDataWords = in.u32();
        auto meshes = in.bytes(in.requireRecords(level_.meshDataWords, 2));
        level_.meshData.assign(meshes.begin(), meshes.end());
        level_.meshPointers =
            ReadCountedRecords(in, "mesh pointers", sizes::kMeshPointer, [](ByteReader& r) { return r.u32(); });

        report_.WriteLog("Reading animations data");
        level_.animations = ReadRawRecords(in, "animations", sizes::Animation(v));
        level_.stateChanges = ReadRawRecords(in, "state changes", sizes::kStateChange);
        level_.animDispatches = ReadRawRecords(in, "animation dispatches", sizes::kAnimDispatch);
        level_.animCommands = ReadRawRecords(in, "animation commands", 2);
        level_.meshTrees = ReadRawRecords(in, "mesh trees", 4);
        level_.frames = ReadRawRecords(in, "frames", 2);

        report_.WriteLog("Reading moveables & static meshes data");
        level_.moveables = ReadCountedRecords(in, "moveables", sizes::Moveable(v), [v](ByteReader& r) {
            MoveableRecord m = ReadMoveable(r);
            if (v == LevelVersion::Tr5) r.skip(2);  // filler
            return m;
        });
        level_.staticMeshes = ReadCountedRecords(in, "static meshes", sizes::kStaticMesh, ReadStaticMesh);
    }

    void ReadObjectTextures(ByteReader& in) {
        const LevelVersion v = level_.version;
        level_.objectTextures = ReadCountedRecords(in, "object textures", sizes::ObjectTexture(v),
                                                   [v](ByteReader& r) { return ReadObjectTexture(r, v); });
    }

    void ReadUpToObjectTextures(ByteReader& in) {
        const LevelVersion v = level_.version;
        if (v < LevelVersion::Tr3) {
            report_.WriteLog("Reaing object textures");
            ReadObjectTextures(in);
        }
        // The markers are passed over unread: the counts around them keep the walk in place.
        in.setSection("sprite marker");
        if (v == LevelVersion::Tr4) in.skip(3);
        if (v == LevelVersion::Tr5) in.skip(4);

        report_.WriteLog("Reading sprites data");
        in.setSection("sprite textures");
        level_.spriteTextureCount = in.u32();
        in.skip(in.requireRecords(level_.spriteTextureCount, sizes::kSpriteTexture));
        in.setSection("sprite sequences");
        level_.spriteSequenceCount = in.u32();
        in.skip(in.requireRecords(level_.spriteSequenceCount, sizes::kSpriteSequence));

        if (v == LevelVersion::Tub) {
            report_.WriteLog("Reading palette");
            in.setSection("palette");
            in.skip(sizes::kPalette);
        }

        report_.WriteLog("Reading cameras");
        SkipCounted(in, "cameras", sizes::kCamera);
        if (sizes::IsTr4Family(v)) SkipCounted(in, "flyby cameras", sizes::kFlybyCamera);

        report_.WriteLog("Reading sound sources");
        SkipCounted(in, "sound sources", sizes::kSoundSource);

        report_.WriteLog("Reading AI data");
        in.setSection("boxes");
        level_.boxCount = in.u32();
        in.skip(in.requireRecords(level_.boxCount, sizes::Box(v)));
        SkipCounted(in, "overlaps", sizes::kOverlap);
        in.setSection("zones");
        in.skip(in.requireRecords(level_.boxCount, sizes::Zone(v)));

        report_.WriteLog("Reading animated textures data");
        SkipCounted(in, "animated textures", 2);
        report_.SetProgress(85);

        in.setSection("texture marker");
        if (v == LevelVersion::Tr4) in.skip(4);  // the UV byte and "TEX"
        if (v == LevelVersion::Tr5) in.skip(5);

        if (v == LevelVersion::Tr3 || sizes::IsTr4Family(v)) {
            report_.WriteLog("Reading object textures");
            ReadObjectTextures(in);
        }
        if (v == LevelVersion::Tr5 && !workDir_.empty()) {
            std::string dump = TextureDump(level_.objectTextures);
            WriteWholeFile(workDir_ / kTextureDumpFile,
                           {reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size()}, kTextureDumpFile);
        }
    }

    LoadedLevel& level_;
    Reporter& report_;
    const std::filesystem::path& workDir_;
    std::vector<std::uint8_t> geometry_;
};

void ReportFailure(Reporter& report, const std::string& what) {
    report.ShowMessage("Error", "Error loading TR5 level");
    report.WriteLog("LoadLevel() -> Error: " + what);
}

// Reports the exception being handled as the load's failure; call only inside a catch.
void ReportCaughtFailure(Reporter& report) {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        ReportFailure(report, "not enough memory to hold the level");
    } catch (const std::exception& e) {
        ReportFailure(report, e.what());
    } catch (...) {
        ReportFailure(report, "an unknown failure");
    }
}

}  // namespace

std::optional<LoadedLevel> LoadLevel(const std::string& path, const std::filesystem::path& workDir,
                                     Reporter& report) {
    std::vector<std::uint8_t> file;
    try {
        file = ReadWholeFile(PathFromUtf8(path), kLevelRole);
    } catch (...) {
        ReportCaughtFailure(report);
        return std::nullopt;
    }
    return LoadLevel(file, path, workDir, report);
}

std::optional<LoadedLevel> LoadLevel(std::span<const std::uint8_t> file, const std::string& path,
                                     const std::filesystem::path& workDir, Reporter& report) {
    LoadedLevel level;
    level.path = path;
    try {
        // A file too short for its version word is a short read, not a word outside the table.
        ByteReader in(file, kLevelRole);
        in.setSection("version word");
        level.versionWord = in.u32();
        const std::optional<LevelVersion> version = DetectVersion(level.versionWord, path);
        if (!version) {
            report.ShowMessage("Error", "''" + path + "'' is not a valid Tomb Raider level");
            report.WriteLog("Not a valid Tomb Raider Level");
            return std::nullopt;
        }
        level.version = *version;
        if (level.version == LevelVersion::Tr1 && HasTubLayout(file, path)) {
            report.WriteLog(TubLayoutLine(path));
            level.version = LevelVersion::Tub;
        }
        report.WriteLog(std::string("Level version: ") + VersionLogName(level.version));

        LevelWalk(level, report, workDir).Run(in);
    } catch (const LostRoomLabel&) {
        report.WriteLog("Error while paring rooms: XELA label not found");
        return std::nullopt;
    } catch (...) {
        ReportCaughtFailure(report);
        return std::nullopt;
    }
    report.SetProgress(100);
    report.WriteLog("Level loaded");
    report.SetProgress(0);
    return level;
}

}  // namespace vosk
