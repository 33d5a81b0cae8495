#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "compiler/cinematics.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"
#include "support/errors.h"
#include "test_support/recorder.h"

using namespace vosk;
using vosk::test::Recorder;

namespace {

using Words = std::array<std::int16_t, 8>;

// Camera at (1000, 0, 1000) looking at (1300, -200, 1400): dx 300, dy -200, dz 400, so the
// distance D is 500 and the start angle A is atan(300 / 400) = 0.6435 rad.
// B = atan(300 / -200) = -0.9828 rad; D x sin B = -416.03, whose integer part toward negative
// infinity is -417 (truncation would give -416).
FlybyCamera Camera(std::int16_t timer, std::int16_t speed, std::uint16_t flags) {
    FlybyCamera c;
    c.x = 1000, c.y = 0, c.z = 1000;
    c.targetX = 1300, c.targetY = -200, c.targetZ = 1400;
    c.view = 7;
    c.timer = timer;
    c.speed = speed;
    c.flags = flags;
    return c;
}

constexpr PlayerPosition kPlayer{100, 50, -100};

std::vector<Words> Build(std::vector<FlybyCamera> cameras, Recorder& r, PlayerPosition player = kPlayer) {
    std::vector<Words> out;
    for (const auto& f : BuildCinematicFrames(cameras, player, r.log)) out.push_back(f.words);
    return out;
}

}  // namespace

TEST(FlybyCameras, RecordsDecodeTheirFields) {
    ByteWriter w;
    for (std::int32_t v : {-5, 6, 7, 8, -9, 10}) w.i32(v);
    w.u16(0xAAAA);  // offset 24, not used
    w.u16(0x9001);  // view
    w.i16(-3);      // roll
    w.i16(12);      // timer
    w.i16(-40);     // speed
    w.u16(3);       // flags
    w.u32(0xBBBBBBBB);
    std::vector<std::uint8_t> two = w.data();
    two.insert(two.end(), w.data().begin(), w.data().end());

    auto cams = ReadFlybyCameras(two);
    ASSERT_EQ(cams.size(), 2u);
    const FlybyCamera& c = cams[1];
    EXPECT_EQ(std::vector<std::int32_t>({c.x, c.y, c.z, c.targetX, c.targetY, c.targetZ}),
              std::vector<std::int32_t>({-5, 6, 7, 8, -9, 10}));
    EXPECT_EQ(c.view, 0x9001);
    EXPECT_EQ(c.roll, -3);
    EXPECT_EQ(c.timer, 12);
    EXPECT_EQ(c.speed, -40);
    EXPECT_EQ(c.flags, 3);

    two.pop_back();
    EXPECT_THROW(ReadFlybyCameras(two), LevelError);
}

TEST(CinematicFrames, NoCamerasLogsTwoLinesAndMakesNoFrames) {
    Recorder r;
    EXPECT_TRUE(Build({}, r).empty());
    EXPECT_EQ(r.sink.messagesOnly(), (std::vector<std::string>{"Error: no flyby cameras found in source level",
                                                               "Can't build cinematic frames"}));
}

TEST(CinematicFrames, PlainCameraGivesTimerFramesRelativeToThePlayer) {
    Recorder r;
    FlybyCamera c = Camera(3, 1000, 0);
    c.view = 0x9001;  // copied bit for bit
    auto frames = Build({c}, r);
    EXPECT_EQ(r.sink.messagesOnly(), std::vector<std::string>{"Building cinematic frames"});
    const Words want = {1200, -250, 1500, 900, -50, 1100, static_cast<std::int16_t>(0x9001), 0};
    EXPECT_EQ(frames, (std::vector<Words>{want, want, want}));
}

TEST(CinematicFrames, SwingsAgainstHandComputedValues) {
    struct Case {
        const char* name;
        FlybyCamera camera;
        std::vector<Words> frames;
    };
    // Speed 1000, timer 3: S = 1000 x 0.0015259 / 3 x pi / 180 = 0.0088773 rad per frame.
    // A = 0.65238, 0.66126, 0.67013: D cos A = 397.32, 394.61, 391.87; D sin A = 303.54, 307.05, 310.55.
    // Timer 2: S = 0.0133160; A = 0.65682, 0.67013: D cos A = 395.97, 391.87; D sin A = 305.30, 310.55.
    const Case cases[] = {
        {"flags 2: the camera circles the target",
         Camera(3, 1000, 2),
         {{1200, -250, 1500, 1200 + 303, -250 - 417, 1500 + 397, 7, 0},
          {1200, -250, 1500, 1200 + 307, -250 - 417, 1500 + 394, 7, 0},
          {1200, -250, 1500, 1200 + 310, -250 - 417, 1500 + 391, 7, 0}}},
        {"flags 1: the target is placed from the camera",
         Camera(2, 1000, 1),
         {{900 - 305, -50 + 417, 1100 - 395, 900, -50, 1100, 7, 0},
          {900 - 310, -50 + 417, 1100 - 391, 900, -50, 1100, 7, 0}}},
        {"speed 0, flags 3: A stays atan(0.75); D cos A = 400, D sin A = 300",
         Camera(2, 0, 3),
         {{1200, -250, 1500, 1500, -667, 1900, 7, 0}, {1200, -250, 1500, 1500, -667, 1900, 7, 0}}},
    };
    for (const auto& c : cases) {
        Recorder r;
        EXPECT_EQ(Build({c.camera}, r), c.frames) << c.name;
    }
}

TEST(CinematicFrames, NoHeightDifferenceKeepsTheCameraAtTheTargetsHeight) {
    Recorder r;
    FlybyCamera c = Camera(2, 500, 2);
    c.targetY = c.y;  // dy = 0: B = 0, R = 0
    for (const auto& w : Build({c}, r)) EXPECT_EQ(w[4], w[1]);
}

TEST(CinematicFrames, CamerasFollowEachOtherAndNegativeTimersMakeNoFrames) {
    Recorder r;
    FlybyCamera a = Camera(2, 0, 0);
    FlybyCamera none = Camera(-4, 0, 0);
    FlybyCamera b = Camera(5, 0, 0);
    b.view = 9;
    auto frames = Build({a, none, b}, r);
    ASSERT_EQ(frames.size(), 7u);
    for (std::size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(frames[k][6], k < 2 ? 7 : 9) << k;
}

// Level builders leave most timers at 0; such cameras make no frames, and nothing about them
// (not even a target out of reach) stops the others. A camera level with its target in Z
// (dz = 0) starts at the angle atan2(dx, 0): +pi/2 or -pi/2 by the sign of dx.
TEST(CinematicFrames, TimerZeroCamerasArePassedOverAndFlatZCamerasHaveAnAngle) {
    FlybyCamera idle = Camera(0, 1000, 2);
    idle.targetX = 2000000000;  // D far beyond 16 bits: would be an error if it made frames
    idle.targetZ = idle.z;
    FlybyCamera flat = Camera(1, 0, 2);
    flat.targetZ = flat.z;  // dx 300, dz 0: D 300, A = pi/2, so P = 0 and Q = 300
    FlybyCamera flatBack = flat;
    flatBack.targetX = flat.x - 300;  // dx -300: A = -pi/2, Q = -300
    Recorder r;
    // B = atan(300 / -200): D sin B = -249.6, R = -250; with dx -300, D sin B = 249.6, R = 249.
    const std::vector<Words> want = {{1200, -250, 1100, 1200 + 300, -250 - 250, 1100 + 0, 7, 0},
                                     {600, -250, 1100, 600 - 300, -250 + 249, 1100 + 0, 7, 0}};
    EXPECT_EQ(Build({idle, flat, idle, flatBack}, r), want);
    EXPECT_EQ(r.sink.messagesOnly(), std::vector<std::string>{"Building cinematic frames"});

    Recorder alone;
    EXPECT_TRUE(Build({idle}, alone).empty());
}

TEST(CinematicFrames, RangeErrors) {
    struct Case {
        const char* name;
        std::vector<FlybyCamera> cameras;
        PlayerPosition player;
        ErrorKind kind;
    };
    FlybyCamera farTarget = Camera(1, 0, 0);
    farTarget.targetX = 40000;  // D above 32767
    FlybyCamera swingOut = Camera(1, 0, 2);
    swingOut.targetZ = 32700, swingOut.z = 32300;  // camera Z word = 32700 + 400
    FlybyCamera longShot = Camera(20000, 0, 0);
    const Case cases[] = {
        {"player far away", {Camera(1, 0, 0)}, {-40000, 0, 0}, ErrorKind::Overflow},
        {"distance above 32767", {farTarget}, {0, 0, 0}, ErrorKind::Overflow},
        {"swung camera word", {swingOut}, {0, 0, 0}, ErrorKind::Overflow},
        {"more than 32767 frames", {longShot, longShot}, kPlayer, ErrorKind::Overflow},
    };
    for (const auto& c : cases) {
        Recorder r;
        try {
            BuildCinematicFrames(c.cameras, c.player, r.log);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
            EXPECT_EQ(e.place().section, "flyby cameras") << c.name;
        }
    }
    Recorder r;
    EXPECT_EQ(BuildCinematicFrames(std::vector<FlybyCamera>{Camera(32767, 0, 0)}, kPlayer, r.log).size(), 32767u);
}

TEST(CinematicFrames, WrittenAsCountAndSixteenBytesPerFrame) {
    CinematicFrame f;
    f.words = {1, -2, 3, 4, 5, 6, 7, 0};
    const CinematicFrame frames[] = {f, f};
    ByteWriter w;
    WriteCinematicFrames(w, frames);
    ASSERT_EQ(w.pos(), 2u + 32u);
    ByteReader in(w.data(), "new level");
    EXPECT_EQ(in.u16(), 2);
    for (int k = 0; k < 2; ++k) {
        for (std::int16_t v : f.words) EXPECT_EQ(in.i16(), v);
    }
}
