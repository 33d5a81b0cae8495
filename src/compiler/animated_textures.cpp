#include "compiler/animated_textures.h"

#include <string>

#include "support/byte_writer.h"
#include "support/errors.h"

namespace vosk {
namespace {

ErrorPlace SourceWord(std::size_t wordIndex) {
    // Offsets are counted in bytes from the first word of the list (the group count).
    return ErrorPlace{"source level", "animated textures", static_cast<std::uint64_t>(wordIndex) * 2};
}

}  // namespace

AnimatedTextures RebuildAnimatedTextures(std::span<const std::uint16_t> animTexWords, TextureNumberList& numbers,
                                         Reporter& log) {
    AnimatedTextures parsed;
    if (animTexWords.size() < 2) return parsed;
    log.WriteLog("Rebuilding animated textures table");

    // Word 0 is the stored group count; it is ignored and replaced by the count found.
    std::size_t consumed = 1;
    while (true) {
        if (parsed.groups.size() == kMaxAnimatedTextureGroups) {
            throw LevelError(ErrorKind::IndexOutOfRange,
                             "animated textures: more than 255 groups (group " +
                                 std::to_string(parsed.groups.size() + 1) + " starts here)",
                             SourceWord(consumed));
        }
        if (consumed >= animTexWords.size()) {
            // Only reachable when the previous group ended past the last word; a list read on
            // past its end never ends before the group limit, so it fails the same way.
            throw LevelError(ErrorKind::IndexOutOfRange,
                             "animated textures: the groups do not end at the last of the " +
                                 std::to_string(animTexWords.size()) + " words",
                             SourceWord(consumed));
        }
        const auto n = static_cast<std::int16_t>(animTexWords[consumed]);
        if (n < 0) {
            throw LevelError(ErrorKind::IndexOutOfRange,
                             "animated textures: group " + std::to_string(parsed.groups.size()) + " has " +
                                 std::to_string(n) + " as its last texture index",
                             SourceWord(consumed));
        }
        const std::size_t textures = static_cast<std::size_t>(n) + 1;
        if (textures > animTexWords.size() - consumed - 1) {
            throw LevelError(ErrorKind::IndexOutOfRange,
                             "animated textures: group " + std::to_string(parsed.groups.size()) + " of " +
                                 std::to_string(textures) + " textures runs past the last of the " +
                                 std::to_string(animTexWords.size()) + " words",
                             SourceWord(consumed));
        }
        ++consumed;
        std::vector<std::int16_t>& group = parsed.groups.emplace_back();
        group.reserve(textures);
        for (std::size_t j = 0; j < textures; ++j, ++consumed) {
            const auto t = static_cast<std::int16_t>(animTexWords[consumed]);
            group.push_back(t);
            numbers.add(t);
        }
        if (consumed == animTexWords.size()) break;
    }
    return parsed;
}

std::vector<std::uint16_t> RewrittenAnimatedTextureWords(const AnimatedTextures& parsed, const RoomTextureIds& ids) {
    std::vector<std::uint16_t> words;
    if (parsed.groups.empty()) return words;
    words.push_back(static_cast<std::uint16_t>(parsed.groups.size()));
    for (const auto& group : parsed.groups) {
        words.push_back(static_cast<std::uint16_t>(group.size() - 1));
        for (std::int16_t t : group) words.push_back(NewTextureWord(ids, t, "animated texture"));
    }
    return words;
}

void RewriteAnimatedTextures(std::span<std::uint8_t> file, std::size_t animTexPos, const AnimatedTextures& parsed,
                             const RoomTextureIds& ids, std::string_view fileRole) {
    const std::vector<std::uint16_t> words = RewrittenAnimatedTextureWords(parsed, ids);
    if (words.empty()) return;
    const std::uint64_t len = static_cast<std::uint64_t>(words.size()) * 2;
    if (animTexPos > file.size() || len > file.size() - animTexPos) {
        throw LevelError(ErrorKind::ReadPastEnd,
                         "animated textures: " + std::to_string(words.size()) + " words do not fit in the " +
                             std::to_string(file.size()) + " bytes written",
                         ErrorPlace{std::string(fileRole), "animated textures", animTexPos});
    }
    std::uint8_t* p = file.data() + animTexPos;
    for (std::uint16_t w : words) {
        StoreU16(p, w);
        p += 2;
    }
}

TextureTables BuildTextureTables(TextureNumberList& numbers, std::span<const std::uint16_t> animTexWords,
                                 std::uint32_t baseNumObjectTextures, Reporter& log) {
    TextureTables tables;
    tables.ids = BuildRoomTextureIds(numbers, baseNumObjectTextures, log, [&](TextureNumberList& list) {
        tables.animated = RebuildAnimatedTextures(animTexWords, list, log);
    });
    return tables;
}

}  // namespace vosk
