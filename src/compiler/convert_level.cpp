#include "compiler/convert_level.h"

#include <array>
#include <cstdio>
#include <new>
#include <optional>
#include <system_error>

#include "checks/compatibility_check.h"
#include "compiler/conversion.h"
#include "compiler/packed_pages.h"
#include "compiler/phases.h"
#include "compiler/scenery_phase.h"
#include "compiler/static_meshes_phase.h"
#include "compiler/texture_optimiser.h"
#include "compiler/tr5_phases.h"
#include "formats/level_map.h"
#include "rooms/tr5_base_walk.h"
#include "support/binary_file.h"
#include "support/file_names.h"

namespace vosk {

namespace fs = std::filesystem;

namespace {

// Work files an earlier conversion may have left; removed before each conversion.
constexpr std::array kEarlierWorkFiles = {"texture1.32",   "texture2.32",    "texture1.unc", "texture2.unc",
                                          "texture32.unc", "texture32.zlib", "texture16.unc", "texture16.zlib",
                                          "texture1.16",   "texture2.16",    "geometry.tmp"};

constexpr const char* kRefusedSameFile = "The new level must not be the source level or the base level";

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        bool same = fs::equivalent(a, b, ec);
        if (!ec) return same;
    }
    auto ca = fs::weakly_canonical(a, ec);
    if (ec) return false;
    auto cb = fs::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

// A missing file reads as empty: the version checks then report it in their own words.
std::vector<std::uint8_t> ReadLevel(const fs::path& path, const char* role) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    return ReadWholeFile(path, role);
}

std::optional<std::uint32_t> FirstWord(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4) return std::nullopt;
    return LoadU32(bytes.data());
}

const char* VersionLine(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1: return "New level version: Tomb Raider";
        case LevelVersion::Tub: return "New level version: Tomb Raider Unfinished Bussiness";
        case LevelVersion::Tr2: return "New level version: Tomb Raider 2";
        case LevelVersion::Tr3: return "New level version: Tomb Raider 3";
        case LevelVersion::Tr5: return "New level version: Tomb Raider Chronicles";
        case LevelVersion::Tr4: break;
    }
    return "";
}

std::string Elapsed(std::chrono::steady_clock::duration d) {
    long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

// The source is TR4 whatever its name; a name ending in "trc" would make the walker take it
// for TR5.
std::string SourceWalkPath(const fs::path& source) {
    std::string path = Utf8FromPath(source);
    return DetectVersion(kVersionWordTr4, path) == LevelVersion::Tr5 ? path + ".tr4" : path;
}

CheckOptions CheckOptionsOf(const ConvertOptions& o) { return {o.eraseItems, o.eraseStaticMeshes}; }

ConvertResult EarlyExit(std::string message) { return {ConvertOutcome::EarlyExit, std::move(message), 0}; }

// The phases after version detection; false when a phase stopped the conversion itself.
bool RunPhases(Conversion& c) {
    TexturesPhase(c);
    GeometryPhase(c);
    if (!ReadRoomsPhase(c)) return false;
    ApplyStaticSlots(c);
    PlaceScenery(c);
    FloorDataPhase(c);
    ConvertRooms(c);
    SaveConvertedRooms(c);
    ObjectBlockPhase(c);
    SpritesPhase(c);
    CamerasBoxesPhase(c);
    ObjectTexturesPhase(c);
    ItemsPhase(c);
    if (c.target == LevelVersion::Tr5) {
        Tr5EndingPhase(c);  // its own close: the samples, the size words, "Time taken: "
        return true;
    }
    EndingPhase(c);
    if (c.options.optimiseTextures) {
        c.report.WriteLog("Optimizing textures with toptimizer.exe");
        fs::path program = c.options.optimiserPath.empty() ? c.workFolder / "toptimizer.exe" : c.options.optimiserPath;
        StartTextureOptimiser(program, c.newPath);
    }
    c.report.WriteLog(CheckSummaryLine(c.check));
    c.report.WriteLog("Conversion done");
    c.report.SetProgress(100);
    c.report.SetProgress(0);
    c.report.WriteLog("Time elapsed: " + Elapsed(std::chrono::steady_clock::now() - c.start));
    return true;
}

}  // namespace

ConvertResult ConvertLevel(const fs::path& sourcePath, const fs::path& basePath, const fs::path& newPath,
                           const ConvertOptions& options, Reporter& report) {
    report.WriteFileOnly("");
    report.WriteFileOnly("Conversion begins");
    report.WriteFileOnly("");

    // Renaming the finished level over the source or the base would destroy one of the user's levels.
    if (SameFile(newPath, sourcePath) || SameFile(newPath, basePath)) {
        report.WriteLog(std::string("ConvertLevel() -> Error: ") + kRefusedSameFile);
        report.ShowMessage("Error", kRefusedSameFile);
        return EarlyExit(kRefusedSameFile);
    }
    // Said in these words: opening the new level would fail with a bare "cannot open".
    if (const fs::path folder = newPath.parent_path(); !folder.empty() && !fs::is_directory(folder)) {
        const std::string text = "The folder of the new level does not exist: " + Utf8FromPath(folder);
        report.WriteLog("ConvertLevel() -> Error: " + text);
        report.ShowMessage("Error", text);
        return EarlyExit(text);
    }

    fs::path workFolder = options.workFolder.empty() ? fs::path(".") : options.workFolder;
    std::error_code ignored;
    for (const char* name : kEarlierWorkFiles) fs::remove(workFolder / name, ignored);
    // The file at the new path is left alone: the new level replaces it only when complete
    // (WriteNewLevel), so a conversion that stops anywhere leaves it as it was.

    std::optional<Conversion> conversion;
    auto errorExit = [&](const std::string& description, int number) {
        report.ShowMessage("Error", description);
        report.WriteLog(ErrorExitLine(description, number));
        return ConvertResult{ConvertOutcome::ErrorExit, description, number};
    };

    try {
        auto start = std::chrono::steady_clock::now();
        std::vector<std::uint8_t> sourceBytes = ReadLevel(sourcePath, kSourceRole);

        // The source is checked before the base is touched.
        if (FirstWord(sourceBytes) != kVersionWordTr4) {
            std::string line = "Tr4ToTr3() -> Error: '" + Utf8FromPath(sourcePath) + "'' is not a TR4 level";
            report.WriteLog(line);
            return EarlyExit(line);
        }
        std::vector<std::uint8_t> baseBytes = ReadLevel(basePath, kBaseRole);
        conversion.emplace(options, report, newPath, workFolder, std::move(sourceBytes), std::move(baseBytes));
        Conversion& c = *conversion;
        c.start = start;
        c.source.skip(4);

        report.WriteLog("Getting version of base level");
        std::optional<std::uint32_t> baseWord = FirstWord(c.baseBytes);
        std::optional<LevelVersion> version =
            baseWord ? DetectVersion(*baseWord, Utf8FromPath(basePath)) : std::optional<LevelVersion>();
        if (!version) {
            std::string line = "ConvertLevel() -> Error: Not a valid Tomb Raider Level";
            report.WriteLog(line);
            return EarlyExit(line);
        }
        if (*version == LevelVersion::Tr4) {
            report.ShowMessage("Error", "Cannot select a TR4 level as base level");
            return EarlyExit("Cannot select a TR4 level as base level");
        }
        // The one walk of the base; a TR1 name that walks only as Unfinished Business is read so.
        WalkOutcome walkedBase = TryWalkLevel(c.baseBytes, Utf8FromPath(basePath), kBaseRole, CheckWalkOptions());
        if (*version == LevelVersion::Tr1 && walkedBase.map && walkedBase.map->version == LevelVersion::Tub) {
            report.WriteLog(TubLayoutLine(Utf8FromPath(basePath)));
            version = LevelVersion::Tub;
        }
        report.WriteLog(VersionLine(*version));
        c.target = *version;
        c.base.skip(4);
        c.out.u32(*baseWord);  // a TR3 base keeps its exact version word
        // The one walk of the source.
        WalkOutcome walkedSource =
            TryWalkLevel(c.sourceBytes, SourceWalkPath(sourcePath), kSourceRole, CheckWalkOptions());
        c.baseMap = std::move(walkedBase.map);
        c.sourceMap = std::move(walkedSource.map);
        // What the new level holds besides the source's own rooms is planned before the check,
        // which checks the level as it will be written.
        PlanLevel(c);
        CheckOptions checkOptions = CheckOptionsOf(options);
        if (c.planned) checkOptions.plan = &c.plan;
        c.check = RunCompatibilityCheck({c.sourceMap, walkedSource.error, c.sourceBytes},
                                        {c.baseMap, walkedBase.error, c.baseBytes}, c.target, checkOptions, report);

        if (!RunPhases(c)) return EarlyExit(kXelaMissingLine);
        return {ConvertOutcome::Done, "", 0};
    } catch (const LevelError& e) {
        return errorExit(e.what(), e.number());
    } catch (const std::bad_alloc&) {
        return errorExit("Out of memory", 7);
    } catch (const std::exception& e) {
        return errorExit(std::string("Internal error: ") + e.what(), 51);
    }
}

}  // namespace vosk
