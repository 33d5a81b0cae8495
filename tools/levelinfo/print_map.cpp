#include "tools/levelinfo/print_map.h"

#include <cstdio>
#include <string>

namespace vosk::levelinfo {

namespace {

// printf-style formatting into a string, for aligned columns.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) out += Format("\\u%04x", c);
                else out += c;
        }
    }
    return out + "\"";
}

unsigned long long U(std::uint64_t v) { return static_cast<unsigned long long>(v); }

}  // namespace

void PrintTable(std::ostream& out, std::string_view path, const LevelMap& map, bool withMeshes) {
    out << "Level:     " << path << "\n";
    out << "Version:   " << VersionName(map.version) << " (" << static_cast<int>(map.version) << ")\n";
    out << "File size: " << map.fileSize << " bytes\n";
    for (const std::string& note : map.notes) out << "Note:      " << note << "\n";
    if (map.version == LevelVersion::Tr4) out << "Geometry:  " << map.geometry.size() << " bytes inflated\n";
    if (map.version == LevelVersion::Tr5) {
        out << "Level data size: " << map.tr5LevelDataSize << " (sample block expected at " << map.tr5SampleStart
            << ")\n";
    }
    out << "\nSections (* = inside the inflated geometry stream)\n";
    out << Format("  %-28s %12s %12s %12s\n", "section", "offset", "count", "size");
    for (const SectionInfo& s : map.sections) {
        std::string name = (s.stream == Stream::Geometry ? "* " : "  ") + s.name;
        out << Format("%-30s %12llu %12llu %12llu\n", name.c_str(), U(s.offset), U(s.count), U(s.size));
    }

    out << "\nRooms: " << map.rooms.size() << "\n";
    if (!map.rooms.empty()) {
        out << Format("%5s %10s %8s %6s %6s %6s %7s %7s %9s %6s %4s %7s %5s %6s\n", "room", "offset", "size",
                      "verts", "rects", "tris", "sprites", "portals", "sectors", "lights", "fog", "statics", "alt",
                      "flags");
        for (const RoomInfo& r : map.rooms) {
            std::string sectors = std::to_string(r.zSectors) + "x" + std::to_string(r.xSectors);
            out << Format("%5u %10llu %8llu %6u %6u %6u %7u %7u %9s %6u %4u %7u %5d %6d\n", r.index, U(r.offset),
                          U(r.size), r.vertices, r.rectangles, r.triangles, r.sprites, r.portals, sectors.c_str(),
                          r.lights, r.fogBulbs, r.staticMeshes, r.alternateRoom, r.flags);
        }
    }

    if (withMeshes) {
        out << "\nMeshes: " << map.meshes.size() << "\n";
        for (std::size_t i = 0; i < map.meshes.size(); ++i) {
            const MeshInfo& m = map.meshes[i];
            out << Format("%5zu offset %8llu size %6llu vertices %5d normals %5d rects %4d tris %4d", i, U(m.offset),
                          U(m.size), m.vertices, m.normals, m.rectangles, m.triangles);
            if (map.version < LevelVersion::Tr4) {
                out << Format(" coloured rects %4d tris %4d", m.colouredRectangles, m.colouredTriangles);
            }
            out << "\n";
        }
    }

    out << "\nWarnings: " << map.warnings.size() << "\n";
    for (const std::string& w : map.warnings) out << "  " << w << "\n";
}

void PrintJson(std::ostream& out, std::string_view path, const LevelMap& map, bool withMeshes) {
    out << "{\n  \"file\": " << JsonString(path) << ",\n";
    out << "  \"version\": " << JsonString(VersionName(map.version)) << ",\n";
    out << "  \"versionCode\": " << static_cast<int>(map.version) << ",\n";
    out << "  \"fileSize\": " << map.fileSize << ",\n";
    if (map.version == LevelVersion::Tr4) out << "  \"geometrySize\": " << map.geometry.size() << ",\n";
    if (map.version == LevelVersion::Tr5) {
        out << "  \"levelDataSize\": " << map.tr5LevelDataSize << ",\n";
        out << "  \"sampleStart\": " << map.tr5SampleStart << ",\n";
    }
    out << "  \"sections\": [";
    for (std::size_t i = 0; i < map.sections.size(); ++i) {
        const SectionInfo& s = map.sections[i];
        out << (i ? ",\n" : "\n") << "    {\"name\": " << JsonString(s.name)
            << ", \"stream\": " << JsonString(StreamName(s.stream)) << ", \"offset\": " << s.offset
            << ", \"count\": " << s.count << ", \"size\": " << s.size << "}";
    }
    out << "\n  ],\n  \"rooms\": [";
    for (std::size_t i = 0; i < map.rooms.size(); ++i) {
        const RoomInfo& r = map.rooms[i];
        out << (i ? ",\n" : "\n") << "    {\"index\": " << r.index << ", \"stream\": " << JsonString(StreamName(r.stream))
            << ", \"offset\": " << r.offset << ", \"size\": " << r.size << ", \"vertices\": " << r.vertices
            << ", \"rectangles\": " << r.rectangles << ", \"triangles\": " << r.triangles
            << ", \"sprites\": " << r.sprites << ", \"portals\": " << r.portals << ", \"zSectors\": " << r.zSectors
            << ", \"xSectors\": " << r.xSectors << ", \"lights\": " << r.lights << ", \"fogBulbs\": " << r.fogBulbs
            << ", \"staticMeshes\": " << r.staticMeshes << ", \"alternateRoom\": " << r.alternateRoom
            << ", \"flags\": " << r.flags << "}";
    }
    out << "\n  ],\n";
    if (withMeshes) {
        out << "  \"meshes\": [";
        for (std::size_t i = 0; i < map.meshes.size(); ++i) {
            const MeshInfo& m = map.meshes[i];
            out << (i ? ",\n" : "\n") << "    {\"offset\": " << m.offset << ", \"size\": " << m.size
                << ", \"vertices\": " << m.vertices << ", \"normals\": " << m.normals
                << ", \"rectangles\": " << m.rectangles << ", \"triangles\": " << m.triangles
                << ", \"colouredRectangles\": " << m.colouredRectangles
                << ", \"colouredTriangles\": " << m.colouredTriangles << "}";
        }
        out << "\n  ],\n";
    }
    out << "  \"notes\": [";
    for (std::size_t i = 0; i < map.notes.size(); ++i) out << (i ? ", " : "") << JsonString(map.notes[i]);
    out << "],\n";
    out << "  \"warnings\": [";
    for (std::size_t i = 0; i < map.warnings.size(); ++i) {
        out << (i ? ",\n" : "\n") << "    " << JsonString(map.warnings[i]);
    }
    out << "\n  ]\n}\n";
}

}  // namespace vosk::levelinfo
