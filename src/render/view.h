#pragma once
// Where the camera stands: framed on the scene's bounds, looking at their centre from `yaw`
// around the vertical axis and `pitch` above the horizon. Yaw 0 looks north (+z) with east
// (+x) to the right and y (down in the games) down the screen.

#include "render/scene.h"

namespace vosk::render {

struct Bounds {
    Vec3 min{}, max{};
    bool empty = true;
    void add(const Vec3& p);
};

bool Finite(const Vec3& p);

// The vertices of the faces whose corners are all finite and in the list (loose vertices and
// faces that cannot be drawn do not move the frame).
Bounds FaceBounds(const Scene& scene);

struct View {
    Vec3 eye{};
    Vec3 right{}, down{}, forward{};
    float focal = 1;           // pixels per unit of x/z at the image's centre
    float centreX = 0, centreY = 0;
    float nearZ = 1;           // camera-space depth below which faces are clipped

    // Camera space: x right, y down, z forward.
    Vec3 toCamera(const Vec3& p) const;
};

View MakeView(const Bounds& bounds, const Camera& camera, int width, int height);

}  // namespace vosk::render
