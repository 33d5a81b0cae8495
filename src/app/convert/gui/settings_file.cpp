#include "app/convert/gui/settings_file.h"

#include <algorithm>
#include <system_error>

#include "support/binary_file.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"

namespace vosk::gui {

namespace {

// Every text of the file, in the file's order.
template <typename SettingsT>
auto Texts(SettingsT& settings) {
    std::vector<decltype(&settings.TrleFolder)> texts;
    texts.reserve(settings.Levels.size() * 4 + 1);
    for (auto& e : settings.Levels) {
        for (auto* text : {&e.SourcePath, &e.BasePath, &e.NewPath, &e.Name}) texts.push_back(text);
    }
    texts.push_back(&settings.TrleFolder);
    return texts;
}

// The field's bytes in `codePage`; nothing when a letter has no place there or the text does
// not fit the field.
std::optional<std::string> FieldBytes(const FixedText& text, unsigned codePage) {
    std::optional<std::string> bytes = CodePageFromUtf8(text, codePage);
    if (!bytes || bytes->size() > kTextFieldSize) return std::nullopt;
    // A set field is padded with blanks, a field never set (or ending in zero bytes) with zeros.
    bytes->resize(kTextFieldSize, text.empty() || text.back() == '\0' ? '\0' : ' ');
    return bytes;
}

// The texts of `settings` in `codePage`, in the file's order; nothing when one does not fit.
std::optional<std::vector<std::string>> EncodeTexts(const Settings& settings, unsigned codePage) {
    std::vector<std::string> out;
    for (const FixedText* text : Texts(settings)) {
        std::optional<std::string> bytes = FieldBytes(*text, codePage);
        if (!bytes) return std::nullopt;
        out.push_back(std::move(*bytes));
    }
    return out;
}

// The texts in UTF-8, each cut to the field's size where a text read in a one-byte code page
// outgrew it.
std::vector<std::string> Utf8Texts(const Settings& settings) {
    std::vector<std::string> out;
    for (const FixedText* text : Texts(settings)) {
        FixedText cut = *text;
        if (cut.size() > kTextFieldSize) SetFixedText(cut, *text);
        std::string bytes = FieldBytes(cut, kUtf8CodePage).value_or(cut);
        bytes.resize(kTextFieldSize, '\0');
        out.push_back(std::move(bytes));
    }
    return out;
}

// Reads the texts, kept as raw bytes, as UTF-8 when all are, otherwise in `ansiCodePage`, or
// in Windows-1252 when they are not text there either.
void ReadTexts(Settings& settings, unsigned ansiCodePage) {
    const auto texts = Texts(settings);
    if (std::all_of(texts.begin(), texts.end(), [](const FixedText* t) { return IsUtf8(*t); })) return;
    for (unsigned codePage : {ansiCodePage, kWesternAnsiCodePage}) {
        std::vector<std::string> read;
        for (const FixedText* text : texts) {
            std::optional<std::string> utf8 = Utf8FromCodePage(*text, codePage);
            if (!utf8) break;
            read.push_back(std::move(*utf8));
        }
        if (read.size() != texts.size()) continue;
        for (std::size_t i = 0; i < texts.size(); ++i) *texts[i] = std::move(read[i]);
        settings.TextCodePage = codePage;
        return;
    }
}

void GetText(ByteReader& in, FixedText& text) {
    auto bytes = in.bytes(kTextFieldSize);
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

std::vector<std::uint8_t> EncodeSettings(const Settings& settings) {
    if (settings.Levels.size() > kMaxLevels) {
        throw LevelError(ErrorKind::Overflow, "more than 255 levels cannot be saved", {kSettingsFileName, "levels"});
    }
    std::optional<std::vector<std::string>> inCodePage = EncodeTexts(settings, settings.TextCodePage);
    const std::vector<std::string> texts = inCodePage ? std::move(*inCodePage) : Utf8Texts(settings);
    ByteWriter out;
    auto text = texts.begin();
    auto putText = [&] {
        out.bytes({reinterpret_cast<const std::uint8_t*>(text->data()), text->size()});
        ++text;
    };
    out.reserve(5 + settings.Levels.size() * kLevelEntryFileSize + kTextFieldSize);
    out.u32(SettingsMagic);
    out.u8(static_cast<std::uint8_t>(settings.Levels.size()));
    for (const LevelEntry& e : settings.Levels) {
        for (int field = 0; field < 4; ++field) putText();
        out.i16(e.WeatherIndex);
        out.i16(e.LaraTypeIndex);
        out.i16(e.OptimizeTextures);
        out.i16(e.Cutscene);
        out.i16(e.EraseStatics);
        out.i16(e.EraseItems);
        out.u8(e.UvRange);
        out.bytes(e.Reserved);
    }
    putText();
    return out.take();
}

std::optional<Settings> DecodeSettings(std::span<const std::uint8_t> bytes, unsigned ansiCodePage) {
    if (bytes.size() < 4 || LoadU32(bytes.data()) != SettingsMagic) return std::nullopt;
    ByteReader in(bytes, kSettingsFileName);
    in.setSection("header");
    in.u32();
    std::uint8_t count = in.u8();
    in.setSection("levels");
    in.requireRecords(count, kLevelEntryFileSize);
    Settings s;
    s.Levels.resize(count);
    for (LevelEntry& e : s.Levels) {
        GetText(in, e.SourcePath);
        GetText(in, e.BasePath);
        GetText(in, e.NewPath);
        GetText(in, e.Name);
        e.WeatherIndex = in.i16();
        e.LaraTypeIndex = in.i16();
        e.OptimizeTextures = in.i16();
        e.Cutscene = in.i16();
        e.EraseStatics = in.i16();
        e.EraseItems = in.i16();
        e.UvRange = in.u8();
        auto reserved = in.bytes(e.Reserved.size());
        std::copy(reserved.begin(), reserved.end(), e.Reserved.begin());
    }
    in.setSection("TRLE folder");
    GetText(in, s.TrleFolder);
    ReadTexts(s, ansiCodePage);
    return s;
}

std::optional<Settings> ReadSettingsFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::vector<std::uint8_t> bytes = ReadWholeFile(path, kSettingsFileName);
    return DecodeSettings(bytes);
}

void WriteSettingsFile(const std::filesystem::path& path, const Settings& settings) {
    WriteFileAtomically(path, EncodeSettings(settings), kSettingsFileName);
}

bool AddLevel(Settings& settings, std::string_view name) {
    if (settings.Levels.size() >= kMaxLevels) return false;
    LevelEntry e;
    SetFixedText(e.Name, name);
    settings.Levels.push_back(e);
    return true;
}

}  // namespace vosk::gui
