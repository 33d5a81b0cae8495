#pragma once
// Rules shared by the room converters, each computed wide and range-checked where the level
// format holds a 16-bit result, and the face texture list every converter fills.

#include <cstdint>
#include <vector>

#include "formats/room_records.h"
#include "support/errors.h"

namespace vosk {

// The texture numbers (bit 15 cleared) of every room face, rectangles then triangles, room by
// room, as the converters list them for the room texture table.
using FaceTextureList = std::vector<std::int32_t>;

// Appends the room's face texture numbers to `faces`. Without them the texture table would hold
// no room texture and every face would take the same object texture.
void AppendFaceTextures(const Tr4Room& room, FaceTextureList& faces);

// Where source room `index` is named in errors.
ErrorPlace SourceRoomPlace(int index);

// The ambient intensity of the older versions from the high word of a TR4 room colour:
// 8191 - 32 x high, every step 16-bit signed.
std::int16_t AmbientFromColourHigh(std::int16_t high, const ErrorPlace& place);

// The room's mesh data in 16-bit words, from the vertex count to the end of the sprites
// (the four counts make the 8 bytes): (vertexBytes x vertices + 10 x rectangles +
// 8 x triangles + 4 x sprites + 8) / 2, the sum 16-bit signed.
std::uint32_t NumDataWords(const Tr4Room& room, int vertexBytes, const ErrorPlace& place);

// Nearest integer, halves to even, of a fade distance Out - In taken in single precision.
std::int32_t FadeFromRange(float in, float out, const ErrorPlace& place);

}  // namespace vosk
