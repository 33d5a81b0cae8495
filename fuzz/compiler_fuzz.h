#pragma once
// One conversion in the fuzz targets' scratch folder, its options picked from a byte.

#include <cstdint>
#include <span>
#include <string>

namespace vosk::fuzz {

// Writes the source and the base, converts into the scratch folder (its work files there too)
// and returns. `options` bits: erase items, erase static meshes, cut scene, TR5 lights.
void RunConversion(std::span<const std::uint8_t> source, std::span<const std::uint8_t> base,
                   const std::string& baseName, std::uint8_t options);

}  // namespace vosk::fuzz
