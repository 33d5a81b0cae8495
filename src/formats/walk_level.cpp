// WalkLevel: recognises the version, then walks the parts of that version's level in file
// order. TR4 keeps its rooms and data in the geometry chunk, walked as a stream of its own.

#include <cstdio>
#include <optional>

#include "formats/record_sizes.h"
#include "formats/walk_parts.h"
#include "support/zlib_chunk.h"

namespace vosk {

namespace {

// Formats as "0x" with eight uppercase hex digits, for example 32 becomes "0x00000020": ten
// characters and the terminator fit in the 16-byte buffer.
std::string Hex32(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// DetectVersion receives the file's path as well as the first word, so the same word can give
// different versions depending on the name. The version goes into the map before finish(), which
// means StreamWalker::version() returns it for the parts walked after this.
LevelVersion WalkVersionWord(walk::StreamWalker& w, std::string_view path) {
    w.start(section::kVersionWord);
    std::uint32_t word = w.in().u32();
    auto version = DetectVersion(word, path);
    if (!version) {
        throw LevelError(ErrorKind::DamagedData, "not a Tomb Raider level (version word " + Hex32(word) + ")",
                         {w.in().file(), std::string(section::kVersionWord), 0});
    }
    w.map().version = *version;
    w.finish(0, 0);
    return *version;
}

// Sections from the file and from the inflated geometry go into one map and one section list. Each
// walker tags its sections with its own stream, so a geometry section's offset counts from the
// start of the inflated bytes.
void WalkTr4(walk::StreamWalker& w, const WalkOptions& options) {
    ByteReader& in = w.in();
    walk::WalkPackedTextures(w, options);

    w.start(section::kGeometryChunk);
    // Held in a std::string because the chunk functions take a C string, and a string_view carries
    // no guarantee of a terminating zero.
    std::string chunkName(section::kGeometryChunk);
    ZlibChunk chunk = ReadChunk(in, chunkName.c_str());
    w.reached(kInflatingGeometry);
    w.map().geometry = UncompressChunk(chunk, in.file(), chunkName.c_str());
    // The section's count is the inflated size, and its first 8 bytes are treated as the count
    // field.
    w.finish(chunk.inflatedSize, 8);

    // The reader refers to the map's geometry buffer, so that buffer must not be replaced while g
    // is walking.
    ByteReader geometry(w.map().geometry, in.file() + " (geometry stream)");
    walk::StreamWalker g(geometry, Stream::Geometry, w.map(), options);
    walk::WalkClassicRooms(g);
    walk::WalkObjectBlock(g, options);
    // For TR4 the level data ends where the geometry stream ends, so the tail's dataEnd is the
    // size of that stream.
    walk::WalkTailTr45(g, geometry.size());
    g.warnIfLeftOver();

    walk::WalkSampleSection(w, section::kSamples);
    walk::WalkTrngData(w);
    w.warnIfLeftOver();
}

// Worked example: if the second size word sits at offset 100 and holds 5000, reading it leaves the
// reader at 104, so the samples are taken to start at 5104.
void WalkTr5(walk::StreamWalker& w, const WalkOptions& options) {
    ByteReader& in = w.in();
    LevelMap& map = w.map();
    walk::WalkPackedTextures(w, options);

    w.start(section::kTr5Header);
    in.skip(sizes::kTr5HeaderFlags);
    std::uint32_t size1 = in.u32();
    std::uint64_t size2At = in.absolutePos();
    std::uint32_t size2 = in.u32();
    w.finish(0, 0);
    map.tr5LevelDataSize = size2;
    map.tr5SampleStart = in.absolutePos() + size2;
    if (size1 != size2) {
        w.warn("the two level data size words differ (" + std::to_string(size1) + " and " + std::to_string(size2) +
               "); the second is used (" + w.at(size2At) + ")");
    }
    // When lenient, a start past the end of the file does not stop the walk; the walk goes on to
    // the rooms.
    if (map.tr5SampleStart > map.fileSize && !options.lenient) {
        throw LevelError(ErrorKind::DamagedData,
                         "the level data size " + std::to_string(size2) + " points past the end of the file (" +
                             std::to_string(map.tr5SampleStart) + " > " + std::to_string(map.fileSize) + ")",
                         {in.file(), std::string(section::kTr5Header), size2At});
    }

    walk::WalkTr5Rooms(w);
    walk::WalkObjectBlock(w, options);
    walk::WalkTailTr45(w, map.tr5SampleStart);
    if (in.absolutePos() != map.tr5SampleStart) {
        w.warn("the level data ends at offset " + std::to_string(in.absolutePos()) +
               ", but the level data size words say the sample block begins at " +
               std::to_string(map.tr5SampleStart) + " (" + w.at(size2At) + ")");
    }
    // The samples begin where the size words say; bytes before them (warned above) belong
    // to the sample block's section so that the map stays contiguous.
    walk::WalkSampleSection(w, section::kSampleBlock, map.tr5SampleStart);
    w.warnIfLeftOver();
}

// TR1 and Unfinished Business differ from TR2 and TR3 only in their tail. TR4 and TR5 each have a
// walk of their own.
void WalkParts(walk::StreamWalker& w, LevelVersion version, const WalkOptions& options) {
    switch (version) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub:
            walk::WalkPalettedTextures(w);
            walk::WalkClassicRooms(w);
            walk::WalkObjectBlock(w, options);
            walk::WalkTailTr1(w);
            break;
        case LevelVersion::Tr2:
        case LevelVersion::Tr3:
            walk::WalkPalettedTextures(w);
            walk::WalkClassicRooms(w);
            walk::WalkObjectBlock(w, options);
            walk::WalkTailTr23(w);
            break;
        case LevelVersion::Tr4: WalkTr4(w, options); break;
        case LevelVersion::Tr5: WalkTr5(w, options); break;
    }
}

// ByName keeps the version that DetectVersion gave; Tub walks the file as Unfinished Business
// whatever the name.
enum class Layout { ByName, Tub };

LevelMap WalkLayout(std::span<const std::uint8_t> bytes, std::string_view path, const std::string& file,
                    const WalkOptions& options, Layout layout) {
    ByteReader in(bytes, file);
    LevelMap map;
    map.fileSize = bytes.size();
    walk::StreamWalker w(in, Stream::File, map, options);

    LevelVersion version = WalkVersionWord(w, path);
    // Setting map.version as well is needed: the parts read the version through
    // StreamWalker::version(), which takes it from the map.
    if (layout == Layout::Tub) map.version = version = LevelVersion::Tub;
    try {
        WalkParts(w, version, options);
    } catch (const walk::WalkEnded&) {
        // The options' last section is walked: what follows is not this walk's business.
    }
    return map;
}

// First word 0x20 and a name that does not make it Unfinished Business.
bool NamedAsTr1(std::span<const std::uint8_t> bytes, std::string_view path) {
    // Files shorter than 4 bytes are rejected before the first word is loaded.
    return bytes.size() >= 4 && DetectVersion(LoadU32(bytes.data()), path) == LevelVersion::Tr1;
}

}  // namespace

const char* StreamName(Stream s) { return s == Stream::Geometry ? "geometry" : "file"; }

std::string TubLayoutLine(std::string_view path) {
    return "'" + std::string(path) +
           "' does not walk as a TR1 level but walks whole as Unfinished Business (the PC demo levels are laid "
           "out so): read as Unfinished Business";
}

LevelMap WalkLevel(std::span<const std::uint8_t> bytes, std::string_view path, std::string fileRole,
                   const WalkOptions& options) {
    // For example, role "source" and path a.phd give the label source "a.phd"; with an empty role
    // the label is just the path.
    std::string file = fileRole.empty() ? std::string(path) : fileRole + " \"" + std::string(path) + "\"";
    if (options.tubLayout == WalkOptions::TubLayout::Always && NamedAsTr1(bytes, path)) {
        return WalkLayout(bytes, path, file, options, Layout::Tub);
    }
    if (options.tubLayout == WalkOptions::TubLayout::Never) return WalkLayout(bytes, path, file, options, Layout::ByName);
    // In the default mode, a walk by name that fails is retried as Unfinished Business, and only
    // for a file whose name and first word make it TR1.
    try {
        return WalkLayout(bytes, path, file, options, Layout::ByName);
    } catch (const LevelError&) {
        if (!NamedAsTr1(bytes, path)) throw;
        std::optional<LevelMap> tub;
        try {
            tub = WalkLayout(bytes, path, file, options, Layout::Tub);
        } catch (const LevelError&) {
        }
        // Whole: to its last byte, with nothing left over; otherwise the TR1 walk's error stands.
        if (!tub || !tub->warnings.empty()) throw;
        tub->notes.push_back(TubLayoutLine(path));
        return *std::move(tub);
    }
}

// Turns a LevelError into a value: the outcome holds the map when the walk succeeds and the error
// otherwise.
WalkOutcome TryWalkLevel(std::span<const std::uint8_t> bytes, std::string_view path, std::string fileRole,
                         const WalkOptions& options) {
    WalkOutcome walked;
    try {
        walked.map = WalkLevel(bytes, path, std::move(fileRole), options);
    } catch (const LevelError& e) {
        walked.error = e;
    }
    return walked;
}

// Walks with mesh walking and texture chunk checks off. It returns true only when WalkLevel
// completes and reports Unfinished Business; any LevelError gives false.
bool HasTubLayout(std::span<const std::uint8_t> bytes, std::string_view path) {
    if (!NamedAsTr1(bytes, path)) return false;
    try {
        return WalkLevel(bytes, path, "", {.walkMeshes = false, .checkTextureChunks = false}).version ==
               LevelVersion::Tub;
    } catch (const LevelError&) {
        return false;
    }
}

}  // namespace vosk
