#pragma once
// Animated textures: the level keeps them as one list of 16-bit words, a group count and then
// per group n followed by n + 1 texture numbers. Their numbers must get entries in the room
// texture table even when no face uses them, and the list must later carry the new numbers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "compiler/texture_ids.h"
#include "support/log.h"

namespace vosk {

inline constexpr std::size_t kMaxAnimatedTextureGroups = 255;

struct AnimatedTextures {
    // Texture numbers per group, as parsed; a group's n is its size minus 1.
    std::vector<std::vector<std::int16_t>> groups;
};

// Parses the source's word list (word 0, the stored group count, is not trusted: groups are
// counted by consuming the words) and adds every texture number to `numbers`. Lists of fewer
// than two words parse to no group and log nothing; otherwise logs
// "Rebuilding animated textures table". A 256th group, a negative n, or groups that do not end
// exactly at the last word raise the index error.
AnimatedTextures RebuildAnimatedTextures(std::span<const std::uint16_t> animTexWords, TextureNumberList& numbers,
                                         Reporter& log);

// The word list with the parsed groups' new numbers: group count, then per group n and the new
// numbers. Same length as the parsed list. Empty when there is no group.
std::vector<std::uint16_t> RewrittenAnimatedTextureWords(const AnimatedTextures& parsed, const RoomTextureIds& ids);

// Writes RewrittenAnimatedTextureWords over the copied words starting at `animTexPos` (the
// first word, right after the word count) in `file`; nothing when there is no group.
// `fileRole` names the buffer in errors ("new level", or the work file the section sits in).
void RewriteAnimatedTextures(std::span<std::uint8_t> file, std::size_t animTexPos, const AnimatedTextures& parsed,
                             const RoomTextureIds& ids, std::string_view fileRole = "new level");

// The usual call of the texture phase: BuildRoomTextureIds with the animated textures'
// numbers registered by RebuildAnimatedTextures, in the log order of the pipeline.
struct TextureTables {
    RoomTextureIds ids;
    AnimatedTextures animated;
};
TextureTables BuildTextureTables(TextureNumberList& numbers, std::span<const std::uint16_t> animTexWords,
                                 std::uint32_t baseNumObjectTextures, Reporter& log);

}  // namespace vosk
