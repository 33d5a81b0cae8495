#include "formats/level_end.h"

#include <string>

#include "formats/record_sizes.h"
#include "formats/walk_parts.h"

namespace vosk {

namespace {

// Errors name the part inside the section the walk is in: "sample block (sample indices)".
void EnterPart(ByteReader& in, const std::string& section, const std::string& part) {
    in.setSection(section + " (" + part + ")");
}

std::uint64_t CountedRecords(ByteReader& in, const std::string& section, const char* part, std::uint64_t recordSize) {
    EnterPart(in, section, part);
    std::uint32_t count = in.u32();
    in.skip(in.requireRecords(count, recordSize));
    return count;
}

std::uint64_t PackedSamples(ByteReader& in, const std::string& section) {
    const std::uint32_t count = in.u32();
    in.requireRecords(count, 8);  // each sample holds at least its two size words
    for (std::uint32_t i = 0; i < count; ++i) {
        EnterPart(in, section, "sample " + std::to_string(i + 1) + " of " + std::to_string(count));
        in.skip(4);  // the unpacked size
        const std::uint32_t packed = in.u32();
        in.skip(packed);
    }
    return count;
}

}  // namespace

std::uint64_t WalkSamples(ByteReader& in, LevelVersion v) {
    const std::string section = in.section();
    std::uint64_t samples = 0;
    switch (v) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub:
            CountedRecords(in, section, "sample data", 1);
            samples = CountedRecords(in, section, "sample indices", sizes::kSampleIndex);
            break;
        case LevelVersion::Tr2:
        case LevelVersion::Tr3: samples = CountedRecords(in, section, "sample indices", sizes::kSampleIndex); break;
        case LevelVersion::Tr4:
        case LevelVersion::Tr5: samples = PackedSamples(in, section); break;
    }
    in.setSection(section);
    return samples;
}

std::uint64_t WalkClassicEnd(ByteReader in, LevelVersion v, ClassicEndFrom from) {
    LevelMap scratch;
    scratch.version = v;
    walk::StreamWalker w(in, Stream::File, scratch);
    walk::WalkClassicEnd(w, from);
    return in.remaining();
}

}  // namespace vosk
