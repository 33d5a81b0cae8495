#pragma once
// TR3 rooms: the in-place conversion of the source rooms (`Tr4ToTr3`) and the TR3 room block
// layout they are saved in. TR3 and TR4 rooms share vertices, faces, sprites, portals, sectors
// and static meshes; lights, ambient words and invalid static slots differ.

#include <cstdint>
#include <vector>

#include "rooms/room_rules.h"
#include "formats/room_records.h"
#include "support/byte_writer.h"
#include "support/errors.h"
#include "support/log.h"

namespace vosk {

// Static object slots above this number do not exist in TR3.
inline constexpr std::int16_t kMaxTr3StaticSlot = 49;

Tr3Light ConvertToTr3Light(const Tr4Light& light, const ErrorPlace& place);

// Rewrites the rooms in place ("Converting rooms in TR3 format") and appends every face's
// texture number to `faces`. An invalid static slot is reported and set to 0; with
// `eraseStatics` every room keeps its list but writes a static count of 0.
void Tr4ToTr3(std::vector<Tr4Room>& rooms, bool eraseStatics, Reporter& report, FaceTextureList& faces);

// Writes one converted room in the TR3 layout, recomputing and storing NumDataWords. Returns
// the position of the room's rectangle count, where the texture remap later seeks.
std::size_t WriteTr3Room(ByteWriter& out, Tr4Room& room, int index);

}  // namespace vosk
