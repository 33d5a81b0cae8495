#include "wad/level_loader.h"

#include <new>

#include "formats/level_map.h"
#include "formats/level_records.h"
#include "formats/record_sizes.h"
#include "support/binary_file.h"
#include "support/zlib_chunk.h"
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

// The last section the loader reads: the object textures, which TR1 and TR2 keep before the
// animated textures. Nothing after it is read, so a level damaged further on still loads.
std::string_view LastSectionRead(LevelVersion v) {
    return v == LevelVersion::Tr1 || v == LevelVersion::Tub || v == LevelVersion::Tr2 ? section::kAnimatedTextures
                                                                                       : section::kObjectTextures;
}

// A room list's bytes as a 16-bit result, measured where its count ends.
void CheckShort(const RoomInfo& room, std::int64_t count, std::int64_t size, std::uint64_t at, const char* what) {
    CheckedI16(count * size, what,
               {room.stream == Stream::Geometry ? kGeometryRole : kLevelRole, "room " + std::to_string(room.index), at});
}

// Fills the tables from the sections the walk found, announcing each step as it goes.
class LevelRead {
public:
    LevelRead(LoadedLevel& level, const LevelMap& map, std::span<const std::uint8_t> file, Reporter& report,
              const std::filesystem::path& workDir)
        : level_(level), map_(map), file_(file), report_(report), workDir_(workDir) {}

    void Run() {
        const LevelVersion v = level_.version;
        if (sizes::IsTr4Family(v)) {
            ReadPackedTextures();
        } else {
            ReadPageRuns();
        }
        report_.SetProgress(40);

        if (v == LevelVersion::Tr5) {
            report_.WriteLog("Reading TR5 rooms");
            report_.SetProgress(80);
        } else {
            report_.WriteLog("Reading rooms");
            CheckRoomLists();
        }
        level_.roomCount = static_cast<std::uint32_t>(map_.rooms.size());
        level_.rooms = map_.rooms;
        report_.SetProgress(80);

        ReadObjectBlock();
        ReadUpToObjectTextures();
    }

private:
    const SectionInfo& At(std::string_view name) const { return map_.at(name); }
    std::uint32_t Count(std::string_view name) const { return static_cast<std::uint32_t>(At(name).count); }
    RawRecords Raw(std::string_view name) const {
        auto bytes = map_.records(At(name), file_);
        return {Count(name), {bytes.begin(), bytes.end()}};
    }

    // TR4/TR5: page counts and the 32-bit pages; the 16-bit and misc pages are not part of an
    // object set. A TR4 level's geometry has been inflated by the walk.
    void ReadPackedTextures() {
        report_.WriteLog("Reading 32 bit textures");
        auto counts = map_.bytes(At(section::kPageCounts), file_);
        for (std::size_t i = 0; i < level_.pageCounts.size(); ++i) level_.pageCounts[i] = LoadU16(counts.data() + 2 * i);
        const SectionInfo& chunk32 = At(section::kChunk32);
        ByteReader in(file_, kLevelRole);
        in.seek(chunk32.offset);
        ZlibChunk pages32 = ReadChunk(in, "32-bit texture chunk");
        report_.WriteLog("Uncompressing 32 bit textures");
        level_.pages32 = UncompressChunk(pages32, kLevelRole, "32-bit texture chunk");
        report_.SetProgress(15);

        report_.WriteLog("Reading 16 bit textures");
        report_.SetProgress(25);
        report_.WriteLog("Reading misc textures");
        report_.SetProgress(35);
        if (level_.version == LevelVersion::Tr4) report_.WriteLog("Uncompressing TR4 geometry");
    }

    // TR1-TR3: palettes and page runs.
    void ReadPageRuns() {
        const LevelVersion v = level_.version;
        const bool has16 = v == LevelVersion::Tr2 || v == LevelVersion::Tr3;
        if (has16) report_.WriteLog("Reading palettes");
        report_.WriteLog("Reading 8 bit textures");
        level_.pageCount = Count(section::kPages8);
        if (has16) {
            report_.WriteLog("Reading 16 bit textures    ");
            auto pages = map_.bytes(At(section::kPages16), file_);
            level_.pages16.assign(pages.begin(), pages.end());
        }
    }

    // TR1-TR4: the portal, sector, light and static mesh lists of a room are lengths the
    // rooms keep in 16 bits (overflow is an error).
    void CheckRoomLists() const {
        const LevelVersion v = level_.version;
        for (const RoomInfo& room : map_.rooms) {
            CheckShort(room, room.portals, sizes::kRoomPortal, room.portalsOffset, "portal bytes");
            CheckShort(room, std::int64_t{room.zSectors} * room.xSectors, sizes::kRoomSector, room.sectorsOffset,
                       "sector bytes");
            CheckShort(room, room.lights, sizes::RoomLight(v), room.lightsOffset, "light bytes");
            CheckShort(room, room.staticMeshes, sizes::RoomStatic(v), room.staticMeshesOffset, "static mesh bytes");
        }
    }

    void ReadObjectBlock() {
        report_.WriteLog("Reading floordata");

        report_.WriteLog("Reading meshes data");
        level_.meshDataWords = Count(section::kMeshData);
        auto meshes = map_.records(At(section::kMeshData), file_);
        level_.meshData.assign(meshes.begin(), meshes.end());
        auto pointers = map_.records(At(section::kMeshPointers), file_);
        level_.meshPointers.resize(pointers.size() / sizes::kMeshPointer);
        for (std::size_t i = 0; i < level_.meshPointers.size(); ++i)
            level_.meshPointers[i] = LoadU32(pointers.data() + i * sizes::kMeshPointer);

        report_.WriteLog("Reading animations data");
        level_.animations = Raw(section::kAnimations);
        level_.stateChanges = Raw(section::kStateChanges);
        level_.animDispatches = Raw(section::kAnimDispatches);
        level_.animCommands = Raw(section::kAnimCommands);
        level_.meshTrees = Raw(section::kMeshTrees);
        level_.frames = Raw(section::kFrames);

        report_.WriteLog("Reading moveables & static meshes data");
        level_.moveables = ReadMoveables(map_, file_);
        level_.staticMeshes = ReadStaticMeshes(map_, file_);
    }

    void ReadUpToObjectTextures() {
        const LevelVersion v = level_.version;
        if (v < LevelVersion::Tr3) {
            report_.WriteLog("Reaing object textures");
            level_.objectTextures = ReadObjectTextures(map_, file_);
        }
        report_.WriteLog("Reading sprites data");
        level_.spriteTextureCount = Count(section::kSpriteTextures);
        level_.spriteSequenceCount = Count(section::kSpriteSequences);
        if (v == LevelVersion::Tub) report_.WriteLog("Reading palette");

        report_.WriteLog("Reading cameras");
        report_.WriteLog("Reading sound sources");
        report_.WriteLog("Reading AI data");
        level_.boxCount = Count(section::kBoxes);
        report_.WriteLog("Reading animated textures data");
        report_.SetProgress(85);

        if (v == LevelVersion::Tr3 || sizes::IsTr4Family(v)) {
            report_.WriteLog("Reading object textures");
            level_.objectTextures = ReadObjectTextures(map_, file_);
        }
        if (v == LevelVersion::Tr5 && !workDir_.empty()) {
            std::string dump = TextureDump(level_.objectTextures);
            WriteWholeFile(workDir_ / kTextureDumpFile,
                           {reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size()}, kTextureDumpFile);
        }
    }

    LoadedLevel& level_;
    const LevelMap& map_;
    std::span<const std::uint8_t> file_;
    Reporter& report_;
    const std::filesystem::path& workDir_;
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
        file = ReadWholeFile(path, kLevelRole);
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

        WalkOptions walk;
        walk.checkTextureChunks = false;  // the 32-bit pages are inflated below; the others are not used
        walk.lastSection = LastSectionRead(level.version);
        walk.tubLayout = level.version == LevelVersion::Tub ? WalkOptions::TubLayout::Always
                                                            : WalkOptions::TubLayout::Never;
        walk.lenient = true;
        const LevelMap map = WalkLevel(file, path, kLevelRole, walk);
        LevelRead(level, map, file, report, workDir).Run();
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
