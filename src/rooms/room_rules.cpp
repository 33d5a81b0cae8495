#include "rooms/room_rules.h"

#include <string>

#include "support/numeric.h"

namespace vosk {

void AppendFaceTextures(const Tr4Room& room, FaceTextureList& faces) {
    for (const auto& r : room.Rectangles) faces.push_back(r.Texture & ~kDoubleSidedBit);
    for (const auto& t : room.Triangles) faces.push_back(t.Texture & ~kDoubleSidedBit);
}

ErrorPlace SourceRoomPlace(int index) { return {"source level", "rooms (room " + std::to_string(index) + ")"}; }

std::int16_t AmbientFromColourHigh(std::int16_t high, const ErrorPlace& place) {
    std::int16_t product = CheckedI16(32 * static_cast<std::int64_t>(high), "ambient product 32 x colour high word",
                                      place);
    return CheckedI16(8191 - static_cast<std::int64_t>(product), "ambient intensity 8191 - 32 x colour high word",
                      place);
}

std::uint32_t NumDataWords(const Tr4Room& room, int vertexBytes, const ErrorPlace& place) {
    std::int64_t bytes = static_cast<std::int64_t>(vertexBytes) * static_cast<std::int64_t>(room.Vertices.size()) +
                         10 * static_cast<std::int64_t>(room.Rectangles.size()) +
                         8 * static_cast<std::int64_t>(room.Triangles.size()) +
                         4 * static_cast<std::int64_t>(room.Sprites.size()) + 8;
    return static_cast<std::uint32_t>(CheckedI16(bytes, "room mesh data size (NumDataWords x 2)", place) / 2);
}

std::int32_t FadeFromRange(float in, float out, const ErrorPlace& place) {
    float range = out - in;  // single precision, as the light record holds it
    return RoundHalfEvenI32(range, "light fade (Out - In)", place);
}

}  // namespace vosk
