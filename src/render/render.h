#pragma once
// The software renderer: a Scene seen through a Camera, drawn into an RGBA image.
// z-buffered, perspective-correct, nearest texel; texels with alpha 0 are not drawn; the
// light of a face's corners is interpolated across it and multiplies the texel (or the
// face's colour), clamped at full.
//
// Texture coordinates (FaceTexture::uv) are page pixels on a continuous scale: texel i covers
// [i, i + 1), so a face whose corners sit at 0 and 64 shows texels 0 to 63 once each.
// Faces are one-sided unless doubleSided: a face is seen from the side where its corners run
// clockwise, as the games cull them.

#include <array>
#include <cstdint>

#include "render/scene.h"
#include "support/log.h"

namespace vosk::render {

using Rgba = std::array<std::uint8_t, 4>;

inline constexpr Rgba kDefaultBackground{32, 32, 40, 255};

// The largest side of a picture: 8192 x 8192 takes 512 MiB with its depth buffer.
inline constexpr int kMaxPictureSide = 8192;

// Draws the scene framed on the bounds of the vertices its faces use. width and height must
// be 1 to kMaxPictureSide (std::invalid_argument otherwise). An empty scene gives the background.
// `progress`, when given, hears the share of faces drawn (0 to 100).
Image Render(const Scene& scene, const Camera& camera, int width, int height, Rgba background = kDefaultBackground,
             Reporter* progress = nullptr);

}  // namespace vosk::render
