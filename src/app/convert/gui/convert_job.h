#pragma once
// One build or extraction as the window starts it: the paths and options taken from the
// controls when the command was given, run on the worker thread.

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/log.h"

namespace vosk::gui {

struct BuildRequest {
    std::string source;
    std::string base;
    std::string newLevel;
    bool eraseItems = false;
    bool eraseStatics = false;
    bool optimizeTextures = false;
    bool cutscene = false;
    bool convertLights = false;
    int laraType = 0;
    int weather = 0;
    std::string uvRange;                 // the "UV Range:" box as typed
    std::filesystem::path workFolder;    // the program's files folder
    std::filesystem::path optimiser;     // "toptimizer.exe" beside the program
};

// Results of a conversion job as JobRunner hands them on.
enum JobResult : int { kConversionDone = 0, kConversionStopped = 1, kConversionFailed = 2 };

// Runs ConvertLevel; kConversionDone only when it reached "Conversion done".
int RunConversion(const BuildRequest& request, Reporter& report);

// Runs the TR4 inspection reader; kConversionDone when it read the whole level.
int RunTr4Reader(const std::string& path, const std::filesystem::path& workFolder, Reporter& report);

}  // namespace vosk::gui
