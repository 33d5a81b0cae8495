/*
 * Runs one extraction session. The constructor reads the object names, and a failure there is kept
 * rather than thrown. Open loads a level and replaces everything earlier. Prepare turns the level
 * into a PreparedSet in a fixed order: textures and meshes, then animations and frames, then
 * pointers and the texture map. Save prepares only when needed and then writes. Every failure goes
 * through Refuse, which both shows a message and writes a log line, so the caller only ever sees
 * false.
 */
#include "wad/extraction.h"

#include <new>

#include "wad/animation_checks.h"
#include "wad/animation_frames.h"
#include "wad/animation_ranges.h"
#include "wad/level_loader.h"
#include "wad/object_textures.h"
#include "wad/texture_map.h"
#include "wad/wad_animations.h"
#include "wad/wad_meshes.h"

namespace vosk {

Extraction::Extraction(std::filesystem::path dataDir, std::filesystem::path workDir, Reporter& report)
    : dataDir_(std::move(dataDir)), workDir_(std::move(workDir)), report_(report) {
    try {
        // When the names cannot be read, the reason is stored so that Save can refuse with it
        // later, while opening and preparing still work.
        names_ = ReadObjectNames(dataDir_ / kObjectNamesFile);
    } catch (const LevelError& e) {
        namesProblem_ = e.what();
    }
}

void Extraction::Refuse(const char* routine, const std::string& text) {
    report_.ShowMessage("Error", text);
    // The log line names the routine, for example "Save() -> Error: ...".
    report_.WriteLog(std::string(routine) + "() -> Error: " + text);
}

void Extraction::RefuseCaught(const char* routine, const std::string& lead) {
    try {
        // Rethrows the exception currently being handled so it can be sorted by type. A bare throw
        // with no active exception calls std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        Refuse(routine, lead + "not enough memory.");
    } catch (const std::exception& e) {
        Refuse(routine, lead + e.what());
    } catch (...) {
        Refuse(routine, lead + "an unknown failure.");
    }
}

bool Extraction::Open(const std::string& levelPath) {
    // All three are reset before loading, so a failed load leaves no level, no set and no game
    // names behind.
    level_.reset();
    prepared_.reset();
    gameNames_.reset();
    level_ = LoadLevel(levelPath, workDir_, report_);
    if (!level_) return false;
    try {
        gameNames_ = ReadObjectNames(dataDir_ / GameObjectNamesFile(level_->version));
    } catch (const LevelError&) {
        // Without them the objects show their TR5 names, as the set names them.
    }
    return true;
}

bool Extraction::Prepare() {
    // Prepare refuses under the routine name "Save", because Save calls it.
    if (!level_) {
        Refuse("Save", "No level is loaded: open a level before saving an object set.");
        return false;
    }
    prepared_.reset();
    try {
        // The set is built in a local and moved into prepared_ only at the end, so an exception
        // leaves no prepared set.
        PreparedSet set;
        set.samples = RebuildObjectTextures(*level_, report_);
        set.meshes = ConvertMeshes(*level_, report_);
        // Mirrored rectangles on sample 0 use a copy of it, the first sample after the level's.
        if (set.meshes.mirroredOnSampleZero > 0) set.samples.push_back(set.samples.at(0));
        WadAnimations animations = ConvertAnimations(*level_, report_);
        // The spans are taken before LayOutAnimations takes the records, because they describe the
        // level's own animation order.
        const std::vector<KeyframeSpan> spans = LevelKeyframeSpans(animations.records, animations.frames.size());
        SetAnimationTables tables =
            LayOutAnimations(*level_, std::move(animations.records), SetMoveables(*level_, report_), report_);
        // This must come after the layout, which supplies laidOut and origins. It must also come
        // before the records and moveables are moved out, because it rewrites their frame offsets.
        set.frames = FollowFrames(tables, spans, std::move(animations.frames));
        set.animations = std::move(tables.records);
        set.stateChanges = std::move(tables.stateChanges);
        set.animDispatches = std::move(tables.animDispatches);
        set.moveables = std::move(tables.moveables);
        set.meshPointers = RemapMeshPointers(level_->meshPointers, set.meshes);
        set.textureMap = RebuildTextureMap(*level_, report_);
        // Records a reader would clamp or skip are written as they stand, and named.
        for (const std::string& line : DamagedAnimationLines(
                 {set.animations, level_->animCommands.bytes, set.frames, set.moveables})) {
            report_.WriteLog(line);
        }
        prepared_ = std::move(set);
        return true;
    } catch (...) {
        RefuseCaught("Save", "The object set cannot be made from this level: ");
    }
    return false;
}

bool Extraction::Save(const std::string& wadPath) {
    // A failed Prepare has already shown its message.
    if (!prepared_ && !Prepare()) return false;
    // The names are checked after preparing, so a level problem is reported first.
    if (!names_) {
        Refuse("WriteWad", "No object set was written: the object names (" + std::string(kObjectNamesFile) +
                               ") could not be read: " + namesProblem_);
        return false;
    }
    try {
        WriteWad(wadPath, *level_, *prepared_, *names_, dataDir_, report_);
        return true;
    } catch (...) {
        RefuseCaught("WriteWad", "Saving the object set failed: ");
    }
    return false;
}

}  // namespace vosk
