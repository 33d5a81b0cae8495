#pragma once
// The choices of one conversion, filled from the window's controls or the command line before
// the call. The window cannot change while a conversion runs, so a snapshot is enough.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vosk {

// Every member has its own initialiser, so that designated initialisers may name only what
// they change.
struct ConvertOptions {
    bool eraseItems = false;         // keep only the player's item
    bool eraseStaticMeshes = false;  // TR3 and TR5 rooms are written without static meshes
    bool optimiseTextures = false;   // start the texture optimiser on the finished level
    bool cutScene = false;           // rebuild the cinematic frames from the flyby cameras
    bool convertTr5Lights = false;   // TR5 rooms: spot lights and suns become plain lights
    std::uint16_t laraType = 0;      // TR5 flag, 0-4
    std::uint16_t weatherType = 0;   // TR5 flag, 0-2
    std::string uvRange{};           // text of the UV range box (TR5 object textures)
    // Where the work files go ("rooms3.dat"); empty means the current folder.
    std::filesystem::path workFolder{};
    // The texture optimiser; empty means "toptimizer.exe" in the work folder.
    std::filesystem::path optimiserPath{};
    // Threads that pack the TR5 texture pages, the calling thread included; 0 means one per
    // core. The new level's bytes do not depend on it.
    unsigned threads = 0;
};

}  // namespace vosk
