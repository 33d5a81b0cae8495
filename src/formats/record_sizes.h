#pragma once
// File sizes of the records of every section, per version. Readers, writers, the generator
// and the section walker all take their sizes from here.

#include <cstdint>

#include "formats/level_version.h"

namespace vosk::sizes {

inline constexpr std::uint32_t kPage8 = 65536;
inline constexpr std::uint32_t kPage16 = 131072;
inline constexpr std::uint32_t kPage32 = 262144;
inline constexpr std::uint32_t kPalette = 768;
inline constexpr std::uint32_t kPalette16 = 1024;
inline constexpr std::uint32_t kColourMap = 8192;
inline constexpr std::uint32_t kTr5HeaderFlags = 32;   // Lara type, weather, 28 filler bytes
inline constexpr std::uint32_t kTr5Header = 40;        // the flags and the two level data size words

inline constexpr bool IsTr1Family(LevelVersion v) { return v == LevelVersion::Tr1 || v == LevelVersion::Tub; }
inline constexpr bool IsTr4Family(LevelVersion v) { return v == LevelVersion::Tr4 || v == LevelVersion::Tr5; }

// Object block.
inline constexpr std::uint32_t Animation(LevelVersion v) { return IsTr4Family(v) ? 40 : 32; }
inline constexpr std::uint32_t kStateChange = 6;
inline constexpr std::uint32_t kAnimDispatch = 8;
inline constexpr std::uint32_t kMeshPointer = 4;
inline constexpr std::uint32_t Moveable(LevelVersion v) { return v == LevelVersion::Tr5 ? 20 : 18; }
inline constexpr std::uint32_t kStaticMesh = 32;

// After the object block.
inline constexpr std::uint32_t ObjectTexture(LevelVersion v) {
    return v == LevelVersion::Tr5 ? 40 : v == LevelVersion::Tr4 ? 38 : 20;
}
inline constexpr std::uint32_t kSpriteTexture = 16;
inline constexpr std::uint32_t kSpriteSequence = 8;
inline constexpr std::uint32_t kCamera = 16;
inline constexpr std::uint32_t kFlybyCamera = 40;
inline constexpr std::uint32_t kSoundSource = 16;
inline constexpr std::uint32_t Box(LevelVersion v) { return IsTr1Family(v) ? 20 : 8; }
inline constexpr std::uint32_t kOverlap = 2;
inline constexpr std::uint32_t Zone(LevelVersion v) { return IsTr1Family(v) ? 12 : 20; }
// TR1 and Unfinished Business items have one intensity word only.
inline constexpr std::uint32_t Item(LevelVersion v) { return IsTr1Family(v) ? 22 : 24; }
inline constexpr std::uint32_t kAiObject = 24;
inline constexpr std::uint32_t kCinematicFrame = 16;
inline constexpr std::uint32_t SoundMap(LevelVersion v) {
    return IsTr1Family(v) ? 512 : v == LevelVersion::Tr5 ? 900 : 740;
}
inline constexpr std::uint32_t kSoundDetail = 8;
inline constexpr std::uint32_t kSampleIndex = 4;
inline constexpr std::uint32_t MarkerLength(LevelVersion v) { return v == LevelVersion::Tr5 ? 4 : 3; }

// Room elements. TR4 layout unless named otherwise.
inline constexpr std::uint32_t RoomVertex(LevelVersion v) { return IsTr1Family(v) ? 8 : 12; }
inline constexpr std::uint32_t kRoomRectangle = 10;
inline constexpr std::uint32_t kRoomTriangle = 8;
inline constexpr std::uint32_t kRoomSprite = 4;
inline constexpr std::uint32_t kRoomPortal = 32;
inline constexpr std::uint32_t kRoomSector = 8;
inline constexpr std::uint32_t RoomLight(LevelVersion v) {
    return IsTr1Family(v) ? 18 : v == LevelVersion::Tr4 ? 46 : 24;  // TR5 lights: kTr5Light
}
inline constexpr std::uint32_t RoomStatic(LevelVersion v) { return IsTr1Family(v) ? 18 : 20; }

// TR5 room parts.
inline constexpr std::uint32_t kTr5RoomHeader = 216;  // from the label to the data start
inline constexpr std::uint32_t kTr5Light = 88;
inline constexpr std::uint32_t kTr5FogBulb = 36;
inline constexpr std::uint32_t kTr5Layer = 56;
inline constexpr std::uint32_t kTr5Rectangle = 12;
inline constexpr std::uint32_t kTr5Triangle = 10;
inline constexpr std::uint32_t kTr5Vertex = 28;

}  // namespace vosk::sizes
