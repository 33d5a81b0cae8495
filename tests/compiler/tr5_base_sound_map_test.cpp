// A TR5 base's sound map goes to the new level whole, the game's 450 entries or as many as the
// base holds, also when the section walk could not read the base (its rooms are then walked
// label by label and the conversion goes on).

#include <gtest/gtest.h>

#include <string>

#include "convert_fixture.h"
#include "formats/level_map.h"
#include "formats/tr5_room_fields.h"
#include "support/byte_writer.h"

using namespace vosk;
using namespace vosk::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Base {
    Bytes bytes;
    gen::SectionMap places;

    Bytes at(std::string_view name) const {
        for (const gen::SectionPlace& p : places) {
            if (p.name == name)
                return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(p.offset),
                             bytes.begin() + static_cast<std::ptrdiff_t>(p.offset + p.size));
        }
        ADD_FAILURE() << "no " << name;
        return {};
    }
};

Base Tr5Base(int soundMapEntries) {
    Base b;
    b.bytes = gen::Serialize(
        gen::Generate({.version = LevelVersion::Tr5, .seed = 8, .soundMapEntries = soundMapEntries}), &b.places);
    return b;
}

}  // namespace

TEST(ConvertLevelTr5SoundMap, TheBasesWholeMapGoesToTheNewLevel) {
    struct Case {
        const char* what;
        int entries;       // asked of the generator; 0 the game's 450
        bool walkFails;    // a room header field the walk checks and the conversion does not need
        std::size_t expected;
    };
    const Case cases[] = {
        {"the game's map", 0, false, 450},
        {"a 600-entry map", 600, false, 600},
        {"the game's map, a base the walk cannot read", 0, true, 450},
        {"a 600-entry map, a base the walk cannot read", 600, true, 600},
    };
    const Bytes source = gen::GenerateLevel({.version = LevelVersion::Tr4, .seed = 9});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Base base = Tr5Base(c.entries);
        if (c.walkFails) {
            const LevelMap walked = WalkLevel(base.bytes, "base.trc");
            StoreU32(base.bytes.data() + walked.rooms.at(0).offset + tr5room::kNumLights2, 0x7777);
            EXPECT_THROW(WalkLevel(base.bytes, "base.trc"), LevelError);
        }
        ScratchFolder dir("tr5_sound_map");
        WriteBytes(dir / "source.tr4", source);
        WriteBytes(dir / "base.trc", base.bytes);
        ConversionRun run;
        Convert(run, dir / "source.tr4", dir / "base.trc", dir / "new.trc", {});
        ASSERT_EQ(run.result.outcome, ConvertOutcome::Done) << run.result.message;

        // Read back as a reader of TR5 levels reads it: the map, then the details after it.
        const Bytes written = ReadBytes(dir / "new.trc");
        const LevelMap map = WalkLevel(written, "new.trc");
        const SectionInfo& soundMap = map.at(section::kSoundMap);
        EXPECT_EQ(soundMap.count, c.expected);
        EXPECT_EQ(Bytes(written.begin() + static_cast<std::ptrdiff_t>(soundMap.offset),
                        written.begin() + static_cast<std::ptrdiff_t>(soundMap.end())),
                  base.at(section::kSoundMap));
        const SectionInfo& details = map.at(section::kSoundDetails);
        EXPECT_EQ(details.offset, soundMap.end());
        EXPECT_EQ(Bytes(written.begin() + static_cast<std::ptrdiff_t>(details.offset),
                        written.begin() + static_cast<std::ptrdiff_t>(details.end())),
                  base.at(section::kSoundDetails));
    }
}
