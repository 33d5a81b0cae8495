#include "checks/engine_limits.h"

#include <array>

namespace vosk {

namespace {

// A sector's floor data index is a 16-bit word in every version, so no floor data word past
// 65535 can be reached (tr_room_sector.FDindex, TRosettaStone).
constexpr EngineLimit kFloorDataIndex{LimitKind::FloorDataWords, 65536, "TRosettaStone: tr_room_sector.FDindex is 16-bit"};

// TR1 and Unfinished Business (one engine).
constexpr std::array kTr1{
    // TR1Main / TR1X src/const.h: NUMBER_ITEMS 256, MAX_ROOMS 1024.
    EngineLimit{LimitKind::Items, 256, "TR1X (LostArtefacts/TRX) src/const.h NUMBER_ITEMS"},
    EngineLimit{LimitKind::Rooms, 1024, "TR1X (LostArtefacts/TRX) src/const.h MAX_ROOMS"},
    // TRX pull request 2405 "Raise TR2 texture limits": object textures 2048 and sprite
    // textures 512 in the original TR1 and TR2.
    EngineLimit{LimitKind::ObjectTextures, 2048, "TRX pull request 2405 (original TR1 and TR2 limit)"},
    EngineLimit{LimitKind::SpriteTextures, 512, "TRX pull request 2405 (original TR1 and TR2 limit)"},
    kFloorDataIndex,
};

constexpr std::array kTr2{
    EngineLimit{LimitKind::Items, 256, "TRX issue 1794: the original TR2 item limit is 256"},
    EngineLimit{LimitKind::ObjectTextures, 2048, "TRX issue 1795 and pull request 2405"},
    EngineLimit{LimitKind::SpriteTextures, 512, "TRX issue 2338 and pull request 2405"},
    EngineLimit{LimitKind::TexturePages, 32, "TRX pull request 2405: texture pages 32 in the original TR2"},
    // The vertex buffer every room's vertices are transformed into: PHD_VBUF g_PhdVBuf[1500]
    // (TR2X src/tr2/global/vars.c).
    EngineLimit{LimitKind::RoomVertices, 1500, "TR2X src/tr2/global/vars.c g_PhdVBuf[1500]"},
    kFloorDataIndex,
};

// Trxyebeep/tomb3 tomb3/global/types.h: MAX_TPAGES 32 (128 only in its own TROYESTUFF build),
// the size of the page tables Textures[] and TPages[] (specific/texture.h) HWR_LoadTexturePages
// fills.
constexpr std::array kTr3{
    EngineLimit{LimitKind::TexturePages, 32, "tomb3 tomb3/global/types.h MAX_TPAGES"},
    kFloorDataIndex,
};

// No engine limit of the original TR4 and TR5 was found in public sources; only the format's.
constexpr std::array kFormatOnly{kFloorDataIndex};

}  // namespace

const char* LimitNoun(LimitKind k) {
    switch (k) {
        case LimitKind::Items: return "items";
        case LimitKind::Rooms: return "rooms";
        case LimitKind::ObjectTextures: return "object textures";
        case LimitKind::SpriteTextures: return "sprite textures";
        case LimitKind::TexturePages: return "texture pages";
        case LimitKind::Boxes: return "boxes";
        case LimitKind::Overlaps: return "overlaps";
        case LimitKind::Cameras: return "cameras";
        case LimitKind::SoundSources: return "sound sources";
        case LimitKind::FloorDataWords: return "floor data words";
        case LimitKind::RoomVertices: return "vertices";
        case LimitKind::RoomFaces: return "faces";
        case LimitKind::RoomLights: return "lights";
        case LimitKind::RoomStaticMeshes: return "static meshes";
    }
    return "";
}

std::span<const EngineLimit> EngineLimits(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return kTr1;
        case LevelVersion::Tr2: return kTr2;
        case LevelVersion::Tr3: return kTr3;
        case LevelVersion::Tr4:
        case LevelVersion::Tr5: return kFormatOnly;
    }
    return {};
}

std::uint32_t ObjectTableSize(LevelVersion v) {
    switch (v) {
        // TRX src/libtrx/include/libtrx/game/objects/ids_tr1.def: O_LARA 0 to O_ALPHABET 190.
        // Its M_LoadItems (src/tr1/game/level.c) stops the game on "Bad Object number" at or past it.
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return 191;
        // TRX ids_tr2.def: 0 to O_EARTHQUAKE 264; TR2Main global/types.h ID_NUMBER_OBJECTS. Both
        // LoadItems (TR2Main specific/file.cpp, TRX src/tr2/game/level.c) refuse an item past it.
        case LevelVersion::Tr2: return 265;
        // Trxyebeep/tomb3 tomb3/game/objects.h NUMBER_OBJECTS. Its LoadItems (specific/file.cpp)
        // refuses an object number past it; 376 itself passes its test and reads past the table.
        case LevelVersion::Tr3: return 376;
        // Trxyebeep/TOMB4 TOMB4/game/objects.h NUMBER_OBJECTS.
        case LevelVersion::Tr4: return 465;
        // Trxyebeep/TOMB5 TOMB5/game/objects.h NUMBER_OBJECTS. Its LoadItems (specific/file.cpp)
        // checks nothing, and InitialiseItem (game/items.cpp) then reads objects[] past its end.
        case LevelVersion::Tr5: return 460;
    }
    return 0;
}

const char* GameName(LevelVersion v) {
    switch (v) {
        case LevelVersion::Tr1: return "TR1";
        case LevelVersion::Tub: return "Unfinished Business";
        case LevelVersion::Tr2: return "TR2";
        case LevelVersion::Tr3: return "TR3";
        case LevelVersion::Tr4: return "TR4";
        case LevelVersion::Tr5: return "TR5";
    }
    return "";
}

}  // namespace vosk
