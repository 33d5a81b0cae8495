// Object textures, sprites, cameras, flyby cameras, sound sources and the path-finding data.

#include "formats/record_sizes.h"
#include "formats/section_names.h"
#include "tools/levelgen/write_common.h"
#include "tools/levelgen/write_parts.h"

namespace vosk::gen::detail {

void WriteObjectTextures(ByteWriter& out, const Level& level, const Places& places) {
    const LevelVersion v = level.version;
    const std::size_t at = out.pos();
    out.u32(Count32(level.objectTextures.size()));
    for (const auto& t : level.objectTextures) {
        out.u16(t.attribute);
        out.u16(t.tile);
        if (sizes::IsTr4Family(v)) out.u16(t.flags);
        for (const auto& c : t.corners) {
            out.u8(c.xCoordinate);
            out.u8(c.xPixel);
            out.u8(c.yCoordinate);
            out.u8(c.yPixel);
        }
        if (sizes::IsTr4Family(v)) {
            out.u32(t.uOrigin);
            out.u32(t.vOrigin);
            out.u32(t.width);
            out.u32(t.height);
        }
        if (v == LevelVersion::Tr5) out.u16(t.filler);
    }
    places.add(section::kObjectTextures, at, out.pos());
}

void WriteSpriteMarker(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.text("SPR");
    if (level.version == LevelVersion::Tr5) out.u8(level.spriteMarkerByte);
    places.add(section::kSpriteMarker, at, out.pos());
}

void WriteSprites(ByteWriter& out, const Level& level, const Places& places) {
    std::size_t at = out.pos();
    out.u32(Count32(level.spriteTextures.size()));
    for (const auto& s : level.spriteTextures) {
        out.u16(s.tile);
        out.u8(s.x);
        out.u8(s.y);
        out.u16(s.width);
        out.u16(s.height);
        out.i16(s.left);
        out.i16(s.top);
        out.i16(s.right);
        out.i16(s.bottom);
    }
    places.add(section::kSpriteTextures, at, out.pos());
    at = out.pos();
    out.u32(Count32(level.spriteSequences.size()));
    for (const auto& s : level.spriteSequences) {
        out.i32(s.objectId);
        out.i16(s.negativeLength);
        out.i16(s.offset);
    }
    places.add(section::kSpriteSequences, at, out.pos());
}

void WriteCameras(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.u32(Count32(level.cameras.size()));
    for (const auto& c : level.cameras) {
        out.i32(c.x);
        out.i32(c.y);
        out.i32(c.z);
        out.i16(c.room);
        out.u16(c.flags);
    }
    places.add(section::kCameras, at, out.pos());
}

void WriteFlybyCameras(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.u32(Count32(level.flybyCameras.size()));
    for (const auto& c : level.flybyCameras) {
        out.i32(c.x);
        out.i32(c.y);
        out.i32(c.z);
        out.i32(c.targetX);
        out.i32(c.targetY);
        out.i32(c.targetZ);
        out.u8(c.sequence);
        out.u8(c.index);
        out.u16(c.view);
        out.i16(c.roll);
        out.i16(c.timer);
        out.i16(c.speed);
        out.u16(c.flags);
        out.i32(c.room);
    }
    places.add(section::kFlybyCameras, at, out.pos());
}

void WriteSoundSources(ByteWriter& out, const Level& level, const Places& places) {
    const std::size_t at = out.pos();
    out.u32(Count32(level.soundSources.size()));
    for (const auto& s : level.soundSources) {
        out.i32(s.x);
        out.i32(s.y);
        out.i32(s.z);
        out.u16(s.soundId);
        out.u16(s.flags);
    }
    places.add(section::kSoundSources, at, out.pos());
}

void WriteBoxes(ByteWriter& out, const Level& level, const Places& places) {
    const LevelVersion v = level.version;
    const std::size_t boxes = WholeRecords(level.boxes.size(), sizes::Box(v), "boxes");
    if (level.zones.size() != boxes * sizes::Zone(v))
        throw std::invalid_argument("levelgen: the zones must hold one record per box");
    std::size_t at = out.pos();
    out.u32(Count32(boxes));
    out.bytes(level.boxes);
    places.add(section::kBoxes, at, out.pos());
    at = out.pos();
    out.u32(Count32(level.overlaps.size()));
    for (auto w : level.overlaps) out.u16(w);
    places.add(section::kOverlaps, at, out.pos());
    at = out.pos();
    out.bytes(level.zones);
    places.add(section::kZones, at, out.pos());
}

}  // namespace vosk::gen::detail
