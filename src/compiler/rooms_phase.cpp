#include <string>

#include "compiler/phases.h"
#include "compiler/tr5_phases.h"
#include "rooms/base_rooms.h"
#include "rooms/classic_rooms.h"
#include "rooms/tr1_rooms.h"
#include "rooms/tr2_rooms.h"
#include "rooms/tr3_rooms.h"
#include "rooms/tr5_base_walk.h"
#include "support/binary_file.h"

namespace vosk {

namespace {

// The listing of the base's TR5 rooms; empty for the other targets. It is a work file a user
// may look at, so it is written even though nothing reads it back.
constexpr const char* kRoomListing = "rooms3.dat";

void WriteRoomListing(Conversion& c, const std::string& text) {
    WriteWholeFile(c.workFolder / kRoomListing,
                   std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                   kRoomListing);
}

}  // namespace

bool ReadRoomsPhase(Conversion& c) {
    c.rooms = ReadSourceRooms(c.geo(), c.report);
    if (c.target == LevelVersion::Tr5) {
        WriteRoomListing(c, "");  // recreated empty even when the walk below fails
        Tr5BaseWalk walk = WriteTr5Flags(c.base, c.out, c.options.laraType, c.options.weatherType, c.report,
                                         c.baseMap ? &*c.baseMap : nullptr);
        WriteRoomListing(c, walk.Rooms3Listing);
        c.tr5.baseDataEnd = walk.BaseDataEnd;
        return !walk.labelMissing;
    }
    BaseRooms baseRooms = ParseBaseRooms(c.base, c.target, c.report, c.baseMap ? &*c.baseMap : nullptr);
    c.rooms.LevelDataLead = baseRooms.LevelDataLead;  // the new level carries the base's word
    WriteRoomListing(c, "");
    return true;
}

void ConvertRooms(Conversion& c) {
    c.report.WriteLog("Converting rooms");
    switch (c.target) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub:
            Tr4ToTr1(c.rooms.Rooms, c.faceTextures);
            break;
        case LevelVersion::Tr2:
            Tr4ToTr2(c.rooms.Rooms, c.report, c.faceTextures);
            break;
        case LevelVersion::Tr3:
            Tr4ToTr3(c.rooms.Rooms, c.options.eraseStaticMeshes, c.report, c.faceTextures);
            break;
        case LevelVersion::Tr5:
            ConvertTr5Rooms(c);
            break;
        default:
            // Only a TR4 base is left, and ConvertLevel refuses it before any phase runs.
            throw LevelError(ErrorKind::DamagedData,
                             std::string("no room writer for ") + VersionName(c.target) + " targets", {kNewRole, ""});
    }
}

void SaveConvertedRooms(Conversion& c) {
    c.report.WriteLog("Saving converted rooms");
    if (c.target == LevelVersion::Tr5) return SaveTr5Rooms(c);
    c.out.u32(c.rooms.LevelDataLead);
    c.out.i16(c.rooms.NumRooms());
    double step = ProgressStep(10.0, c.rooms.NumRooms(), "the source level", {kSourceRole, "room block"});
    double progress = 0;
    c.roomFacePos.clear();
    for (std::size_t i = 0; i < c.rooms.Rooms.size(); ++i) {
        c.roomFacePos.push_back(WriteClassicRoom(c.target, c.out, c.rooms.Rooms[i], static_cast<int>(i)));
        progress += step;
        c.report.SetProgress(static_cast<std::int16_t>(70 + static_cast<int>(progress)));
    }
    c.report.SetProgress(80);
}

}  // namespace vosk
