#include "tools/levelinfo/render_level.h"

#include <charconv>
#include <chrono>
#include <ostream>

#include "render/level_scene.h"
#include "render/png_writer.h"

namespace vosk::levelinfo {

namespace {

// Shows the share drawn once the picture has taken longer than a moment; quiet otherwise.
class Progress : public Reporter {
public:
    explicit Progress(std::ostream& out) : out_(out), start_(std::chrono::steady_clock::now()) {}
    ~Progress() override {
        if (shown_) out_ << "\n";
    }

    void WriteLog(std::string_view message) override { out_ << "levelinfo: " << message << "\n"; }
    void SetProgress(std::int16_t value) override {
        if (!shown_ && std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(500)) return;
        if (shown_ && value == last_) return;
        shown_ = true;
        last_ = value;
        out_ << "\rlevelinfo: drawing " << value << "%" << std::flush;
    }
    void ShowMessage(std::string_view, std::string_view text) override { WriteLog(text); }
    void WriteFileOnly(std::string_view) override {}

private:
    std::ostream& out_;
    std::chrono::steady_clock::time_point start_;
    bool shown_ = false;
    std::int16_t last_ = -1;
};

std::optional<int> Side(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 16384) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto w = Side(std::string_view(text).substr(0, x));
    auto h = Side(std::string_view(text).substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

void RenderLevel(const LevelMap& map, std::span<const std::uint8_t> bytes, const RenderRequest& request,
                 std::ostream& status) {
    Progress progress(status);
    render::WritePng(
        render::RenderLevelPicture(map, bytes, request.room, request.width, request.height, &progress), request.out);
}

}  // namespace vosk::levelinfo
