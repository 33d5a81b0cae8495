#pragma once
// The level compiler: builds a new level in the base level's version from the rooms, floor
// data, cameras, boxes, items and room textures of a TR4 source level and the version's own
// data (palettes, objects, sprites, sounds) of the base level.

#include <filesystem>
#include <string>

#include "compiler/convert_options.h"
#include "support/log.h"

namespace vosk {

enum class ConvertOutcome {
    Done,       // "Conversion done" was reached; the new level is complete
    EarlyExit,  // a check of the input or of the user's choice stopped the conversion
    ErrorExit,  // a run-time error: message box "Error" and the log line description (number)
};

struct ConvertResult {
    ConvertOutcome outcome = ConvertOutcome::Done;
    std::string message;  // what stopped it (the log line or message box text); empty when done
    int errorNumber = 0;  // the error's stable number for an error exit
};

// Reports every phase through `report`. Reads the source and the base whole, assembles the new
// level in memory and writes it when it is complete, to a temporary file beside the new path
// that then replaces it: any exit before that leaves the file at the new path as it was.
ConvertResult ConvertLevel(const std::filesystem::path& sourcePath, const std::filesystem::path& basePath,
                           const std::filesystem::path& newPath, const ConvertOptions& options, Reporter& report);

}  // namespace vosk
