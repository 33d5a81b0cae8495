/*
 * Derives the five file paths of an object set from one save path, lays out the .wad section by
 * section, and builds the .was name list. WriteWad then stages the five files in one
 * FileReplacement and commits them together. Each .wad section starts with a u32 count, but the
 * unit differs: records for samples, pointers, moveables and static meshes, bytes for the texture
 * map, 16-bit words for mesh data and frames. The section order is the one ReadWad expects.
 */
#include "wad/wad_writer.h"

#include "support/binary_file.h"
#include "support/file_names.h"
#include "support/file_replacement.h"
#include "support/byte_writer.h"
#include "wad/wad_animations.h"

namespace vosk {

namespace {

// Writes the count kept with the raw bytes, then the bytes unchanged, mirroring ReadRawRecords, so
// the count must already agree with the byte length.
void WriteRaw(ByteWriter& out, const RawRecords& r) {
    out.u32(r.count);
    out.bytes(r.bytes);
}

// Every count is written as a u32, so a size above 4294967295 throws an Overflow error naming the
// section instead of being truncated.
std::uint32_t Count32(std::size_t n, const char* what) {
    if (n > UINT32_MAX) {
        throw LevelError(ErrorKind::Overflow, std::string(what) + " count " + std::to_string(n) + " exceeds 32 bits",
                         {"object set", what, ErrorPlace::kNoOffset});
    }
    return static_cast<std::uint32_t>(n);
}

// Views the string's characters as bytes without copying. At the .was staging the string is a
// temporary, which lives until that full expression ends.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

WadSetPaths SetPathsFor(const std::string& path) {
    // Either separator splits the folder from the name. For "C:\maps/castle.tom" the cut is at
    // '/', giving the folder "C:\maps/" and the name "castle.tom".
    const auto cut = path.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.size() < 4) {
        throw LevelError(ErrorKind::FileAccess,
                         "the file name \"" + name + "\" is too short: it needs an extension such as .wad",
                         {"object set", "", ErrorPlace::kNoOffset});
    }
    // The last four characters are dropped whatever they are, so "castle.tom" gives the stem
    // "castle" and "castle.wad". A name of three characters such as "a.b" has already thrown.
    const std::string stem = folder + name.substr(0, name.size() - 4);
    return {PathFromUtf8(stem + ".wad"), PathFromUtf8(stem + ".was"), PathFromUtf8(stem + ".sfx"), PathFromUtf8(stem + ".swd"),
            PathFromUtf8(stem + ".sam")};
}

std::vector<std::uint8_t> BuildWadFile(const LoadedLevel& level, const PreparedSet& set, Reporter& report) {
    ByteWriter out;
    // Capacity hint only: the three large sections plus 4096 bytes for the counts and the small
    // tables.
    out.reserve(set.textureMap.size() + set.meshes.data.size() + set.frames.size() + 4096);
    // The version word comes first. ReadWad rejects a file whose first word differs.
    out.u32(kWadVersion);

    report.WriteLog("Writing textures info");
    out.u32(Count32(set.samples.size(), "texture samples"));
    for (const auto& s : set.samples) WriteTextureSample(out, s);
    report.SetProgress(10);

    report.WriteLog("Writing textures");
    out.u32(Count32(set.textureMap.size(), "texture map"));
    out.bytes(set.textureMap);
    report.SetProgress(50);

    report.WriteLog("Writing mesh pointers");
    out.u32(Count32(set.meshPointers.size(), "mesh pointers"));
    for (auto p : set.meshPointers) out.u32(p);

    report.WriteLog("Writing meshes...");
    // Mesh data is counted in 16-bit words: 1000 bytes writes the count 500.
    out.u32(Count32(set.meshes.data.size() / 2, "mesh data"));
    out.bytes(set.meshes.data);
    report.SetProgress(75);

    report.WriteLog("Writing animations...");
    // Animations are counted in records: 400 bytes of 40-byte records writes 10.
    out.u32(Count32(set.animations.size() / kWadAnimationBytes, "animations"));
    out.bytes(set.animations);
    report.SetProgress(80);
    WriteRaw(out, set.stateChanges);
    WriteRaw(out, set.animDispatches);
    // Animation commands and, below, mesh trees come from the loaded level unchanged. Only the
    // state changes and dispatches come from the prepared set.
    WriteRaw(out, level.animCommands);
    report.SetProgress(85);

    report.WriteLog("Writing mesh trees...");
    WriteRaw(out, level.meshTrees);

    report.WriteLog("Writing frames...");
    // Frames are also counted in 16-bit words, like the mesh data.
    out.u32(Count32(set.frames.size() / 2, "frames"));
    out.bytes(set.frames);
    report.SetProgress(95);

    report.WriteLog("Writing moveables...");
    out.u32(Count32(set.moveables.size(), "moveables"));
    for (const auto& m : set.moveables) WriteMoveable(out, m);

    report.WriteLog("Writing static meshes...");
    // Static meshes are taken from the level, in the same order BuildWasText lists their names
    // after the moveables.
    out.u32(Count32(level.staticMeshes.size(), "static meshes"));
    for (const auto& s : level.staticMeshes) WriteStaticMesh(out, s);
    report.SetProgress(100);
    // Puts the progress bar back to 0 once the file is complete.
    report.SetProgress(0);
    return out.take();
}

std::string BuildWasText(const LoadedLevel& level, const PreparedSet& set, const ObjectNames& names) {
    std::string text;
    auto line = [&text](const std::string& name) { text += name + ":Z:\\WADEXT\\" + name + ".prk\r\n"; };
    for (const auto& m : set.moveables) line(names.MoveableName(m.objectId));
    for (const auto& s : level.staticMeshes) line(names.StaticName(s.staticId));
    return text;
}

void WriteWad(const std::string& path, const LoadedLevel& level, const PreparedSet& set, const ObjectNames& names,
              const std::filesystem::path& dataDir, Reporter& report) {
    // The path is split first, so a file name that is too short throws before any template is
    // read.
    const WadSetPaths files = SetPathsFor(path);
    // The templates are read first, so that a missing one stops the save before any file.
    const auto sfx = ReadWholeFile(dataDir / kSfxTemplate, kSfxTemplate);
    const auto swd = ReadWholeFile(dataDir / kSwdTemplate, kSwdTemplate);
    const auto sam = ReadWholeFile(dataDir / kSamTemplate, kSamTemplate);

    // All five are written beside their names first and replace the earlier set together.
    FileReplacement set5;
    report.WriteLog("Opening " + path + "...");
    // BuildWadFile can throw an Overflow error. Any throw here or in a later stage happens before
    // commit, while the earlier set is still in place.
    set5.stage(files.wad, BuildWadFile(level, set, report), "object set");

    report.WriteLog("Building WAS");
    set5.stage(files.was, AsBytes(BuildWasText(level, set, names)), "object names list");

    set5.stage(files.sfx, sfx, "sound map");
    set5.stage(files.swd, swd, "sprites");
    set5.stage(files.sam, sam, "sample list");
    // Only here do the five staged files replace the earlier set.
    set5.commit();
    report.WriteLog("Done");
}

}  // namespace vosk
