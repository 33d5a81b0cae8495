#include "app/convert/gui/settings_file.h"

#include <algorithm>
#include <system_error>

#include "support/binary_file.h"
#include "support/byte_reader.h"
#include "support/byte_writer.h"

namespace vosk::gui {

namespace {

void PutText(ByteWriter& out, const FixedText& text) {
    out.bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void GetText(ByteReader& in, FixedText& text) {
    auto bytes = in.bytes(text.size());
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<std::uint8_t*>(text.data()));
}

}  // namespace

std::vector<std::uint8_t> EncodeSettings(const Settings& settings) {
    if (settings.Levels.size() > kMaxLevels) {
        throw LevelError(ErrorKind::Overflow, "more than 255 levels cannot be saved", {kSettingsFileName, "levels"});
    }
    ByteWriter out;
    out.reserve(5 + settings.Levels.size() * kLevelEntryFileSize + kTextFieldSize);
    out.u32(SettingsMagic);
    out.u8(static_cast<std::uint8_t>(settings.Levels.size()));
    for (const LevelEntry& e : settings.Levels) {
        PutText(out, e.SourcePath);
        PutText(out, e.BasePath);
        PutText(out, e.NewPath);
        PutText(out, e.Name);
        out.i16(e.WeatherIndex);
        out.i16(e.LaraTypeIndex);
        out.i16(e.OptimizeTextures);
        out.i16(e.Cutscene);
        out.i16(e.EraseStatics);
        out.i16(e.EraseItems);
        out.u8(e.UvRange);
        out.bytes(e.Reserved);
    }
    PutText(out, settings.TrleFolder);
    return out.take();
}

std::optional<Settings> DecodeSettings(std::span<const std::uint8_t> bytes) {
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
