#include "compiler/texture_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <utility>

#include "support/errors.h"

namespace vosk {

bool TextOrderLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

namespace {

// Sorts numbers by their decimal texts; equal numbers end up next to each other.
void SortByText(std::vector<std::int32_t>& numbers) {
    std::vector<std::pair<std::string, std::int32_t>> keyed;
    keyed.reserve(numbers.size());
    for (std::int32_t v : numbers) keyed.emplace_back(std::to_string(v), v);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return TextOrderLess(x.first, y.first); });
    for (std::size_t i = 0; i < keyed.size(); ++i) numbers[i] = keyed[i].second;
}

}  // namespace

std::vector<std::int32_t> TextureNumberList::sortedNumbers() const {
    std::vector<std::int32_t> out = numbers_;
    SortByText(out);
    return out;
}

RoomTextureIds BuildRoomTextureIds(TextureNumberList& numbers, std::uint32_t baseNumObjectTextures, Reporter& log,
                                   const AddMoreTextureNumbers& addMore) {
    log.WriteLog("Building room texture IDs");
    if (addMore) addMore(numbers);

    // Walking the numbers in text order and keeping each value that differs from the last one
    // kept gives each distinct number once (equal texts are neighbours). Negative numbers get
    // no entry; 0 gets one like any other number.
    std::vector<std::int32_t> distinct;
    distinct.reserve(numbers.size());
    for (std::int32_t v : numbers.numbers()) {
        if (v >= 0) distinct.push_back(v);
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    SortByText(distinct);

    if (distinct.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        throw LevelError(ErrorKind::Overflow,
                         "the rooms and animated textures use " + std::to_string(distinct.size()) +
                             " different texture numbers; the room texture table holds at most 32767",
                         ErrorPlace{"source level", "object textures", ErrorPlace::kNoOffset});
    }

    RoomTextureIds ids;
    ids.entries.reserve(distinct.size());
    ids.distinctTrace.reserve(distinct.size() + 1);
    ids.newIdTrace.reserve(distinct.size() + 1);
    for (std::int32_t v : distinct) ids.distinctTrace.push_back(std::to_string(v));
    ids.distinctTrace.emplace_back("a");

    for (std::size_t i = 0; i < distinct.size(); ++i) {
        const std::int64_t newId = static_cast<std::int64_t>(i) + baseNumObjectTextures;
        if (newId > std::numeric_limits<std::int32_t>::max()) {
            throw LevelError(ErrorKind::Overflow,
                             "new object texture number " + std::to_string(newId) +
                                 " (base level count " + std::to_string(baseNumObjectTextures) +
                                 " plus entry " + std::to_string(i) + ") is outside the 32-bit range",
                             ErrorPlace{"base level", "object textures", ErrorPlace::kNoOffset});
        }
        ids.entries.push_back({distinct[i], static_cast<std::int32_t>(newId)});
        ids.newIdTrace.push_back(std::to_string(newId));
    }
    return ids;
}

std::int16_t FindTextureID(const RoomTextureIds& ids, std::int16_t id) {
    const std::int32_t wanted = id;
    for (std::size_t i = 0; i < ids.entries.size(); ++i) {
        if (ids.entries[i].sourceId == wanted) return static_cast<std::int16_t>(i);
    }
    return 0;
}

std::int32_t NewIdAt(const RoomTextureIds& ids, std::int16_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < ids.entries.size()) return ids.entries[index].newId;
    if (index == ids.count()) return 0;  // the spare entry after the last one is never filled
    throw LevelError(ErrorKind::IndexOutOfRange,
                     "room texture table entry " + std::to_string(index) + " does not exist (" +
                         std::to_string(ids.entries.size()) + " entries)");
}

std::uint16_t NewTextureWord(const RoomTextureIds& ids, std::int16_t id, const char* what,
                             const ErrorPlace& place) {
    const std::int32_t newId = NewIdAt(ids, FindTextureID(ids, id));
    if (newId > std::numeric_limits<std::int16_t>::max()) {
        throw LevelError(ErrorKind::Overflow, std::string(what) + ": texture number " + std::to_string(id) +
                                                  " becomes object texture " + std::to_string(newId) +
                                                  ", above the 16-bit limit 32767",
                         place);
    }
    return static_cast<std::uint16_t>(newId);
}

}  // namespace vosk
