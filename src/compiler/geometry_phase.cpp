#include "compiler/phases.h"
#include "support/zlib_chunk.h"

namespace vosk {

void GeometryPhase(Conversion& c) {
    c.report.WriteLog("Uncompressing geometry");
    ZlibChunk chunk = ReadChunk(c.source, "geometry chunk");
    // The source's one walk inflated this chunk already; its stream is read from there. Without
    // that walk, a stream that does not inflate to exactly the declared size is the
    // damaged-data error.
    std::span<const std::uint8_t> stream;
    if (c.sourceMap && !c.sourceMap->geometry.empty()) {
        stream = c.sourceMap->geometry;
    } else {
        c.geometryBytes = UncompressChunk(chunk, kSourceRole, "geometry chunk");
        stream = c.geometryBytes;
    }
    c.report.SetProgress(40);
    // The source file itself is not read again: its samples never reach the new level.
    c.geometry.emplace(stream, kGeometryRole);
}

}  // namespace vosk
