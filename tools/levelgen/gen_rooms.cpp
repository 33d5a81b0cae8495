// Rooms: a floor and a ceiling grid of faces, sprites, portals to the neighbouring rooms,
// sectors with walls around, lights of every type, static meshes and alternate rooms.

#include <algorithm>
#include <array>
#include <vector>

#include "formats/record_sizes.h"
#include "tools/levelgen/gen_parts.h"

namespace vosk::gen::detail {

namespace {

constexpr std::uint16_t kNoBoxTr4 = 0x7FF6;  // TR4/TR5 box index word of a sector without a box
constexpr std::uint16_t kNoBoxOld = 0xFFFF;  // the same in TR1 to TR3

// A room face's texture. TR4 and TR5 rooms take textures on room pages only, as the level
// editor builds them (object and bump pages hold the objects' textures); TR1 to TR3 have one
// run of pages.
std::uint16_t FaceTexture(const Level& level, Rng& rng) {
    std::vector<std::uint16_t> usable;
    for (std::size_t i = 0; i < level.objectTextures.size(); ++i) {
        const bool roomPage = (level.objectTextures[i].tile & 0x7FFF) < level.roomPages;
        if (!sizes::IsTr4Family(level.version) || roomPage) usable.push_back(static_cast<std::uint16_t>(i));
    }
    const int n = static_cast<int>(usable.size());
    const auto number = static_cast<std::uint16_t>(n > 0 ? usable[static_cast<std::size_t>(rng.irange(0, n - 1))] : 0);
    return static_cast<std::uint16_t>(number | (rng.chance(25) ? 0x8000 : 0));  // some double-sided
}

std::int16_t VertexLighting(LevelVersion v, Rng& rng) {
    if (sizes::IsTr4Family(v))  // a 5-5-5 colour
        return static_cast<std::int16_t>((rng.irange(8, 31) << 10) | (rng.irange(8, 31) << 5) | rng.irange(8, 31));
    return static_cast<std::int16_t>(rng.irange(0, 8191));  // a shade
}

// A half on some values, as level editors write them (e.g. 1536.5).
float Distance(Rng& rng, int lo, int hi) {
    return static_cast<float>(rng.irange(lo, hi) * 256) + (rng.chance(40) ? 0.5f : 0.0f);
}

RoomLight MakeLight(const Room& room, std::uint8_t type, Rng& rng) {
    RoomLight l;
    l.type = type;
    l.x = room.x + rng.irange(1, room.numXSectors - 1) * 1024;
    l.y = rng.irange(room.yTop, room.yBottom);
    l.z = room.z + rng.irange(1, room.numZSectors - 1) * 1024;
    l.red = static_cast<std::uint8_t>(rng.irange(0, 255));
    l.green = static_cast<std::uint8_t>(rng.irange(0, 255));
    l.blue = static_cast<std::uint8_t>(rng.irange(0, 255));
    l.intensity = static_cast<std::int16_t>(rng.irange(0, 8191));
    l.in = Distance(rng, 1, 4);
    l.out = l.in + Distance(rng, 2, 8);
    switch (static_cast<LightType>(type)) {
        case LightType::Sun:
            l.dirX = 0.5f;
            l.dirY = -0.70710677f;
            l.dirZ = 0.5f;
            break;
        case LightType::Spot:
            l.in = static_cast<float>(rng.irange(10, 40)) + 0.5f;  // cone angles in degrees
            l.out = l.in + static_cast<float>(rng.irange(5, 30));
            l.length = Distance(rng, 8, 16);
            l.cutOff = Distance(rng, 2, 6);
            l.dirX = 0.0f;
            l.dirY = -1.0f;
            l.dirZ = 0.0f;
            break;
        case LightType::FogBulb:
            l.intensity = static_cast<std::int16_t>(rng.irange(1000, 8191));
            break;
        default: break;
    }
    return l;
}

// The games draw a face from the side where its corners run clockwise: a floor lists them
// clockwise as seen from above, a ceiling as seen from below, so both show from inside.
enum class Facing { Up, Down };

void AddGrid(Room& room, const Level& level, std::int16_t y, Facing facing, Rng& rng) {
    const auto first = static_cast<std::uint16_t>(room.vertices.size());
    const int nx = room.numXSectors - 1, nz = room.numZSectors - 1;  // interior corner points
    for (int gx = 1; gx <= nx; ++gx)
        for (int gz = 1; gz <= nz; ++gz) {
            RoomVertex vx;
            vx.x = static_cast<std::int16_t>(gx * 1024);
            vx.y = y;
            vx.z = static_cast<std::int16_t>(gz * 1024);
            vx.lighting = VertexLighting(level.version, rng);
            vx.attributes = static_cast<std::uint16_t>(rng.chance(20) ? 0x0010 : 0);
            vx.colour = sizes::IsTr4Family(level.version) ? static_cast<std::uint16_t>(vx.lighting)
                                                          : static_cast<std::uint16_t>(rng.irange(0, 0x7FFF));
            room.vertices.push_back(vx);
        }
    auto at = [&](int gx, int gz) { return static_cast<std::uint16_t>(first + gx * nz + gz); };
    for (int gx = 0; gx + 1 < nx; ++gx)
        for (int gz = 0; gz + 1 < nz; ++gz) {
            // The cell's corners running +x then +z: clockwise from below.
            std::array<std::uint16_t, 4> c{at(gx, gz), at(gx + 1, gz), at(gx + 1, gz + 1), at(gx, gz + 1)};
            if (facing == Facing::Up) std::swap(c[1], c[3]);
            if (rng.chance(25)) {  // split some cells into two triangles
                room.triangles.push_back({{c[0], c[1], c[2]}, FaceTexture(level, rng)});
                room.triangles.push_back({{c[0], c[2], c[3]}, FaceTexture(level, rng)});
            } else {
                room.rectangles.push_back({{c[0], c[1], c[2], c[3]}, FaceTexture(level, rng)});
            }
        }
}

RoomPortal MakePortal(const Room& room, int toRoom, bool east) {
    RoomPortal p;
    p.adjoiningRoom = static_cast<std::uint16_t>(toRoom);
    const auto x = static_cast<std::int16_t>(east ? (room.numXSectors - 1) * 1024 : 1024);
    p.normal = {static_cast<std::int16_t>(east ? -1 : 1), 0, 0};
    const auto y0 = static_cast<std::int16_t>(room.yTop), y1 = static_cast<std::int16_t>(room.yBottom);
    constexpr auto z0 = static_cast<std::int16_t>(kDoorRow * 1024), z1 = static_cast<std::int16_t>(z0 + 1024);
    p.corners = {{{x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}}};
    return p;
}

}  // namespace

void GenerateRooms(Level& level, const GenOptions& o, Rng rng) {
    const LevelVersion v = level.version;
    const bool modern = sizes::IsTr4Family(v);
    const int count = std::max(0, o.rooms);
    const int boxes = static_cast<int>(level.boxes.size() / sizes::Box(v));
    level.rooms.assign(static_cast<std::size_t>(count), Room{});
    for (int i = 0; i < count; ++i) {
        Room& room = level.rooms[static_cast<std::size_t>(i)];
        room.numXSectors = static_cast<std::uint16_t>(rng.irange(3, 7));
        room.numZSectors = static_cast<std::uint16_t>(rng.irange(3, 7));
        // A row of rooms along x, each overlapping the one before by two columns, as the games
        // join rooms: a room's wall column lies over its neighbour's first floor column, so a
        // wall portal there leads onto floor (kDoorRow holds the doorways).
        if (i > 0) {
            const Room& before = level.rooms[static_cast<std::size_t>(i - 1)];
            room.x = before.x + (before.numXSectors - 2) * 1024;
        }
        room.z = 0;
        room.yBottom = rng.irange(0, 4) * 256;
        room.yTop = room.yBottom - rng.irange(8, 16) * 256;

        AddGrid(room, level, static_cast<std::int16_t>(room.yBottom), Facing::Up, rng);
        AddGrid(room, level, static_cast<std::int16_t>(room.yTop), Facing::Down, rng);
        if (room.triangles.empty() || rng.chance(50)) {  // at least one triangle, an odd count on some
            const auto n = static_cast<std::uint16_t>(room.vertices.size());
            room.triangles.push_back({{0, static_cast<std::uint16_t>(n / 2), static_cast<std::uint16_t>(n - 1)},
                                      FaceTexture(level, rng)});
        }
        if (v != LevelVersion::Tr5 && !level.spriteTextures.empty()) {  // TR5 rooms have no sprite list
            const int sprites = rng.irange(i == 0 ? 1 : 0, 2);
            for (int s = 0; s < sprites; ++s)
                room.sprites.push_back(
                    {static_cast<std::int16_t>(rng.irange(0, static_cast<int>(room.vertices.size()) - 1)),
                     static_cast<std::int16_t>(rng.irange(0, static_cast<int>(level.spriteTextures.size()) - 1))});
        }
        if (i > 0) room.portals.push_back(MakePortal(room, i - 1, false));
        if (i + 1 < count) room.portals.push_back(MakePortal(room, i + 1, true));

        room.sectors.resize(std::size_t{room.numXSectors} * room.numZSectors);
        for (int sx = 0; sx < room.numXSectors; ++sx)
            for (int sz = 0; sz < room.numZSectors; ++sz) {
                RoomSector& s = room.sectors[static_cast<std::size_t>(sx * room.numZSectors + sz)];
                const bool wall = sx == 0 || sz == 0 || sx + 1 == room.numXSectors || sz + 1 == room.numZSectors;
                // Inner sectors are floor but for a few solid pillars; the doorway row is all floor,
                // so that every doorway leads onto floor and every room has floor to stand on.
                const bool floor = !wall && (!rng.chance(15) || sz == kDoorRow);
                s.boxIndex = modern ? kNoBoxTr4 : kNoBoxOld;
                if (!floor) continue;
                if (boxes > 0) {
                    const int box = rng.irange(0, boxes - 1);
                    s.boxIndex = modern ? static_cast<std::uint16_t>((box << 4) | rng.irange(0, 5))
                                        : static_cast<std::uint16_t>(box);
                }
                s.floor = static_cast<std::int8_t>(room.yBottom / 256);
                s.ceiling = static_cast<std::int8_t>(room.yTop / 256);
            }

        switch (v) {
            case LevelVersion::Tr1:
            case LevelVersion::Tub: room.ambient1 = static_cast<std::uint16_t>(rng.irange(0, 8191)); break;
            case LevelVersion::Tr2:
                room.ambient1 = room.ambient2 = static_cast<std::uint16_t>(rng.irange(0, 8191));
                room.lightMode = 0;
                break;
            case LevelVersion::Tr3: room.ambient1 = static_cast<std::uint16_t>(rng.irange(0, 8191)); break;
            default:  // the room colour: any low word, a high word of 0 to 255
                room.ambient1 = static_cast<std::uint16_t>(rng.irange(0, 0xFFFF));
                room.ambient2 = static_cast<std::uint16_t>(rng.irange(0, 255));
                break;
        }

        // Room 0 carries one light of every type; room 2 none; the rest a few.
        if (i == 0) {
            std::array<std::uint8_t, 5> types{0, 1, 2, 3, 4};
            for (std::size_t k = types.size(); k > 1; --k)
                std::swap(types[k - 1], types[static_cast<std::size_t>(rng.irange(0, static_cast<int>(k) - 1))]);
            for (auto t : types) room.lights.push_back(MakeLight(room, t, rng));
            // One point light with the values whose fade rounds a half: 1536.5 - 512 = 1024.5.
            RoomLight point = MakeLight(room, 1, rng);
            point.in = 512.0f;
            point.out = 1536.5f;
            room.lights.push_back(point);
        } else if (i != 2) {
            const int n = rng.irange(1, 3);
            for (int k = 0; k < n; ++k)
                room.lights.push_back(MakeLight(room, static_cast<std::uint8_t>(rng.irange(0, 4)), rng));
        }

        if (!level.staticMeshes.empty()) {
            const int n = rng.irange(i == 0 ? 1 : 0, 3);
            for (int k = 0; k < n; ++k) {
                RoomStaticMesh m;
                m.x = room.x + rng.irange(1, room.numXSectors - 2) * 1024 + 512;
                m.y = room.yBottom;
                m.z = room.z + rng.irange(1, room.numZSectors - 2) * 1024 + 512;
                m.rotation = static_cast<std::uint16_t>(rng.irange(0, 3) * 0x4000);
                m.shade1 = static_cast<std::uint16_t>(rng.irange(0, 0x7FFF));
                m.shade2 = static_cast<std::uint16_t>(rng.irange(0, 0x7FFF));
                // Room 0 uses the static slot above 49 when the level has one.
                const auto& pick = level.staticMeshes[static_cast<std::size_t>(
                    (i == 0 && k == 0 && level.staticMeshes.size() > 1)
                        ? 1
                        : rng.irange(0, static_cast<int>(level.staticMeshes.size()) - 1))];
                m.meshId = static_cast<std::uint16_t>(pick.staticId);
                room.staticMeshes.push_back(m);
            }
        }

        room.flags = static_cast<std::int16_t>(rng.chance(30) ? 0x0001 : (rng.chance(30) ? 0x0020 : 0));
        room.waterScheme = static_cast<std::uint8_t>(rng.irange(0, 4));
        room.reverbInfo = static_cast<std::uint8_t>(rng.irange(0, 3));
    }
    // Every third room (from the first) flips to the last room; the alternate group ties them.
    if (count >= 2)
        for (int i = 0; i + 1 < count; i += 3) {
            Room& room = level.rooms[static_cast<std::size_t>(i)];
            room.alternateRoom = static_cast<std::int16_t>(count - 1);
            room.alternateGroup = static_cast<std::uint8_t>(1 + i / 3 % 3);
        }
}

}  // namespace vosk::gen::detail
