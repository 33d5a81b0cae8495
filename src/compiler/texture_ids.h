#pragma once
// The room texture table: which source object texture numbers the converted rooms (and the
// source's animated textures) use, and the object texture number each gets in the new level.
// The new level keeps the base level's object textures first, so new numbers start at the
// base level's count, in the order the numbers take as decimal text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/errors.h"
#include "support/log.h"

namespace vosk {

// The order of a sorted list of texts: character by character, letters compared without
// case, a shorter text before a longer one it starts. So "10" < "9" and "-3" < "0".
bool TextOrderLess(std::string_view a, std::string_view b);

// Collects texture numbers as the room converters and the animated texture parse produce them,
// one per face or per animated texture entry, duplicates included.
class TextureNumberList {
public:
    void add(std::int32_t number) { numbers_.push_back(number); }
    std::size_t size() const noexcept { return numbers_.size(); }
    bool empty() const noexcept { return numbers_.empty(); }
    void clear() noexcept { numbers_.clear(); }
    // In the order they were added.
    const std::vector<std::int32_t>& numbers() const noexcept { return numbers_; }
    // All numbers in text order (what a sorted list of their decimal texts shows).
    std::vector<std::int32_t> sortedNumbers() const;

private:
    std::vector<std::int32_t> numbers_;
};

struct RoomTextureId {
    std::int32_t sourceId = 0;  // texture number used by the source's faces or animated textures
    std::int32_t newId = 0;     // its object texture number in the new level
};

struct RoomTextureIds {
    std::vector<RoomTextureId> entries;  // NumRoomTextureIds entries, in table order
    // Traces of the build: the distinct numbers in table order followed by the end marker "a",
    // and the new numbers in order (the remaps append "========" to it).
    std::vector<std::string> distinctTrace;
    std::vector<std::string> newIdTrace;

    std::int16_t count() const noexcept { return static_cast<std::int16_t>(entries.size()); }
};

// Called by BuildRoomTextureIds after its log line, so that the animated textures can add
// their numbers (see RebuildAnimatedTextures).
using AddMoreTextureNumbers = std::function<void(TextureNumberList&)>;

// Logs "Building room texture IDs", lets `addMore` add numbers, then makes one entry per
// distinct non-negative number (0 included), in text order, with new numbers counting up from
// `baseNumObjectTextures`. More than 32767 entries, or a new number past the 32-bit range,
// raise the overflow error.
RoomTextureIds BuildRoomTextureIds(TextureNumberList& numbers, std::uint32_t baseNumObjectTextures,
                                   Reporter& log, const AddMoreTextureNumbers& addMore = {});

// Index of the first entry whose source number equals `id`; 0 when none does, so a missing
// number takes entry 0's new number.
std::int16_t FindTextureID(const RoomTextureIds& ids, std::int16_t id);

// New number of entry `index`. An empty table still has its one spare entry, whose new number
// is 0; that is what a lookup in an empty table yields.
std::int32_t NewIdAt(const RoomTextureIds& ids, std::int16_t index);

// The new texture number for a face or animated texture number, as a 16-bit word:
// NewIdAt(FindTextureID(id)). A new number above 32767 raises the overflow error naming `what`
// and `place`.
std::uint16_t NewTextureWord(const RoomTextureIds& ids, std::int16_t id, const char* what,
                             const ErrorPlace& place = {});

}  // namespace vosk
