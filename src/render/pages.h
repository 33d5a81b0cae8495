#pragma once
// Texture pages of every version decoded to RGBA8 pages, transparent texels with alpha 0:
// TR1 and Unfinished Business draw 8-bit pages through their palette (index 0 transparent);
// TR2 and TR3 draw the 16-bit ARGB1555 pages (alpha bit clear is transparent); TR4 and TR5
// draw the 32-bit pages, stored as little-endian ARGB words (bytes B, G, R, A).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/scene.h"

namespace vosk::render {

// `pages`: whole 65536-byte pages; `palette`: 768 bytes of 6-bit VGA levels (0-63).
std::vector<Page> DecodePages8(std::span<const std::uint8_t> pages, std::span<const std::uint8_t> palette);
// `pages`: whole 131072-byte pages of little-endian ARGB1555 words.
std::vector<Page> DecodePages16(std::span<const std::uint8_t> pages);
// `pages`: whole 262144-byte pages of little-endian ARGB words.
std::vector<Page> DecodePages32(std::span<const std::uint8_t> pages);

// One ARGB1555 word as RGBA8: 5-bit levels widened to 8 bits (31 gives 255).
std::array<std::uint8_t, 4> Argb1555ToRgba(std::uint16_t word);

}  // namespace vosk::render
