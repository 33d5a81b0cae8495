// The decorative objects a conversion keeps as scenery are named in its log as the project's
// TR4 object name list names them, and are exactly the ANIMATING slots.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "plan/animating_objects.h"

namespace {

std::map<int, std::string> Tr4Names() {
    std::ifstream in(VOSK_SOURCE_DATA_DIR "/tr4_moveables.txt");
    std::map<int, std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int slot = 0;
        std::string name;
        if (fields >> slot >> name) names[slot] = name;
    }
    return names;
}

TEST(AnimatingObjects, AreTheAnimatingSlotsNamedAsTheTr4NameList) {
    const std::map<int, std::string> names = Tr4Names();
    ASSERT_EQ(names.size(), 465u);
    for (const auto& [slot, name] : names) {
        const bool animating = name.rfind("ANIMATING", 0) == 0;
        EXPECT_EQ(vosk::IsDecorativeObject(slot), animating) << slot << " " << name;
        if (animating) {
            EXPECT_EQ(vosk::DecorativeObjectName(slot), name);
        }
    }
    EXPECT_FALSE(vosk::IsDecorativeObject(-1));
    EXPECT_FALSE(vosk::IsDecorativeObject(465));
}

}  // namespace
