#include "compiler/conversion.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "support/binary_file.h"

namespace vosk {

Conversion::Conversion(const ConvertOptions& opts, Reporter& rep, std::filesystem::path newLevel,
                       std::filesystem::path work, std::vector<std::uint8_t> sourceData,
                       std::vector<std::uint8_t> baseData)
    : options(opts),
      report(rep),
      newPath(std::move(newLevel)),
      workFolder(std::move(work)),
      sourceBytes(std::move(sourceData)),
      baseBytes(std::move(baseData)),
      source(sourceBytes, kSourceRole),
      base(baseBytes, kBaseRole) {}

ByteReader& Conversion::geo() {
    if (!geometry) throw LevelError(ErrorKind::FileAccess, "the source's geometry has not been unpacked", {kGeometryRole, ""});
    return *geometry;
}

void WriteNewLevel(const Conversion& c) { WriteFileAtomically(c.newPath, c.out.data(), kNewRole); }

void WarnBaseLeftOver(const Conversion& c, std::uint64_t leftOver) {
    if (leftOver == 0) return;
    c.report.WriteLog("Warning: " + std::to_string(leftOver) + " bytes left over after the base level's samples, from offset " +
                      std::to_string(c.base.size() - leftOver) + "; copied as they are");
}

std::optional<std::uint64_t> WalkedBaseLeftOver(const Conversion& c, std::string_view from) {
    if (!c.baseMap) return std::nullopt;
    const SectionInfo* first = c.baseMap->find(from);
    const SectionInfo* samples = c.baseMap->find(section::kSampleBlock);
    if (!first || !samples || first->offset != c.base.absolutePos()) return std::nullopt;
    return c.baseMap->fileSize - samples->end();
}

std::uint64_t SectionBytes(const ByteReader& in, std::uint64_t count, std::uint32_t recordSize, const char* section) {
    std::uint64_t total = count * recordSize;  // count is at most 2^32, recordSize small: no wrap
    if (total > static_cast<std::uint64_t>(INT32_MAX)) {
        throw LevelError(ErrorKind::Overflow,
                         std::string(section) + ": " + std::to_string(count) + " records of " +
                             std::to_string(recordSize) + " bytes do not fit a 32-bit signed size",
                         {in.file(), section, in.absolutePos()});
    }
    return in.requireRecords(count, recordSize);
}

std::uint32_t SkipCountedSection(ByteReader& in, std::uint32_t recordSize, const char* section) {
    in.setSection(section);
    std::uint32_t count = in.u32();
    in.skip(SectionBytes(in, count, recordSize, section));
    return count;
}

std::uint32_t CopyCountedSection(ByteReader& in, ByteWriter& out, std::uint32_t recordSize, const char* section) {
    in.setSection(section);
    std::uint32_t count = in.u32();
    std::uint64_t n = SectionBytes(in, count, recordSize, section);
    out.u32(count);
    out.bytes(in.bytes(n));
    return count;
}

void CopyBlock(ByteReader& in, ByteWriter& out, std::uint64_t n, const char* section) {
    in.setSection(section);
    out.bytes(in.bytes(n));
}

void ExpectMarker(ByteReader& in, std::string_view marker, const char* section) {
    in.setSection(section);
    std::uint64_t at = in.absolutePos();
    auto got = in.bytes(marker.size());
    if (std::memcmp(got.data(), marker.data(), marker.size()) != 0) {
        std::string found;
        for (std::uint8_t b : got) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            found += (b >= 0x20 && b < 0x7F) ? std::string(1, static_cast<char>(b)) : std::string(hex);
        }
        throw LevelError(ErrorKind::DamagedData,
                         "expected the marker \"" + std::string(marker) + "\", found \"" + found + "\"",
                         {in.file(), section, at});
    }
}

}  // namespace vosk
