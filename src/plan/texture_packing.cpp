#include "plan/texture_packing.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <numeric>
#include <optional>
#include <tuple>

#include "checks/level_counts.h"
#include "support/errors.h"

namespace vosk {

namespace {

constexpr std::uint16_t kPageBits = 0x7FFF;
constexpr std::uint16_t kTriangleFlag = 0x8000;  // TR4 marks triangle textures in the tile word

// A skyline over one page: the top edge of what is placed, as runs of equal height from left
// to right. A rectangle goes where its bottom is highest up (least y), leftmost on a tie.
class Skyline {
public:
    Skyline() { runs_.push_back({0, kPageSide, 0}); }

    std::optional<std::array<int, 2>> place(int w, int h) {
        int bestY = kPageSide, bestX = 0;
        std::size_t bestRun = runs_.size();
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            const int x = runs_[i].x;
            if (x + w > kPageSide) break;
            // The rectangle rests on the highest run it spans.
            int y = 0, reach = 0;
            for (std::size_t k = i; k < runs_.size() && reach < w; ++k) {
                y = std::max(y, runs_[k].y);
                reach = runs_[k].x + runs_[k].w - x;
            }
            if (y + h <= kPageSide && y < bestY) {
                bestY = y;
                bestX = x;
                bestRun = i;
            }
        }
        if (bestRun == runs_.size()) return std::nullopt;
        raise(bestX, w, bestY + h);
        return std::array<int, 2>{bestX, bestY};
    }

private:
    struct Run {
        int x = 0, w = 0, y = 0;
    };

    // The runs under [x, x + w) become one run at height y.
    void raise(int x, int w, int y) {
        std::vector<Run> next;
        next.reserve(runs_.size() + 2);
        for (const Run& r : runs_) {
            const int end = r.x + r.w;
            if (end <= x || r.x >= x + w) {
                next.push_back(r);
                continue;
            }
            if (r.x < x) next.push_back({r.x, x - r.x, r.y});
            if (r.x <= x) next.push_back({x, w, y});
            if (end > x + w) next.push_back({x + w, end - x - w, r.y});
        }
        // Neighbours of one height are one run.
        runs_.clear();
        for (const Run& r : next) {
            if (!runs_.empty() && runs_.back().y == r.y) runs_.back().w += r.w;
            else runs_.push_back(r);
        }
    }

    std::vector<Run> runs_;
};

bool Overlap(const TexelRect& a, const TexelRect& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

TexelRect Union(const TexelRect& a, const TexelRect& b) {
    return {a.page, std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::int64_t Area(const TexelRect& r) { return std::int64_t{r.width()} * r.height(); }

TexelRect WithBorder(TexelRect r) {
    r.x0 = std::max(0, r.x0 - 1);
    r.y0 = std::max(0, r.y0 - 1);
    r.x1 = std::min(kPageSide - 1, r.x1 + 1);
    r.y1 = std::min(kPageSide - 1, r.y1 + 1);
    return r;
}

// Each source texel under some texture once.
std::uint64_t UsedTexels(const std::vector<TexelRect>& drawn) {
    std::map<std::uint32_t, std::bitset<kPageSide * kPageSide>> pages;
    for (const TexelRect& r : drawn) {
        auto& bits = pages[r.page];
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) bits.set(static_cast<std::size_t>(y * kPageSide + x));
    }
    std::uint64_t n = 0;
    for (const auto& [page, bits] : pages) n += bits.count();
    return n;
}

}  // namespace

TexelRect TextureTexels(const ObjectTexture& t, bool triangle) {
    const std::size_t corners = triangle ? 3 : 4;
    TexelRect r{static_cast<std::uint32_t>(t.tile & kPageBits), kPageSide, kPageSide, -1, -1};
    for (std::size_t k = 0; k < corners; ++k) {
        r.x0 = std::min<int>(r.x0, t.corners[k].xPixel);
        r.x1 = std::max<int>(r.x1, t.corners[k].xPixel);
        r.y0 = std::min<int>(r.y0, t.corners[k].yPixel);
        r.y1 = std::max<int>(r.y1, t.corners[k].yPixel);
    }
    return r;
}

PackedMove TexturePacking::moveOf(std::uint32_t texture) const {
    auto it = moves.find(texture);
    if (it != moves.end()) return it->second;
    throw LevelError(ErrorKind::IndexOutOfRange,
                     "object texture " + std::to_string(texture) + " has no place on the packed texture pages",
                     {"new level", "texture pages"});
}

std::string TexturePacking::line(std::uint64_t basePages) const {
    const double total = double(sourcePages) * kPageSide * kPageSide;
    const long unused = total > 0 ? std::lround(100.0 * (total - double(usedTexels)) / total) : 0;
    return "Texture pages: " + std::to_string(basePages) + " from the base, " + std::to_string(pages) +
           " packed from the source's " + std::to_string(sourcePages) + " (" + std::to_string(unused) +
           " % of their texels unused)";
}

bool PacksSourcePages(LevelVersion target) { return target != LevelVersion::Tr5 && target != LevelVersion::Tr4; }

TexturePacking PackTextures(std::span<const ObjectTexture> textures, const std::set<std::uint16_t>& used,
                            std::uint32_t sourcePages) {
    TexturePacking p;
    p.sourcePages = sourcePages;
    std::vector<TexelRect> drawn;
    std::vector<std::uint16_t> numbers(used.begin(), used.end());
    // A number past the table is not packed: the writers name it in their own error.
    std::erase_if(numbers, [&](std::uint16_t n) { return n >= textures.size(); });
    for (std::uint16_t n : numbers) drawn.push_back(TextureTexels(textures[n], (textures[n].tile & kTriangleFlag) != 0));
    p.usedTexels = UsedTexels(drawn);

    // Texels shared once: rectangles of one page that overlap become their common bounding box
    // where that box is no larger than the two apart (one inside the other, or overlapping
    // much), until no two of a page do. Real levels map many textures onto shared texels;
    // carried apart, those texels would fill pages twice.
    std::vector<TexelRect> bordered;
    bordered.reserve(drawn.size());
    for (const TexelRect& r : drawn) bordered.push_back(WithBorder(r));
    std::map<std::uint32_t, std::vector<TexelRect>> onPage;
    for (const TexelRect& r : bordered) onPage[r.page].push_back(r);
    for (auto& [page, rects] : onPage) {
        for (bool merged = true; merged;) {
            merged = false;
            std::vector<TexelRect> kept;
            for (const TexelRect& r : rects) {
                auto hit = std::find_if(kept.begin(), kept.end(), [&](const TexelRect& k) { return Overlap(k, r) && Area(Union(k, r)) <= Area(k) + Area(r); });
                if (hit == kept.end()) {
                    kept.push_back(r);
                    continue;
                }
                *hit = Union(*hit, r);
                merged = true;
            }
            rects = std::move(kept);
        }
        // A fixed order of the page's rectangles, whatever order the textures came in.
        std::sort(rects.begin(), rects.end(),
                  [](const TexelRect& a, const TexelRect& b) { return std::tie(a.y0, a.x0) < std::tie(b.y0, b.x0); });
        p.rects.insert(p.rects.end(), rects.begin(), rects.end());
    }
    std::vector<std::size_t> keptIn(bordered.size());
    for (std::size_t i = 0; i < bordered.size(); ++i) {
        keptIn[i] = static_cast<std::size_t>(
            std::find_if(p.rects.begin(), p.rects.end(), [&](const TexelRect& k) { return k.contains(bordered[i]); }) -
            p.rects.begin());
    }

    // Tallest first, then widest, onto the first page with room.
    std::vector<std::size_t> packOrder(p.rects.size());
    std::iota(packOrder.begin(), packOrder.end(), std::size_t{0});
    std::stable_sort(packOrder.begin(), packOrder.end(), [&](std::size_t a, std::size_t b) {
        const TexelRect &ra = p.rects[a], &rb = p.rects[b];
        return std::pair(ra.height(), ra.width()) > std::pair(rb.height(), rb.width());
    });
    p.placed.resize(p.rects.size());
    std::vector<Skyline> pages;
    for (std::size_t k : packOrder) {
        const TexelRect& r = p.rects[k];
        std::optional<std::array<int, 2>> at;
        std::size_t page = 0;
        for (; page < pages.size() && !at; ++page) at = pages[page].place(r.width(), r.height());
        if (!at) {
            pages.emplace_back();
            at = pages.back().place(r.width(), r.height());
            page = pages.size();
        }
        const std::uint32_t newPage = static_cast<std::uint32_t>(page - 1);
        p.placed[k] = {newPage, (*at)[0], (*at)[1], (*at)[0] + r.width() - 1, (*at)[1] + r.height() - 1};
    }
    p.pages = static_cast<std::uint32_t>(pages.size());

    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const TexelRect &from = p.rects[keptIn[i]], &to = p.placed[keptIn[i]];
        p.moves[numbers[i]] = {to.page, to.x0 - from.x0, to.y0 - from.y0};
    }
    return p;
}

TexturePacking PackSourceTextures(const LevelMap& source, LevelBytes file, std::span<const std::uint16_t> meshTextures) {
    std::set<std::uint16_t> used;
    for (std::uint16_t t : ReadRoomFaceTextures(source, file)) used.insert(t);
    AddAnimatedTextureNumbers(ReadAnimatedTextureWords(source, file), used);
    for (std::uint16_t t : meshTextures) used.insert(static_cast<std::uint16_t>(t & kPageBits));
    return PackTextures(ReadObjectTextures(source, file), used, static_cast<std::uint32_t>(PageCount(source, file)));
}

}  // namespace vosk
