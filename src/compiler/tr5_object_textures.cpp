#include <charconv>
#include <string>

#include "compiler/animated_textures.h"
#include "compiler/source_object_textures.h"
#include "compiler/static_meshes_phase.h"
#include "compiler/tr5_phases.h"
#include "formats/record_sizes.h"
#include "support/numeric.h"

namespace vosk {

namespace {

constexpr std::uint32_t kSourceRecord = 38;  // TR4 object texture
constexpr std::size_t kTileAt = 2;

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::uint8_t Tr5UvValue(std::string_view text, const ErrorPlace& place) {
    // The numeric value of the text: its leading number, as the window's field is read;
    // text without one gives 0.
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return 0;
    text = text.substr(0, static_cast<std::size_t>(end - text.data()));
    std::int32_t rounded = RoundHalfEvenI32(value, "UV range", place);
    if (rounded < 0 || rounded > 255) {
        throw LevelError(ErrorKind::Overflow, "UV range " + std::string(text) + " does not fit a byte (0 to 255)",
                         place);
    }
    return static_cast<std::uint8_t>(rounded);
}

void Tr5ObjectTexturesPhase(Conversion& c) {
    // The source's UV value is passed: the user's choice replaces it.
    const std::span<const std::uint8_t> sourceTextures = ReadSourceObjectTextureRecords(c.geo());
    const std::size_t sourceCount = sourceTextures.size() / kSourceRecord;

    std::uint8_t uv = Tr5UvValue(c.options.uvRange, {kNewRole, "animated texture UV", c.out.pos()});
    c.out.u8(uv);
    c.out.text("TEX");
    c.out.u8(uv);

    // The base's UV byte and its four-byte marker ("TEX" and one more byte): five bytes.
    c.base.setSection("animated texture UV");
    c.base.u8();
    ExpectMarker(c.base, "TEX", "texture marker");
    c.base.skip(1);
    c.base.setSection("object textures");
    std::uint32_t baseCount = c.base.u32();
    auto baseTextures =
        c.base.bytes(SectionBytes(c.base, baseCount, sizes::ObjectTexture(LevelVersion::Tr5), "object textures"));

    TextureNumberList numbers;
    for (std::int32_t n : c.faceTextures) numbers.add(n);
    AddCarriedTextureNumbers(c, numbers);
    TextureTables tables = BuildTextureTables(numbers, c.animTexWords, baseCount, c.report);
    RemapTr5TextureIds(c.out.data(), c.tr5.faces, tables.ids, c.report);
    RewriteAnimatedTextures(c.out.data(), c.animTexPos, tables.animated, tables.ids);
    SetCarriedTextureWords(c, tables.ids);

    c.out.u32(baseCount + static_cast<std::uint32_t>(tables.ids.entries.size()));
    c.out.bytes(baseTextures);
    for (const RoomTextureId& id : tables.ids.entries) {
        CheckSourceTextureNumber(id.sourceId, sourceCount);
        std::size_t at = c.out.pos();
        c.out.bytes(sourceTextures.subspan(std::size_t{static_cast<std::uint32_t>(id.sourceId)} * kSourceRecord,
                                           kSourceRecord));
        // The page moves past the base's pages; the tile's triangle flag stays.
        auto tile = static_cast<std::int16_t>(LoadU16(c.out.data().data() + at + kTileAt));
        c.out.patchU16(at + kTileAt, static_cast<std::uint16_t>(CheckedI16(
                                         std::int64_t{tile} + c.basePageCount, "texture page plus base page count",
                                         {kNewRole, "object textures", at + kTileAt})));
        c.out.u16(0);  // the TR5 record's filler
    }
    c.report.SetProgress(90);
}

}  // namespace vosk
