#include "compiler/cinematics.h"

#include <cmath>
#include <limits>
#include <string>

#include "support/byte_reader.h"
#include "support/errors.h"

namespace vosk {
namespace {

constexpr std::size_t kCameraSize = 40;
constexpr std::size_t kMaxFrames = 32767;  // the frame count is a 16-bit number

ErrorPlace CameraPlace(std::size_t camera) {
    return ErrorPlace{"source level", "flyby cameras", static_cast<std::uint64_t>(camera) * kCameraSize};
}

std::int32_t Difference32(std::int64_t a, std::int64_t b, const char* what, std::size_t camera) {
    const std::int64_t d = a - b;
    if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max()) {
        throw LevelError(ErrorKind::Overflow,
                         std::string(what) + " of flyby camera " + std::to_string(camera) + " is " +
                             std::to_string(d) + ", outside the 32-bit range",
                         CameraPlace(camera));
    }
    return static_cast<std::int32_t>(d);
}

}  // namespace

std::vector<FlybyCamera> ReadFlybyCameras(std::span<const std::uint8_t> records) {
    ByteReader in(records, "source level");
    in.setSection("flyby cameras");
    if (records.size() % kCameraSize != 0) {
        in.fail(ErrorKind::DamagedData, "flyby camera records take " + std::to_string(records.size()) +
                                            " bytes, not a multiple of 40");
    }
    std::vector<FlybyCamera> cameras;
    cameras.reserve(records.size() / kCameraSize);
    while (!in.atEnd()) {
        FlybyCamera c;
        c.x = in.i32();
        c.y = in.i32();
        c.z = in.i32();
        c.targetX = in.i32();
        c.targetY = in.i32();
        c.targetZ = in.i32();
        in.skip(2);  // offset 24, not used
        c.view = in.u16();
        c.roll = in.i16();
        c.timer = in.i16();
        c.speed = in.i16();
        c.flags = in.u16();
        in.skip(4);  // offsets 36 to 39, not used
        cameras.push_back(c);
    }
    return cameras;
}

std::vector<CinematicFrame> BuildCinematicFrames(std::span<const FlybyCamera> cameras, PlayerPosition player,
                                                 Reporter& log) {
    std::vector<CinematicFrame> frames;
    if (cameras.empty()) {
        log.WriteLog("Error: no flyby cameras found in source level");
        log.WriteLog("Can't build cinematic frames");
        return frames;
    }
    log.WriteLog("Building cinematic frames");

    for (std::size_t ci = 0; ci < cameras.size(); ++ci) {
        const FlybyCamera& c = cameras[ci];
        // Level builders leave most timers at 0: such a camera makes no frames.
        if (c.timer == 0) continue;
        const ErrorPlace place = CameraPlace(ci);
        const std::int32_t dx = Difference32(c.targetX, c.x, "target X - X", ci);
        const std::int32_t dy = Difference32(c.targetY, c.y, "target Y - Y", ci);
        const std::int32_t dz = Difference32(c.targetZ, c.z, "target Z - Z", ci);
        // A target straight beside the camera (dz = 0) still has an angle: both differences give it.
        double a = dz != 0 ? std::atan(static_cast<double>(dx) / static_cast<double>(dz))
                           : std::atan2(static_cast<double>(dx), 0.0);
        const double distanceSquared =
            static_cast<double>(dz) * static_cast<double>(dz) + static_cast<double>(dx) * static_cast<double>(dx);
        const std::int16_t d = CheckedI16(static_cast<std::int64_t>(std::floor(std::sqrt(distanceSquared))),
                                          "distance from flyby camera to its target", place);
        const double step = c.speed * 0.0015259 / c.timer * (3.14159265358979 / 180);
        const double b = dy != 0 ? std::atan(static_cast<double>(dx) / static_cast<double>(dy)) : 0.0;

        if (c.timer > 0 && frames.size() + static_cast<std::size_t>(c.timer) > kMaxFrames) {
            throw LevelError(ErrorKind::Overflow,
                             "flyby camera " + std::to_string(ci) + " brings the cinematic frames to " +
                                 std::to_string(frames.size() + static_cast<std::size_t>(c.timer)) +
                                 ", more than 32767",
                             place);
        }
        auto word = [&](std::int64_t v, const char* what) { return CheckedI16(v, what, place); };
        for (std::int16_t j = 0; j < c.timer; ++j) {
            a += step;
            CinematicFrame f;
            auto& w = f.words;
            w[3] = word(static_cast<std::int64_t>(c.x) - player.x, "camera X relative to the player");
            w[4] = word(static_cast<std::int64_t>(c.y) - player.y, "camera Y relative to the player");
            w[5] = word(static_cast<std::int64_t>(c.z) - player.z, "camera Z relative to the player");
            w[0] = word(static_cast<std::int64_t>(c.targetX) - player.x, "target X relative to the player");
            w[1] = word(static_cast<std::int64_t>(c.targetY) - player.y, "target Y relative to the player");
            w[2] = word(static_cast<std::int64_t>(c.targetZ) - player.z, "target Z relative to the player");
            // Integer parts toward negative infinity; |D| <= 32767 keeps them small.
            const auto p = static_cast<std::int64_t>(std::floor(d * std::cos(a)));
            const auto q = static_cast<std::int64_t>(std::floor(d * std::sin(a)));
            const auto r = static_cast<std::int64_t>(std::floor(d * std::sin(b)));
            if (c.flags & 2) {
                // The camera circles the target at distance D.
                w[5] = word(w[2] + p, "camera Z swung around the target");
                w[3] = word(w[0] + q, "camera X swung around the target");
                w[4] = word(w[1] + r, "camera Y swung around the target");
            }
            if (c.flags & 1) {
                // The target is placed at distance D from the camera.
                w[2] = word(w[5] - p, "target Z swung around the camera");
                w[0] = word(w[3] - q, "target X swung around the camera");
                w[1] = word(w[4] - r, "target Y swung around the camera");
            }
            w[7] = 0;
            w[6] = static_cast<std::int16_t>(c.view);
            frames.push_back(f);
        }
    }
    return frames;
}

void WriteCinematicFrames(ByteWriter& out, std::span<const CinematicFrame> frames) {
    const std::int16_t count = CheckedI16(static_cast<std::int64_t>(frames.size()), "cinematic frame count",
                                          ErrorPlace{"new level", "cinematic frames", out.pos()});
    out.u16(static_cast<std::uint16_t>(count));
    for (const CinematicFrame& f : frames) {
        for (std::int16_t w : f.words) out.i16(w);
    }
}

}  // namespace vosk
