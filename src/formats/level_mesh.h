#pragma once
// The one reader of a level's object meshes. A mesh is its centre (6 bytes) and radius (4), a
// vertex count and its vertices (6 bytes each), a normal count and its normals (6 bytes each)
// or, when 0 or less, minus that many shade words, then the face lists of the version, then 2
// filler bytes when needed to end on a multiple of 4 from the mesh's first byte. TR1-TR3 have
// four face lists (textured rectangles, textured triangles, coloured rectangles, coloured
// triangles: corner indices and a texture or palette word); TR4/TR5 two (rectangles and
// triangles, each face with an effects word after its texture word).
//
// Every count is checked against the bytes left before its records are taken. The reader
// raises nothing: a damaged mesh comes back with a typed fault and the parts read before it,
// and each caller (the section walker, the extractor, the preview) words the fault its own way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "formats/level_version.h"
#include "support/byte_reader.h"

namespace vosk {

// A count as stored and the records it announces. Positions are the reader's (ByteReader::pos).
struct MeshList {
    std::int16_t count = 0;
    std::uint64_t at = 0;                   // just after the count word: where the records begin
    std::span<const std::uint8_t> records;  // set once they are known to fit
};

// One face list: `corners` corner indices, a texture word and, in TR4/TR5, an effects word.
struct MeshFaceList {
    MeshList list;
    std::uint8_t corners = 4;
    bool textured = true;  // false: a TR1-TR3 coloured list, its word a palette entry
    bool effects = false;  // TR4/TR5: an effects word follows the texture word
    std::uint64_t recordSize() const { return 2u * (corners + 1u) + (effects ? 2u : 0u); }
};

struct LevelMesh {
    std::uint64_t offset = 0;  // reader position of its first byte
    std::uint64_t size = 0;    // bytes, filler included (a multiple of 4)
    std::span<const std::uint8_t> centreAndRadius;
    MeshList vertices;
    MeshList normals;  // count > 0: normals of 6 bytes; 0 or less: minus count shade words
    std::array<MeshFaceList, 4> faces{};
    std::size_t faceLists = 0;  // of the version: 4 in TR1-TR3, 2 in TR4/TR5
    std::size_t listsRead = 0;  // face lists whose records were taken
    bool padded = false;        // 2 filler bytes follow the faces

    std::span<const MeshFaceList> faceListsRead() const { return {faces.data(), listsRead}; }
};

enum class MeshPart : std::uint8_t { Header, Vertices, Normals, Faces, Filler };

enum class MeshFaultKind : std::uint8_t {
    Truncated,      // a fixed-size read (centre and radius, a count word, the filler) runs past the end
    NegativeCount,  // a vertex or face count below 0
    CountPastEnd,   // a count whose records do not fit in the bytes left
};

struct MeshFault {
    MeshFaultKind kind = MeshFaultKind::Truncated;
    MeshPart part = MeshPart::Header;
    std::size_t faceList = 0;  // MeshPart::Faces: which list (LevelMesh::faces)
    // Truncated: where the short read starts; otherwise just after the count word.
    std::uint64_t at = 0;
    std::int16_t count = 0;        // NegativeCount, CountPastEnd: the count as stored
    std::uint64_t needed = 0;      // Truncated: bytes the read needs
    std::uint64_t records = 0;     // CountPastEnd: records the count announces
    std::uint64_t recordSize = 0;  // CountPastEnd
    std::uint64_t left = 0;        // bytes left at `at`
};

struct MeshRead {
    LevelMesh mesh;  // complete without a fault; otherwise the parts before it
    std::optional<MeshFault> fault;
};

// Reads the mesh at the reader's position; the reader ends after it (filler included) when
// there is no fault.
[[nodiscard]] MeshRead ReadLevelMesh(ByteReader& in, LevelVersion v);

// A reader over the records of `list`, its errors naming where they lie in `mesh`, the reader
// the mesh was read with.
ByteReader RecordsOf(const ByteReader& mesh, const MeshList& list);

// Raises a Truncated or CountPastEnd fault as ReadPastEnd, with the detail the byte reader
// gives its own short reads and counts, at the fault's place in `in`.
[[noreturn]] void RaisePastEnd(const ByteReader& in, const MeshFault& fault);

}  // namespace vosk
