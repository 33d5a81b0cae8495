#include "wad/level_loader.h"

#include <new>

#include "formats/level_map.h"
#include "formats/level_records.h"
#include "formats/record_sizes.h"
#include "support/binary_file.h"
#include "support/file_names.h"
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

// A walk's error as the loader names the file: "level", or "TR4 geometry" for the inflated
// geometry stream (the walk names the stream after the file).
LevelError InLoaderWords(const LevelError& e) {
    constexpr std::string_view kStreamSuffix = " (geometry stream)";
    const std::string& file = e.place().file;
    const bool geometry = file.size() >= kStreamSuffix.size() &&
                          file.compare(file.size() - kStreamSuffix.size(), kStreamSuffix.size(), kStreamSuffix) == 0;
    return LevelError(e.kind(), e.detail(), {geometry ? kGeometryRole : kLevelRole, e.place().section, e.place().offset});
}

// A room list's bytes as a 16-bit result, measured where its count ends.
void CheckShort(const RoomInfo& room, std::int64_t count, std::int64_t size, std::uint64_t at, const char* what) {
    CheckedI16(count * size, what,
               {room.stream == Stream::Geometry ? kGeometryRole : kLevelRole, "room " + std::to_string(room.index), at});
}

// Announces each step as the walk reaches it and takes what it needs from the sections the walk
// has found: the steps' lines, the progress and a failure fall where they always have.
class LevelRead {
public:
    LevelRead(LoadedLevel& level, std::span<const std::uint8_t> file, Reporter& report,
              const std::filesystem::path& workDir)
        : level_(level), file_(file), report_(report), workDir_(workDir) {}

    // The walk has reached `name`; `walked` holds what lies before it.
    void Reached(std::string_view name, const LevelMap& walked) {
        const LevelVersion v = level_.version;
        const bool tr23 = v == LevelVersion::Tr2 || v == LevelVersion::Tr3;
        if (name == section::kPageCounts) {
            report_.WriteLog("Reading 32 bit textures");
        } else if (name == section::kChunk16) {
            ReadPages32(walked);
        } else if (name == section::kChunkMisc) {
            report_.SetProgress(25);
            report_.WriteLog("Reading misc textures");
        } else if (name == section::kGeometryChunk) {
            report_.SetProgress(35);
        } else if (name == kInflatingGeometry) {
            report_.WriteLog("Uncompressing TR4 geometry");
        } else if (name == section::kTr5Header) {
            report_.SetProgress(35);
            report_.SetProgress(40);
            report_.WriteLog("Reading TR5 rooms");
        } else if (name == section::kPalette && tr23) {
            report_.WriteLog("Reading palettes");
        } else if (name == section::kPalette && v == LevelVersion::Tub) {
            report_.WriteLog("Reading palette");
        } else if (name == section::kPages8) {
            report_.WriteLog("Reading 8 bit textures");
        } else if (name == section::kPages16) {
            report_.WriteLog("Reading 16 bit textures    ");
        } else if (name == section::kRoomBlock && v != LevelVersion::Tr5) {
            report_.SetProgress(40);
            report_.WriteLog("Reading rooms");
        } else if (name == section::kFloorData) {
            if (v == LevelVersion::Tr5) report_.SetProgress(80);
            CheckRoomLists(walked);
            report_.SetProgress(80);
            report_.WriteLog("Reading floordata");
        } else if (name == section::kMeshData) {
            report_.WriteLog("Reading meshes data");
        } else if (name == section::kAnimations) {
            report_.WriteLog("Reading animations data");
        } else if (name == section::kMoveables) {
            report_.WriteLog("Reading moveables & static meshes data");
        } else if (name == section::kObjectTextures) {
            if (v == LevelVersion::Tr3) report_.SetProgress(85);
            report_.WriteLog(v < LevelVersion::Tr3 ? "Reaing object textures" : "Reading object textures");
        } else if (name == section::kSpriteTextures) {
            report_.WriteLog("Reading sprites data");
        } else if (name == section::kCameras) {
            report_.WriteLog("Reading cameras");
        } else if (name == section::kSoundSources) {
            report_.WriteLog("Reading sound sources");
        } else if (name == section::kBoxes) {
            report_.WriteLog("Reading AI data");
        } else if (name == section::kAnimatedTextures) {
            report_.WriteLog("Reading animated textures data");
        } else if (name == section::kAnimatedTextureUv) {
            report_.SetProgress(85);
        }
    }

    // The walk has ended after the last section read: the tables.
    void Take(const LevelMap& map) {
        const LevelVersion v = level_.version;
        if (v < LevelVersion::Tr3) report_.SetProgress(85);  // the walk ended at the animated textures
        if (!sizes::IsTr4Family(v)) {
            level_.pageCount = Count(map, section::kPages8);
            if (v == LevelVersion::Tr2 || v == LevelVersion::Tr3) {
                auto pages = map.bytes(map.at(section::kPages16), file_);
                level_.pages16.assign(pages.begin(), pages.end());
            }
        }
        level_.roomCount = static_cast<std::uint32_t>(map.rooms.size());
        level_.rooms = map.rooms;

        level_.meshDataWords = Count(map, section::kMeshData);
        auto meshes = map.records(map.at(section::kMeshData), file_);
        level_.meshData.assign(meshes.begin(), meshes.end());
        auto pointers = map.records(map.at(section::kMeshPointers), file_);
        level_.meshPointers.resize(pointers.size() / sizes::kMeshPointer);
        for (std::size_t i = 0; i < level_.meshPointers.size(); ++i)
            level_.meshPointers[i] = LoadU32(pointers.data() + i * sizes::kMeshPointer);
        level_.animations = Raw(map, section::kAnimations);
        level_.stateChanges = Raw(map, section::kStateChanges);
        level_.animDispatches = Raw(map, section::kAnimDispatches);
        level_.animCommands = Raw(map, section::kAnimCommands);
        level_.meshTrees = Raw(map, section::kMeshTrees);
        level_.frames = Raw(map, section::kFrames);
        level_.moveables = ReadMoveables(map, file_);
        level_.staticMeshes = ReadStaticMeshes(map, file_);
        level_.objectTextures = ReadObjectTextures(map, file_);
        level_.spriteTextureCount = Count(map, section::kSpriteTextures);
        level_.spriteSequenceCount = Count(map, section::kSpriteSequences);
        level_.boxCount = Count(map, section::kBoxes);

        if (v == LevelVersion::Tr5 && !workDir_.empty()) {
            std::string dump = TextureDump(level_.objectTextures);
            WriteWholeFile(workDir_ / kTextureDumpFile,
                           {reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size()}, kTextureDumpFile);
        }
    }

private:
    static std::uint32_t Count(const LevelMap& map, std::string_view name) {
        return static_cast<std::uint32_t>(map.at(name).count);
    }
    RawRecords Raw(const LevelMap& map, std::string_view name) const {
        auto bytes = map.records(map.at(name), file_);
        return {Count(map, name), {bytes.begin(), bytes.end()}};
    }

    // TR4/TR5: the page counts and the 32-bit pages; the 16-bit and misc pages are not part
    // of an object set.
    void ReadPages32(const LevelMap& walked) {
        auto counts = walked.bytes(walked.at(section::kPageCounts), file_);
        for (std::size_t i = 0; i < level_.pageCounts.size(); ++i) level_.pageCounts[i] = LoadU16(counts.data() + 2 * i);
        ByteReader in(file_, kLevelRole);
        in.seek(walked.at(section::kChunk32).offset);
        ZlibChunk pages32 = ReadChunk(in, "32-bit texture chunk");
        report_.WriteLog("Uncompressing 32 bit textures");
        level_.pages32 = UncompressChunk(pages32, kLevelRole, "32-bit texture chunk");
        report_.SetProgress(15);
        report_.WriteLog("Reading 16 bit textures");
    }

    // TR1-TR4: the portal, sector, light and static mesh lists of a room are lengths the
    // rooms keep in 16 bits (overflow is an error).
    void CheckRoomLists(const LevelMap& walked) const {
        const LevelVersion v = level_.version;
        if (v == LevelVersion::Tr5) return;
        for (const RoomInfo& room : walked.rooms) {
            CheckShort(room, room.portals, sizes::kRoomPortal, room.portalsOffset, "portal bytes");
            CheckShort(room, std::int64_t{room.zSectors} * room.xSectors, sizes::kRoomSector, room.sectorsOffset,
                       "sector bytes");
            CheckShort(room, room.lights, sizes::RoomLight(v), room.lightsOffset, "light bytes");
            CheckShort(room, room.staticMeshes, sizes::RoomStatic(v), room.staticMeshesOffset, "static mesh bytes");
        }
    }

    LoadedLevel& level_;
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

        WalkOptions walk;
        walk.checkTextureChunks = false;  // the 32-bit pages are inflated below; the others are not used
        walk.lastSection = LastSectionRead(level.version);
        walk.tubLayout = level.version == LevelVersion::Tub ? WalkOptions::TubLayout::Always
                                                            : WalkOptions::TubLayout::Never;
        walk.lenient = true;
        LevelRead read(level, file, report, workDir);
        walk.onSection = [&read](std::string_view name, const LevelMap& walked) { read.Reached(name, walked); };
        try {
            read.Take(WalkLevel(file, path, kLevelRole, walk));
        } catch (const LostRoomLabel&) {
            throw;
        } catch (const LevelError& e) {
            if (e.place().file == kLevelRole || e.place().file == kGeometryRole) throw;  // the loader's own
            throw InLoaderWords(e);
        }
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
