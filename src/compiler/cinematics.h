#pragma once
// Cinematic frames for TR2/TR3 cut scenes, made from the source's flyby cameras: each camera
// gives as many frames as its timer says, relative to the player's position, optionally
// swinging the camera around its target (or the target around the camera).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "support/byte_writer.h"
#include "support/log.h"

namespace vosk {

// The fields of a 40-byte flyby camera record that the frames use.
struct FlybyCamera {
    std::int32_t x = 0, y = 0, z = 0;                    // offsets 0, 4, 8
    std::int32_t targetX = 0, targetY = 0, targetZ = 0;  // offsets 12, 16, 20
    std::uint16_t view = 0;                              // offset 26
    std::int16_t roll = 0;                               // offset 28, not used
    std::int16_t timer = 0;                              // offset 30: frames made
    std::int16_t speed = 0;                              // offset 32: angular speed
    std::uint16_t flags = 0;                             // offset 34: bit 1 swings the camera, bit 0 the target
};

// Decodes `count` records of 40 bytes. `records` must hold exactly count * 40 bytes.
std::vector<FlybyCamera> ReadFlybyCameras(std::span<const std::uint8_t> records);

struct PlayerPosition {
    std::int32_t x = 0, y = 0, z = 0;
};

// Eight 16-bit words: target X, Y, Z and camera X, Y, Z relative to the player, the camera's
// view word, 0.
struct CinematicFrame {
    std::array<std::int16_t, 8> words{};
};

// Builds the frames. No cameras: logs "Error: no flyby cameras found in source level" and
// "Can't build cinematic frames" and returns none. Otherwise logs "Building cinematic frames".
// A camera with timer 0 makes no frames and is passed over; a camera whose target has the same
// Z starts at the angle atan2(dx, 0). A word outside the 16-bit range or more than 32767 frames
// in all raise the overflow error.
std::vector<CinematicFrame> BuildCinematicFrames(std::span<const FlybyCamera> cameras, PlayerPosition player,
                                                 Reporter& log);

// The cinematic frame section: u16 count, then 16 bytes per frame.
void WriteCinematicFrames(ByteWriter& out, std::span<const CinematicFrame> frames);

}  // namespace vosk
