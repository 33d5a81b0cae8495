// The block a level built with the level editor's extended engine (TRNG) ends with: it begins
// with "NG", and the file's last 8 bytes are "NGLE" and the size of the whole block, those 8
// bytes included (the TRNG plugin SDK's structures.h, StrEndNgHeader: EndCheck "NGLE",
// SizeNgHeader "size of whole extra ng header").

#include <algorithm>
#include <string_view>

#include "formats/walk_parts.h"

namespace vosk::walk {

namespace {

constexpr std::string_view kTrailer = "NGLE";
constexpr std::string_view kLead = "NG";
constexpr std::uint64_t kTrailerBytes = 8;

bool HasText(std::span<const std::uint8_t> bytes, std::uint64_t at, std::string_view text) {
    return at + text.size() <= bytes.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

void WalkTrngData(StreamWalker& w) {
    ByteReader& in = w.in();
    const std::span<const std::uint8_t> file = in.data();
    if (file.size() < kTrailerBytes || !HasText(file, file.size() - kTrailerBytes, kTrailer)) return;
    const std::uint64_t samplesEnd = in.absolutePos();
    const std::uint64_t sizeAt = file.size() - 4;
    const std::uint64_t size = LoadU32(file.data() + sizeAt);
    in.setSection(std::string(section::kTrngData));
    const std::string told = "the \"NGLE\" size " + std::to_string(size);
    if (size > file.size())
        Damaged(in, sizeAt, told + " points outside the file (" + std::to_string(file.size()) + " bytes)");
    if (size > file.size() - samplesEnd)
        Damaged(in, sizeAt, told + " points before the end of the samples (offset " + std::to_string(samplesEnd) + ")");
    if (size < kTrailerBytes + kLead.size()) Damaged(in, sizeAt, told + " leaves no room for the block's \"NG\"");
    const std::uint64_t blockAt = file.size() - size;
    if (!HasText(file, blockAt, kLead)) Damaged(in, blockAt, "the TRNG data does not begin with \"NG\"");
    if (blockAt > samplesEnd) {
        w.warn(std::to_string(blockAt - samplesEnd) + " bytes left over between the samples and the TRNG data (" +
               w.at(samplesEnd) + ")");
        in.skip(blockAt - samplesEnd);
    }
    w.start(section::kTrngData);
    in.skip(size);
    w.finish(0, 0);
}

}  // namespace vosk::walk
