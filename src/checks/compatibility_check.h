#pragma once
// The compatibility check: what the level a conversion writes holds that the target game
// cannot play. It compares the TR4 source with the base level the new level takes its objects
// and sounds from, and the new level's counts with the target game's limits.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "checks/findings.h"
#include "checks/level_counts.h"
#include "plan/level_plan.h"
#include "formats/level_map.h"
#include "support/log.h"

namespace vosk {

struct CheckOptions {
    bool eraseItems = false;         // the new level keeps only the player
    bool eraseStaticMeshes = false;  // TR3 and TR5 targets drop the rooms' static meshes
    // The conversion's plan of the new level, so that the check reads the plan the conversion
    // writes by; nothing: the check plans it (plan/level_plan.h).
    const LevelPlan* plan = nullptr;
};

// Every finding, in a fixed order: objects, static meshes, floor data, sounds, TRNG data, limits.
// `plan`: the new level as planned (nothing: planned here).
std::vector<Finding> CheckCompatibility(const NewLevelInputs& in, const LevelPlan* plan = nullptr);

// A level as the walker left it: its map, or the error the walk stopped at, and its bytes.
struct WalkedLevel {
    const std::optional<LevelMap>& map;
    const std::optional<LevelError>& error;
    LevelBytes bytes;
};

// The check over a source and a base already walked (or the errors their walks stopped at);
// logs as below.
CheckResult RunCompatibilityCheck(const WalkedLevel& source, const WalkedLevel& base, LevelVersion target,
                                  const CheckOptions& options, Reporter& report);

// The walk the check makes of a level, the base's walk included: texture chunks are not
// inflated (the conversion inflates what it uses itself), meshes not walked.
WalkOptions CheckWalkOptions();

// Walks both levels and logs each finding as a "Warning: " line; returns how many. A level the
// walk cannot read is one error line, "Compatibility check not run: " and the walk's error:
// the check was not made, and the result says so.
CheckResult RunCompatibilityCheck(LevelBytes source, std::string_view sourcePath, LevelBytes base,
                                  std::string_view basePath, LevelVersion target, const CheckOptions& options,
                                  Reporter& report);

// The check on its own, from the files: the target is the base level's version, detected as a
// conversion detects it. Nothing when the source is not a TR4 level or the base no target
// (the reason is logged); otherwise what the check came to.
std::optional<CheckResult> CheckLevelFiles(const std::filesystem::path& sourcePath,
                                           const std::filesystem::path& basePath, const CheckOptions& options,
                                           Reporter& report);

}  // namespace vosk
