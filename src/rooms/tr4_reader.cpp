#include "rooms/tr4_reader.h"

#include "formats/level_version.h"
#include "formats/record_sizes.h"
#include "formats/sound_map_length.h"
#include "rooms/room_reader.h"
#include "support/binary_file.h"
#include "support/byte_reader.h"
#include "support/zlib_chunk.h"

namespace vosk {

namespace {

constexpr const char* kLevel = "TR4 level";
constexpr const char* kGeometry = "geometry.tmp";

// u32 count, then count records of `size` bytes, checked against what is left first.
Tr4Records ReadRecords(ByteReader& in, std::uint32_t size, const char* section) {
    in.setSection(section);
    Tr4Records r;
    r.count = in.u32();
    auto bytes = in.bytes(in.requireRecords(r.count, size));
    r.bytes.assign(bytes.begin(), bytes.end());
    return r;
}

Tr4Records ReadCountedBytes(ByteReader& in, std::uint64_t count, std::uint32_t size) {
    Tr4Records r;
    r.count = static_cast<std::uint32_t>(count);
    auto bytes = in.bytes(in.requireRecords(count, size));
    r.bytes.assign(bytes.begin(), bytes.end());
    return r;
}

// u32 count, then the records; the text is logged only when there are records.
Tr4Records ReadAnnouncedRecords(ByteReader& in, Reporter& log, std::uint32_t size, const char* text,
                                const char* section) {
    in.setSection(section);
    std::uint32_t n = in.u32();
    if (n != 0) log.WriteLog(text);
    return ReadCountedBytes(in, n, size);
}

std::vector<std::uint32_t> ReadWords(ByteReader& in, const char* section) {
    in.setSection(section);
    std::uint32_t n = in.u32();
    in.requireRecords(n, 4);
    std::vector<std::uint32_t> out(n);
    for (auto& w : out) w = in.u32();
    return out;
}

// A chunk's two size words are there: the lines announcing it come before its packed bytes.
void RequireChunkSizes(ByteReader& in, const char* section) {
    in.setSection(section);
    in.requireRecords(2, 4);
}

Tr4TextureChunk ReadTextureChunk(ByteReader& in, Reporter& log, const char* readText, const char* inflateText,
                                 const char* section) {
    RequireChunkSizes(in, section);
    log.WriteLog(readText);
    ZlibChunk chunk = ReadChunk(in, section);
    log.WriteLog(inflateText);
    Tr4TextureChunk out;
    out.inflatedSize = chunk.inflatedSize;
    out.packedSize = static_cast<std::uint32_t>(chunk.packed.size());
    out.bytes = UncompressChunk(chunk, kLevel, section);
    return out;
}

bool ReadMarker(ByteReader& in, std::string_view marker) {
    auto b = in.bytes(3);
    return std::string_view(reinterpret_cast<const char*>(b.data()), 3) == marker;
}

// The level file: version, textures, geometry (inflated and written out), samples.
// False when the file is not a TR4 level.
bool ReadLevelFile(ByteReader& in, const std::filesystem::path& path, const std::filesystem::path& workFolder,
                   Reporter& log, Tr4LevelTables& t) {
    in.setSection("version");
    t.versionWord = in.u32();
    if (t.versionWord != kVersionWordTr4 && t.versionWord != kVersionWordTr4Alt) {
        log.WriteLog(path.string() + " non è un livello di Tomb Raider IV");
        return false;
    }
    log.WriteLog("Livello di Tomb Raider IV");
    in.setSection("page counts");
    for (auto& c : t.pageCounts) c = in.u16();
    log.SetProgress(5);

    t.textures32 = ReadTextureChunk(in, log, "Lettura texture 32-bit...", "Decompressione texture 32-bit...",
                                    "32-bit textures");
    log.SetProgress(20);
    t.textures16 = ReadTextureChunk(in, log, "Lettura texture 16-bit...", "Decompressione texture 16-bit...",
                                    "16-bit textures");
    t.texturesMisc = ReadTextureChunk(in, log, "Lettura texture x-bit...", "Decompressione texture x-bit...",
                                      "misc textures");
    log.SetProgress(30);

    RequireChunkSizes(in, "geometry");
    log.WriteLog("Decompressione geometria...");
    ZlibChunk geometry = ReadChunk(in, "geometry");
    t.geometry.inflatedSize = geometry.inflatedSize;
    t.geometry.packedSize = static_cast<std::uint32_t>(geometry.packed.size());
    t.geometry.bytes = UncompressChunk(geometry, kLevel, "geometry");
    WriteWholeFile(workFolder / kGeometry, t.geometry.bytes, kGeometry);
    log.SetProgress(40);

    in.setSection("samples");
    t.sampleCount = in.u32();
    auto rest = in.bytes(in.remaining());
    t.samples.assign(rest.begin(), rest.end());
    return true;
}

// The inflated geometry: rooms to sample indices. False when a marker is missing.
bool ReadGeometry(ByteReader& in, Reporter& log, Tr4LevelTables& t) {
    const LevelVersion v = LevelVersion::Tr4;
    in.setSection("rooms");
    t.levelDataLead = in.u32();
    t.roomCount = in.u16();
    log.WriteLog("Lettura delle stanze...");
    log.WriteLog("Numero di stanze: " + std::to_string(t.roomCount));
    for (int i = 0; i < t.roomCount; ++i) t.rooms.push_back(ReadRoom(in, v, i));
    log.SetProgress(80);

    in.setSection("floor data");
    std::uint32_t floorWords = in.u32();
    if (floorWords != 0) {
        log.WriteLog("Lettura del FloorData...");
        log.WriteLog("Dimensione del FloorData: " + std::to_string(std::uint64_t{floorWords} * 2) + " byte");
    }
    t.floorData = ReadCountedBytes(in, floorWords, 2);

    in.setSection("mesh data");
    std::uint32_t meshWords = in.u32();
    log.WriteLog("Lettura mesh...");
    t.meshData = ReadCountedBytes(in, meshWords, 2);
    log.WriteLog("Lettura dei puntatori mesh...");
    t.meshPointers = ReadWords(in, "mesh pointers");

    log.WriteLog("Lettura dei dati delle animazioni...");
    in.setSection("animations");
    std::uint32_t animations = in.u32();
    log.WriteLog("Numero di animazioni: " + std::to_string(animations));
    t.animations = ReadCountedBytes(in, animations, sizes::Animation(v));
    t.stateChanges = ReadRecords(in, sizes::kStateChange, "state changes");
    t.animDispatches = ReadRecords(in, sizes::kAnimDispatch, "animation dispatches");
    t.animCommands = ReadRecords(in, 2, "animation commands");

    log.WriteLog("Lettura degli alberi delle mesh...");
    t.meshTrees = ReadRecords(in, 4, "mesh trees");
    log.WriteLog("Lettura dei frame...");
    t.frames = ReadRecords(in, 2, "frames");

    log.WriteLog("Lettura dei moveables...");
    t.moveables = ReadRecords(in, sizes::Moveable(v), "moveables");
    log.WriteLog("Lettura delle static meshes...");
    t.staticMeshes = ReadRecords(in, sizes::kStaticMesh, "static meshes");

    in.setSection("SPR marker");
    if (!ReadMarker(in, "SPR")) {
        log.WriteLog("SPR label not found");
        return false;
    }
    log.WriteLog("Trovata etichetta 'SPR'");
    log.WriteLog("Lettura delle texture sprite...");
    t.spriteTextures = ReadRecords(in, sizes::kSpriteTexture, "sprite textures");
    log.WriteLog("Lettura delle sequenze sprite...");
    t.spriteSequences = ReadRecords(in, sizes::kSpriteSequence, "sprite sequences");

    t.cameras = ReadAnnouncedRecords(in, log, sizes::kCamera, "Lettura delle telecamere...", "cameras");
    t.flybyCameras =
        ReadAnnouncedRecords(in, log, sizes::kFlybyCamera, "Lettura delle telecamere flyby...", "flyby cameras");
    t.soundSources =
        ReadAnnouncedRecords(in, log, sizes::kSoundSource, "Lettura delle sorgenti sonore...", "sound sources");
    t.boxes = ReadAnnouncedRecords(in, log, sizes::Box(v), "Lettura dei box...", "boxes");

    in.setSection("overlaps");
    std::uint32_t overlaps = in.u32();
    log.WriteLog("Lettura deglioverlaps...");
    t.overlaps = ReadCountedBytes(in, overlaps, sizes::kOverlap);
    log.WriteLog("Lettura delle zones...");
    in.setSection("zones");
    auto zones = in.bytes(in.requireRecords(t.boxes.count, sizes::Zone(v)));
    t.zones.assign(zones.begin(), zones.end());

    t.animatedTextures =
        ReadAnnouncedRecords(in, log, 2, "Lettura delle texture animate...", "animated textures");

    log.WriteLog("Lettura del valore UV...");
    in.setSection("UV value");
    t.uvValue = in.u8();
    in.setSection("TEX marker");
    if (!ReadMarker(in, "TEX")) {
        log.WriteLog("TEX label not found");
        return false;
    }
    log.WriteLog("Trovata etichetta 'TEX'");
    log.SetProgress(85);

    in.setSection("object textures");
    std::uint32_t textures = in.u32();
    log.WriteLog("Lettura delle texture oggetti...");
    in.requireRecords(textures, sizes::ObjectTexture(v));
    t.objectTextures.resize(textures);
    for (ObjectTexture& o : t.objectTextures) o = ReadObjectTexture(in, v);
    log.SetProgress(90);

    t.items = ReadAnnouncedRecords(in, log, sizes::Item(v), "Lettura degli oggetti...    ", "items");
    t.aiObjects = ReadAnnouncedRecords(in, log, sizes::kAiObject, "Lettura degli oggetti AI...", "AI objects");

    in.setSection("demo data");
    std::uint16_t demo = in.u16();
    if (demo != 0) log.WriteLog("Lettura dei dati demo...");
    t.demoData = ReadCountedBytes(in, demo, 1);

    log.WriteLog("Lettura della mappa suoni TR4...");
    in.setSection("sound map");
    const auto entries = SoundMapEntries(in.data().subspan(in.pos()), in.remaining(), v);
    if (!entries) in.fail(ErrorKind::DamagedData, "the sound map goes on past the game's 370 entries to no end that fits the sound details after it");
    t.soundMap.resize(*entries);
    for (auto& s : t.soundMap) s = in.i16();

    log.WriteLog("Lettura dei dettagli dei suoni...");
    t.soundDetails = ReadRecords(in, sizes::kSoundDetail, "sound details");
    log.WriteLog("Lettura degli indici dei suoni...");
    t.sampleIndices = ReadWords(in, "sample indices");
    return true;
}

}  // namespace

Tr4ReadResult ReadTr4Level(const std::filesystem::path& path, const std::filesystem::path& workFolder,
                           Reporter& log) {
    Tr4ReadResult result;
    Tr4LevelTables& t = result.tables;
    log.WriteLog("Opening " + path.string() + "...");
    try {
        std::vector<std::uint8_t> file = ReadWholeFile(path, kLevel);
        ByteReader level(file, kLevel);
        if (!ReadLevelFile(level, path, workFolder, log, t)) {
            result.outcome = Tr4ReadOutcome::NotTr4;
            return result;
        }
        ByteReader geometry(t.geometry.bytes, kGeometry);
        if (!ReadGeometry(geometry, log, t)) {
            result.outcome = Tr4ReadOutcome::MarkerMissing;
            return result;
        }
    } catch (const LevelError& e) {
        log.WriteLog(std::string("ReadTr4Level() -> Error: ") + e.what() + " (" + std::to_string(e.number()) + ")");
        log.SetProgress(0);
        result.outcome = Tr4ReadOutcome::Failed;
        return result;
    }
    log.WriteLog("Lettura completata");
    log.SetProgress(100);
    log.SetProgress(0);
    log.WriteLog("Done");
    result.outcome = Tr4ReadOutcome::Done;
    return result;
}

}  // namespace vosk
