#include "formats/level_mesh.h"

#include "formats/record_sizes.h"

namespace vosk {

namespace {

constexpr std::uint64_t kCentreAndRadius = 6 + 4;
constexpr std::uint64_t kVertexBytes = 6;
constexpr std::uint64_t kNormalBytes = 6;
constexpr std::uint64_t kShadeBytes = 2;

// Reads one mesh, noting the first fault instead of raising it; every step checks what is left
// before the byte reader moves.
class MeshReader {
public:
    MeshReader(ByteReader& in, LevelVersion v) : in_(in), tr4Layout_(sizes::IsTr4Family(v)) {}

    MeshRead Read() {
        MeshRead result;
        LevelMesh& m = result.mesh;
        m.offset = in_.pos();
        m.faceLists = tr4Layout_ ? 2 : 4;
        for (std::size_t i = 0; i < m.faceLists; ++i) {
            m.faces[i].corners = i % 2 == 0 ? 4 : 3;
            m.faces[i].textured = i < 2;
            m.faces[i].effects = tr4Layout_;
        }
        if (Fits(kCentreAndRadius, MeshPart::Header)) m.centreAndRadius = in_.bytes(kCentreAndRadius);
        if (!fault_) Counted(m.vertices, MeshPart::Vertices, 0, kVertexBytes);
        if (!fault_) Normals(m.normals);
        for (std::size_t i = 0; i < m.faceLists && !fault_; ++i) {
            if (Counted(m.faces[i].list, MeshPart::Faces, i, m.faces[i].recordSize())) m.listsRead = i + 1;
        }
        if (!fault_ && (in_.pos() - m.offset) % 4 != 0 && Fits(2, MeshPart::Filler)) {
            in_.skip(2);
            m.padded = true;
        }
        m.size = in_.pos() - m.offset;
        result.fault = fault_;
        return result;
    }

private:
    bool Fits(std::uint64_t n, MeshPart part, std::size_t list = 0) {
        if (n <= in_.remaining()) return true;
        fault_ = MeshFault{.kind = MeshFaultKind::Truncated, .part = part, .faceList = list, .at = in_.pos(),
                           .needed = n, .left = in_.remaining()};
        return false;
    }

    bool CountWord(MeshList& l, MeshPart part, std::size_t list) {
        if (!Fits(2, part, list)) return false;
        l.count = in_.i16();
        l.at = in_.pos();
        return true;
    }

    bool Take(MeshList& l, MeshPart part, std::size_t list, std::uint64_t records, std::uint64_t recordSize) {
        if (records > in_.remaining() / recordSize) {
            fault_ = MeshFault{.kind = MeshFaultKind::CountPastEnd, .part = part, .faceList = list, .at = l.at,
                               .count = l.count, .records = records, .recordSize = recordSize,
                               .left = in_.remaining()};
            return false;
        }
        l.records = in_.bytes(records * recordSize);
        return true;
    }

    // A count that must not be negative, then its records.
    bool Counted(MeshList& l, MeshPart part, std::size_t list, std::uint64_t recordSize) {
        if (!CountWord(l, part, list)) return false;
        if (l.count < 0) {
            fault_ = MeshFault{.kind = MeshFaultKind::NegativeCount, .part = part, .faceList = list, .at = l.at,
                               .count = l.count, .left = in_.remaining()};
            return false;
        }
        return Take(l, part, list, static_cast<std::uint64_t>(l.count), recordSize);
    }

    // Positive: that many normals; zero or negative: minus that many shade words (-32768 is
    // 32768 of them).
    void Normals(MeshList& l) {
        if (!CountWord(l, MeshPart::Normals, 0)) return;
        if (l.count > 0) {
            Take(l, MeshPart::Normals, 0, static_cast<std::uint64_t>(l.count), kNormalBytes);
        } else {
            Take(l, MeshPart::Normals, 0, static_cast<std::uint64_t>(-std::int32_t{l.count}), kShadeBytes);
        }
    }

    ByteReader& in_;
    bool tr4Layout_;
    std::optional<MeshFault> fault_;
};

}  // namespace

MeshRead ReadLevelMesh(ByteReader& in, LevelVersion v) { return MeshReader(in, v).Read(); }

ByteReader RecordsOf(const ByteReader& mesh, const MeshList& list) {
    ByteReader in(list.records, mesh.file(), mesh.placeAt(list.at).offset);
    in.setSection(mesh.section());
    return in;
}

void RaisePastEnd(const ByteReader& in, const MeshFault& fault) {
    const std::string detail = fault.kind == MeshFaultKind::Truncated
                                   ? ByteReader::ShortReadText(fault.needed, fault.left)
                                   : ByteReader::CountPastEndText(fault.records, fault.recordSize, fault.left);
    throw LevelError(ErrorKind::ReadPastEnd, detail, in.placeAt(fault.at));
}

}  // namespace vosk
