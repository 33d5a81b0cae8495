#include "formats/floor_vocabulary.h"

namespace vosk {

namespace {

struct Vocabulary {
    std::uint16_t lastFunction;  // functions 1 to this
    std::uint16_t lastTriggerType;
    std::uint16_t lastAction;
};

Vocabulary Of(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return {fd::kKill, fd::kTypeDummy, 10};
        case LevelVersion::Tr2: return {fd::kClimb, fd::kTypeAntitrigger, fd::kActionBodyBag};
        // 20 and 21 exist in TR3 as mine-cart turns, not as TR4's trigger triggerer and beetle.
        case LevelVersion::Tr3: return {fd::kMonkey, fd::kTypeAntitrigger, fd::kActionBodyBag};
        case LevelVersion::Tr4:
        case LevelVersion::Tr5: return {fd::kBeetle, fd::kLastTypeTr4, fd::kActionCutscene};
    }
    return {0, 0, 0};
}

}  // namespace

bool KnowsFloorFunction(LevelVersion v, std::uint16_t function) {
    return function >= 1 && function <= Of(v).lastFunction;
}

bool KnowsTriggerType(LevelVersion v, std::uint16_t type) { return type <= Of(v).lastTriggerType; }

bool KnowsTriggerAction(LevelVersion v, std::uint16_t action) { return action <= Of(v).lastAction; }

std::uint32_t FunctionOperandWords(std::uint16_t function) {
    switch (function) {
        case fd::kPortal:
        case fd::kFloorSlant:
        case fd::kCeilingSlant: return 1;
        default: return function >= fd::kFirstTriangle && function <= fd::kLastTriangle ? 1 : 0;
    }
}

std::uint32_t ActionWords(std::uint16_t action) {
    return action == fd::kActionCamera || action == fd::kActionFlyby ? 2 : 1;
}

TriggerTypeMapping TriggerTypeIn(LevelVersion v, std::uint16_t type) {
    if (KnowsTriggerType(v, type)) return {true, type};
    const bool tr1 = v == LevelVersion::Tr1 || v == LevelVersion::Tub;
    switch (type) {
        case fd::kTypeAntitrigger: return {tr1, fd::kTypeAntipad};
        case fd::kTypeHeavySwitch: return {true, fd::kTypeHeavy};
        case fd::kTypeHeavyAntitrigger: return {false, 0};
        case fd::kTypeMonkey: return {v == LevelVersion::Tr3, fd::kTypeTrigger};
        default: return {type <= fd::kLastTypeTr4, fd::kTypeTrigger};
    }
}

}  // namespace vosk
