#include "tools/levelinfo/render_level.h"

#include <charconv>
#include <chrono>
#include <ostream>
#include <utility>

#include "render/level_scene.h"
#include "render/render.h"
#include "render/png_writer.h"

namespace vosk::levelinfo {

namespace {

// Shows the share done of each stage once the picture has taken longer than a moment;
// quiet otherwise.
class Progress : public Reporter {
public:
    Progress(std::ostream& out, std::string program)
        : out_(out), program_(std::move(program)), start_(std::chrono::steady_clock::now()) {}
    ~Progress() override {
        if (shown_) out_ << "\n";
    }

    void stage(const char* name) {
        stage_ = name;
        last_ = -1;
    }
    void WriteLog(std::string_view message) override { out_ << program_ << ": " << message << "\n"; }
    void SetProgress(std::int16_t value) override {
        if (!shown_ && std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(500)) return;
        if (value == last_) return;
        shown_ = true;
        last_ = value;
        out_ << "\r" << program_ << ": " << stage_ << " " << value << "%   " << std::flush;
    }
    void ShowMessage(std::string_view, std::string_view text) override { WriteLog(text); }
    void WriteFileOnly(std::string_view) override {}

private:
    std::ostream& out_;
    std::string program_;
    std::chrono::steady_clock::time_point start_;
    const char* stage_ = "";
    bool shown_ = false;
    std::int16_t last_ = -1;
};

std::optional<int> Side(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool whole = error == std::errc() && end == text.data() + text.size();
    if (!whole || value < 1 || value > render::kMaxPictureSide) return std::nullopt;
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
    Progress progress(status, request.program);
    progress.stage("drawing");
    render::Image image = render::RenderLevelPicture(map, bytes, request.room, request.width, request.height, &progress);
    progress.stage("writing");
    render::WritePng(image, request.out, &progress);
}

}  // namespace vosk::levelinfo
