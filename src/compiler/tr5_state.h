#pragma once
// What a TR5 conversion keeps between its phases: the converted rooms, where each room's faces
// were written, where the level data size words stand, and where the base's samples begin.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "compiler/texture_remap.h"
#include "rooms/tr5_rooms.h"

namespace vosk {

struct Tr5State {
    std::vector<Tr5Room> rooms;          // built by "Converting rooms", written by "Saving converted rooms"
    std::vector<Tr5RoomFaces> faces;     // per room: its first rectangle in the new level and its face counts
    std::size_t levelDataSizePos = 0;    // the first of the two level data size words in the new level
    std::uint64_t baseDataEnd = 0;       // the base's level data end: its sample block begins here
};

}  // namespace vosk
