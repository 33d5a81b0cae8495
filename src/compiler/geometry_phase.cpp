#include "compiler/phases.h"
#include "support/zlib_chunk.h"

namespace vosk {

void GeometryPhase(Conversion& c) {
    c.report.WriteLog("Uncompressing geometry");
    ZlibChunk chunk = ReadChunk(c.source, "geometry chunk");
    // A stream that does not inflate to exactly the declared size is the damaged-data error.
    c.geometryBytes = UncompressChunk(chunk, kSourceRole, "geometry chunk");
    c.report.SetProgress(40);
    // The source file itself is not read again: its samples never reach the new level.
    c.geometry.emplace(c.geometryBytes, kGeometryRole);
}

}  // namespace vosk
