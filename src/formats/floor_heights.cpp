#include "formats/floor_heights.h"

#include <cstdlib>

#include "formats/floor_vocabulary.h"

namespace vosk {

namespace {

// One triangle of a split sector: its height step and its two tilts, in clicks.
struct Triangle {
    int step = 0;
    int alongZ = 0;  // GetHeight's xoff, GetCeiling's h1
    int alongX = 0;  // GetHeight's yoff, GetCeiling's h2
};

int Step(std::uint16_t function, int shift) {
    const int bits = (function >> shift) & 0x1F;
    return bits & 0x10 ? bits - 32 : bits;
}

int Nibble(std::uint16_t corners, int i) { return (corners >> (4 * i)) & 0xF; }

// TOMB4 GetHeight, SPLIT1 / SPLIT2 / NOCOLF*.
Triangle FloorTriangle(std::uint16_t function, std::uint16_t corners, int dx, int dz) {
    const int t0 = Nibble(corners, 0), t1 = Nibble(corners, 1), t2 = Nibble(corners, 2), t3 = Nibble(corners, 3);
    const std::uint16_t f = fd::FunctionOf(function);
    if (f == fd::kFloorSplit1 || f == fd::kFloorOpen1T || f == fd::kFloorOpen1B) {
        if (dx > 1024 - dz) return {Step(function, 5), t3 - t0, t3 - t2};
        return {Step(function, 10), t2 - t1, t0 - t1};
    }
    if (dx > dz) return {Step(function, 5), t3 - t0, t0 - t1};
    return {Step(function, 10), t2 - t1, t3 - t2};
}

// TOMB4 GetCeiling, SPLIT3 / SPLIT4 / NOCOLC*: the corners count upwards.
Triangle CeilingTriangle(std::uint16_t function, std::uint16_t corners, int dx, int dz) {
    const int t0 = -Nibble(corners, 0), t1 = -Nibble(corners, 1), t2 = -Nibble(corners, 2),
              t3 = -Nibble(corners, 3);
    const std::uint16_t f = fd::FunctionOf(function);
    if (f == fd::kCeilingSplit1 || f == fd::kCeilingOpen1T || f == fd::kCeilingOpen1B) {
        if (dx <= 1024 - dz) return {Step(function, 10), t2 - t1, t3 - t2};
        return {Step(function, 5), t3 - t0, t0 - t1};
    }
    if (dx <= dz) return {Step(function, 10), t2 - t1, t0 - t1};
    return {Step(function, 5), t3 - t0, t3 - t2};
}

// The games' integer arithmetic, shifts of negative products included.
int FloorTilt(int alongZ, int alongX, int dx, int dz) {
    int h = 0;
    h += alongZ >= 0 ? (alongZ * (1023 - dz)) >> 2 : -((alongZ * dz) >> 2);
    h += alongX >= 0 ? (alongX * (1023 - dx)) >> 2 : -((alongX * dx) >> 2);
    return h;
}

int CeilingTilt(int alongZ, int alongX, int dx, int dz) {
    int h = 0;
    h += alongZ < 0 ? (dz * alongZ) >> 2 : -(((1023 - dz) * alongZ) >> 2);
    h += alongX < 0 ? ((1023 - dx) * alongX) >> 2 : -((dx * alongX) >> 2);
    return h;
}

int HighByte(std::uint16_t w) { return static_cast<std::int8_t>(w >> 8); }
int LowByte(std::uint16_t w) { return static_cast<std::int8_t>(w & 0xFF); }

// A point inside the open triangle of functions 11-18 (see OnOpenTriangle).
void OpenPoint(std::uint16_t function, int& dx, int& dz) {
    switch ((fd::FunctionOf(function) - fd::kFloorOpen1T) % 4) {
        case 0: dx = 100, dz = 100; break;  // 1T: x <= 1024 - z
        case 1: dx = 900, dz = 900; break;  // 1B: x > 1024 - z
        case 2: dx = 100, dz = 900; break;  // 2T: x <= z
        default: dx = 900, dz = 100; break; // 2B: x > z
    }
}

}  // namespace

int SlopeFloorOffset(std::uint16_t slope, int dx, int dz) { return FloorTilt(HighByte(slope), LowByte(slope), dx, dz); }

int SlopeCeilingOffset(std::uint16_t slope, int dx, int dz) {
    return CeilingTilt(HighByte(slope), LowByte(slope), dx, dz);
}

int TriangleFloorOffset(std::uint16_t function, std::uint16_t corners, int dx, int dz) {
    const Triangle t = FloorTriangle(function, corners, dx, dz);
    return t.step * 256 + FloorTilt(t.alongZ, t.alongX, dx, dz);
}

int TriangleCeilingOffset(std::uint16_t function, std::uint16_t corners, int dx, int dz) {
    const Triangle t = CeilingTriangle(function, corners, dx, dz);
    return t.step * 256 + CeilingTilt(t.alongZ, t.alongX, dx, dz);
}

bool OnOpenTriangle(std::uint16_t function, int dx, int dz) {
    switch ((fd::FunctionOf(function) - fd::kFloorOpen1T) % 4) {
        case 0: return dx <= 1024 - dz;
        case 1: return dx > 1024 - dz;
        case 2: return dx <= dz;
        default: return dx > dz;
    }
}

int OpenFloorDepthClicks(std::uint16_t function, std::uint16_t corners) {
    int dx = 0, dz = 0;
    OpenPoint(function, dx, dz);
    const Triangle t = FloorTriangle(function, corners, dx, dz);
    return t.step + std::abs(t.alongZ) + std::abs(t.alongX);
}

int OpenCeilingTopClicks(std::uint16_t function, std::uint16_t corners) {
    int dx = 0, dz = 0;
    OpenPoint(function, dx, dz);
    const Triangle t = CeilingTriangle(function, corners, dx, dz);
    return t.step - std::abs(t.alongZ) - std::abs(t.alongX);
}

}  // namespace vosk
