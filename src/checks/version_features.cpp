#include "checks/version_features.h"

namespace vosk {

namespace {

struct Features {
    std::uint16_t lastFunction;  // functions 1 to this
    std::uint16_t lastTriggerType;
    std::uint16_t lastAction;
};

Features Of(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return {5, 8, 10};
        case LevelVersion::Tr2: return {6, 9, 11};
        // 20 and 21 exist in TR3 as mine-cart turns, not as TR4's trigger triggerer and beetle.
        case LevelVersion::Tr3: return {19, 12, 11};
        case LevelVersion::Tr4:
        case LevelVersion::Tr5: return {21, 16, 13};
    }
    return {0, 0, 0};
}

}  // namespace

bool KnowsFloorFunction(LevelVersion v, std::uint16_t function) {
    return function >= 1 && function <= Of(v).lastFunction;
}

bool KnowsTriggerType(LevelVersion v, std::uint16_t type) { return type <= Of(v).lastTriggerType; }

bool KnowsTriggerAction(LevelVersion v, std::uint16_t action) { return action <= Of(v).lastAction; }

}  // namespace vosk
