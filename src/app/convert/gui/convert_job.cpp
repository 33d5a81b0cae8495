#include "app/convert/gui/convert_job.h"

#include "rooms/tr4_reader.h"
#include "compiler/convert_level.h"
#include "support/file_names.h"

namespace vosk::gui {

int RunConversion(const BuildRequest& r, Reporter& report) {
    ConvertOptions options;
    options.eraseItems = r.eraseItems;
    options.eraseStaticMeshes = r.eraseStatics;
    options.optimiseTextures = r.optimizeTextures;
    options.cutScene = r.cutscene;
    options.convertTr5Lights = r.convertLights;
    options.laraType = static_cast<std::uint16_t>(r.laraType);
    options.weatherType = static_cast<std::uint16_t>(r.weather);
    options.uvRange = r.uvRange;
    options.workFolder = r.workFolder;
    options.optimiserPath = r.optimiser;
    ConvertResult result = ConvertLevel(PathFromUtf8(r.source), PathFromUtf8(r.base), PathFromUtf8(r.newLevel), options, report);
    switch (result.outcome) {
        case ConvertOutcome::Done: return kConversionDone;
        case ConvertOutcome::EarlyExit: return kConversionStopped;
        case ConvertOutcome::ErrorExit: return kConversionFailed;
    }
    return kConversionFailed;
}

int RunTr4Reader(const std::string& path, const std::filesystem::path& workFolder, Reporter& report) {
    Tr4ReadResult result = ReadTr4Level(PathFromUtf8(path), workFolder, report);
    return result.outcome == Tr4ReadOutcome::Done ? kConversionDone : kConversionStopped;
}

}  // namespace vosk::gui
