#include "formats/level_map.h"

#include <stdexcept>

namespace vosk {

const SectionInfo* LevelMap::find(std::string_view name, Stream s) const {
    for (const SectionInfo& info : sections) {
        if (info.name == name && info.stream == s) return &info;
    }
    return nullptr;
}

const SectionInfo* LevelMap::findAny(std::string_view name) const {
    for (const SectionInfo& info : sections) {
        if (info.name == name) return &info;
    }
    return nullptr;
}

const SectionInfo& LevelMap::at(std::string_view name) const {
    if (const SectionInfo* info = findAny(name)) return *info;
    throw std::out_of_range("the level has no section \"" + std::string(name) + "\"");
}

std::span<const std::uint8_t> LevelMap::stream(Stream s, std::span<const std::uint8_t> file) const {
    return s == Stream::Geometry ? std::span<const std::uint8_t>(geometry) : file;
}

std::span<const std::uint8_t> LevelMap::bytes(const SectionInfo& s, std::span<const std::uint8_t> file) const {
    std::span<const std::uint8_t> in = stream(s.stream, file);
    if (s.offset > in.size() || s.size > in.size() - s.offset) {
        throw std::out_of_range("section \"" + s.name + "\" lies outside the bytes given");
    }
    return in.subspan(static_cast<std::size_t>(s.offset), static_cast<std::size_t>(s.size));
}

std::span<const std::uint8_t> LevelMap::records(const SectionInfo& s, std::span<const std::uint8_t> file) const {
    return bytes(s, file).subspan(s.countBytes);
}

}  // namespace vosk
