#include "wad/object_names.h"

#include "support/binary_file.h"
#include "support/byte_reader.h"

namespace vosk {

namespace {

std::string Trimmed(const std::vector<std::string>& table, std::uint32_t slot) {
    if (slot < table.size()) {
        const std::string& name = table[slot];
        auto end = name.find_last_not_of(' ');
        if (end != std::string::npos) return name.substr(0, end + 1);
    }
    return std::to_string(slot);
}

std::vector<std::string> ReadNameTable(ByteReader& in, const char* section) {
    in.setSection(section);
    std::uint32_t count = in.u32();
    in.requireRecords(count, kObjectNameBytes);
    std::vector<std::string> names(count);
    for (auto& n : names) {
        auto b = in.bytes(kObjectNameBytes);
        n.assign(b.begin(), b.end());
    }
    return names;
}

}  // namespace

const char* GameObjectNamesFile(LevelVersion version) {
    switch (version) {
        case LevelVersion::Tr1:
        case LevelVersion::Tub: return "tr1ids.bin";
        case LevelVersion::Tr2: return "tr2ids.bin";
        case LevelVersion::Tr3: return "tr3ids.bin";
        case LevelVersion::Tr4: return "tr4ids.bin";
        default: return kObjectNamesFile;
    }
}

std::string ObjectNames::MoveableName(std::uint32_t objectId) const { return Trimmed(moveables, objectId); }
std::string ObjectNames::StaticName(std::uint32_t staticId) const { return Trimmed(statics, staticId); }

ObjectNames ParseObjectNames(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, kObjectNamesFile);
    ObjectNames names;
    names.moveables = ReadNameTable(in, "moveable names");
    names.statics = ReadNameTable(in, "static names");
    return names;
}

ObjectNames ReadObjectNames(const std::filesystem::path& file) {
    return ParseObjectNames(ReadWholeFile(file, kObjectNamesFile));
}

}  // namespace vosk
