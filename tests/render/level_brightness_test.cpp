// A generated TR4 level converted to TR1 and TR2: the three pictures of the same rooms are
// about as bright, so light and pages survive the conversion as the games show them.

#include <gtest/gtest.h>

#include "../compiler/convert_fixture.h"
#include "formats/level_map.h"
#include "render/level_scene.h"
#include "render/render.h"
#include "scene_helpers.h"

using namespace vosk;
using namespace vosk::test;

namespace {

const render::Camera kAbove{.yawDegrees = 30, .pitchDegrees = 55, .zoom = 1, .framing = render::Camera::Framing::Box};

Brightness PictureBrightness(const fs::path& path) {
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    LevelMap map = WalkLevel(bytes, path.string());
    render::Image image = render::Render(render::BuildLevelScene(map, bytes), kAbove, 400, 300, kBackground);
    return MeasureBrightness(image.rgba, kBackground);
}

}  // namespace

TEST(LevelBrightness, ConvertedLevelsLookAsBrightAsTheirSource) {
    ScratchFolder dir("render_brightness");
    const fs::path source = dir / "source.tr4";
    WriteBytes(source, gen::GenerateLevel({.version = LevelVersion::Tr4, .seed = 21, .rooms = 6}));
    const Brightness original = PictureBrightness(source);
    ASSERT_GT(original.drawn, 1000u);

    struct Case {
        LevelVersion version;
        const char* base;
        const char* out;
    };
    for (const Case& c : {Case{LevelVersion::Tr1, "base.phd", "new.phd"}, Case{LevelVersion::Tr2, "base.tr2", "new.tr2"}}) {
        SCOPED_TRACE(c.out);
        WriteBytes(dir / c.base, gen::GenerateLevel({.version = c.version, .seed = 3}));
        ConversionRun run;
        Convert(run, source, dir / c.base, dir / c.out, {});
        ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;
        const Brightness converted = PictureBrightness(dir / c.out);
        // The same rooms from the same place: the same faces drawn, about equally bright.
        EXPECT_NEAR(double(converted.drawn), double(original.drawn), original.drawn * 0.02);
        EXPECT_NEAR(converted.mean, original.mean, original.mean * 0.15)
            << "source " << original.mean << ", converted " << converted.mean;
    }
}
