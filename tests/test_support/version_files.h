#pragma once
// One level file name for each version, by which the readers recognise it (the extension
// tells TR1 from Unfinished Business; TR2 and TR3 share ".tr2", the first word tells them apart).

#include "formats/level_version.h"

namespace vosk::test {

struct VersionFile {
    LevelVersion version;
    const char* path;
};

inline constexpr VersionFile kVersionFiles[] = {{LevelVersion::Tr1, "a.phd"}, {LevelVersion::Tub, "a.tub"},
                                                {LevelVersion::Tr2, "a.tr2"}, {LevelVersion::Tr3, "a.tr2"},
                                                {LevelVersion::Tr4, "a.tr4"}, {LevelVersion::Tr5, "a.trc"}};

}  // namespace vosk::test
