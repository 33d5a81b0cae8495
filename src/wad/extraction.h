#pragma once
// One extractor session: the loaded level, the set prepared from it and the object names.
// The window and the command line drive it; it reports through the reporter it was given.
//
//     Extraction x(dataDir, workDir, log);
//     if (x.Open("castle.trc") && x.Prepare() && x.Save("castle.wad")) ...

#include <filesystem>
#include <optional>
#include <string>

#include "support/log.h"
#include "wad/level_tables.h"
#include "wad/object_names.h"
#include "wad/wad_writer.h"

namespace vosk {

class Extraction {
public:
    // `dataDir` holds "tr5ids.bin" and the template sound files (beside the program);
    // `workDir` receives the loader's work file (empty: none is written). The names are read
    // at once; when they cannot be, a save is refused later with the reason.
    Extraction(std::filesystem::path dataDir, std::filesystem::path workDir, Reporter& report);

    // Loads a level, replacing any earlier one and its prepared set. A failed load leaves no
    // level loaded: a partly read level is never saved.
    bool Open(const std::string& levelPath);

    // Object textures to samples, meshes and their pointers to object-set form, pages to the
    // texture map. False, after a message, when no level is loaded or the level is
    // inconsistent (nothing is written then).
    bool Prepare();

    // Writes the five files of the set. Prepares first when that has not been done.
    bool Save(const std::string& wadPath);

    const LoadedLevel* level() const { return level_ ? &*level_ : nullptr; }
    const PreparedSet* prepared() const { return prepared_ ? &*prepared_ : nullptr; }
    const ObjectNames* names() const { return names_ ? &*names_ : nullptr; }
    // The loaded level's game's own names (GameObjectNamesFile), read with the level; none when
    // no level is loaded or they cannot be read.
    const ObjectNames* gameNames() const { return gameNames_ ? &*gameNames_ : nullptr; }
    // Why the names could not be read (empty when they were).
    const std::string& namesProblem() const { return namesProblem_; }

private:
    void Refuse(const char* routine, const std::string& text);
    // Refuses with the exception being handled; call only inside a catch.
    void RefuseCaught(const char* routine, const std::string& lead);

    std::filesystem::path dataDir_;
    std::filesystem::path workDir_;
    Reporter& report_;
    std::optional<ObjectNames> names_;
    std::optional<ObjectNames> gameNames_;
    std::string namesProblem_;
    std::optional<LoadedLevel> level_;
    std::optional<PreparedSet> prepared_;
};

}  // namespace vosk
