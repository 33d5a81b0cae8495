// pellox-cli's object pictures as a user makes them: the PNG read back with libpng (as any
// picture viewer reads it), its size and pixels; and the refusals with their exit codes.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "formats/level_version.h"
#include "support/binary_file.h"
#include "test_support/box_objects.h"
#include "tools/levelgen/levelgen.h"

namespace {

namespace fs = std::filesystem;
using vosk::LevelVersion;

struct CliRun {
    int exit = -1;
    std::string out, err;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, because the
// failed stream's iterator equals the end iterator at once.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs pellox-cli through the shell with std::system. Standard output and standard error are
// redirected into out.txt and err.txt in `dir` and read back afterwards. The wait status is
// decoded with the POSIX macros, so a run that did not exit normally, such as one killed by a
// signal, reports exit -1.
CliRun Cli(const std::string& args, const fs::path& dir) {
    const std::string cmd = std::string(PELLOX_CLI) + " " + args + " >" + (dir / "out.txt").string() + " 2>" +
                            (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir / "out.txt"), Slurp(dir / "err.txt")};
}

// Removes whatever an earlier run left under this name, so each test starts from an empty
// directory of its own.
fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("vosk_preview_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Uses libpng's simplified API, setting the RGBA format after the header is read so libpng
// converts any stored form to 4 bytes a pixel, with rows packed (stride 0). On any failure it
// returns an empty 0×0 Picture, which the callers' size or emptiness assertions then catch.
Picture ReadPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    Picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) return {};
    return p;
}

struct Statistics {
    std::size_t drawn = 0;          // pixels unlike the corner pixel (the background)
    // Counted over RGB only; alpha is left out of the key.
    std::size_t distinctColours = 0;
};

// The background is taken from the top-left pixel, and only RGB is compared. For a 200×150 picture
// there are 30000 pixels, so the preview test asks for more than 20 and fewer than 30000 of them
// to differ. The `i + 3` bound skips a trailing partial pixel, and an empty picture gives zeros.
Statistics Measure(const Picture& p) {
    Statistics s;
    std::set<std::uint32_t> colours;
    const std::uint8_t* background = p.rgba.data();
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        const std::uint8_t* px = &p.rgba[i];
        // Packs red, green and blue into one 24-bit key: R | G<<8 | B<<16.
        colours.insert(px[0] | px[1] << 8 | px[2] << 16);
        if (px[0] != background[0] || px[1] != background[1] || px[2] != background[2]) ++s.drawn;
    }
    s.distinctColours = colours.size();
    return s;
}

// Writes the serialized level under the generator's default file name for its version and returns
// the path for the command line.
std::string WriteLevel(const vosk::gen::Level& level, const fs::path& dir) {
    const fs::path path = dir / vosk::gen::DefaultFileName(level.version, 1);
    vosk::WriteWholeFile(path, vosk::gen::Serialize(level), "level");
    return path.string();
}

const LevelVersion kVersions[] = {LevelVersion::Tr1, LevelVersion::Tub, LevelVersion::Tr2,
                                  LevelVersion::Tr3, LevelVersion::Tr4, LevelVersion::Tr5};

// For each version it draws moveable slot 0 and the first static mesh, found by its staticId, at
// two different sizes. It checks the exit code, the report line, the PNG's size against --size,
// and that the object covers some but not all of the picture.
TEST(PreviewCli, DrawsMoveablesAndStaticMeshesOfEveryVersion) {
    const fs::path dir = FreshDir("every_version");
    for (LevelVersion v : kVersions) {
        vosk::gen::Level g = vosk::gen::Generate({.version = v, .seed = 1});
        vosk::test::GiveBoxes(g);
        const std::string level = WriteLevel(g, dir);
        const std::string picture = (dir / "object.png").string();
        struct Case {
            std::string option;
            int width, height;
        };
        const Case cases[] = {
            {"--preview 0", 200, 150},
            {"--static " + std::to_string(g.staticMeshes[0].staticId), 96, 128},
        };
        for (const Case& c : cases) {
            // Clearing the picture first keeps a file left from the previous case from passing for
            // this one.
            fs::remove(picture);
            const CliRun run = Cli(level + " " + c.option + " " + picture + " --size " + std::to_string(c.width) +
                                       "x" + std::to_string(c.height),
                                   dir);
            const std::string what = std::string(vosk::VersionName(v)) + " " + c.option;
            ASSERT_EQ(run.exit, 0) << what << "\n" << run.err;
            // Only the text from "]" onward is matched; whatever the line begins with is not
            // checked.
            EXPECT_NE(run.out.find("] Preview written: " + picture + "\n"), std::string::npos) << run.out;
            const Picture p = ReadPng(picture);
            ASSERT_EQ(p.width, c.width) << what;
            ASSERT_EQ(p.height, c.height) << what;
            const Statistics s = Measure(p);
            EXPECT_GT(s.drawn, 20u) << what << ": the object covers part of the picture";
            EXPECT_LT(s.drawn, p.rgba.size() / 4) << what << ": and leaves background around it";
            EXPECT_GE(s.distinctColours, 3u) << what << ": textured and lit, not one flat colour";
        }
    }
}

// Yaw 180 shows the back and pitch 80 looks from above. The pictures are only required to differ
// from the first one, not to match any particular image.
TEST(PreviewCli, TurningTheCameraChangesThePicture) {
    const fs::path dir = FreshDir("turning");
    vosk::gen::Level g = vosk::gen::Generate({.version = LevelVersion::Tr4, .seed = 1});
    vosk::test::GiveBoxes(g);
    const std::string level = WriteLevel(g, dir);
    std::vector<std::vector<std::uint8_t>> pictures;
    // Each view overwrites the same file, so its pixels are copied out before the next run.
    for (const char* view : {"--yaw 0 --pitch 10", "--yaw 180 --pitch 10", "--yaw 0 --pitch 80"}) {
        const std::string picture = (dir / "object.png").string();
        const CliRun run = Cli(level + " --preview 0 " + picture + " --size 128x128 " + view, dir);
        ASSERT_EQ(run.exit, 0) << view << "\n" << run.err;
        pictures.push_back(ReadPng(picture).rgba);
        ASSERT_FALSE(pictures.back().empty()) << view;
    }
    EXPECT_NE(pictures[0], pictures[1]) << "front and back";
    EXPECT_NE(pictures[0], pictures[2]) << "level and from above";
}

// Lookup and load failures are expected to exit with 1 and malformed command lines with 2. Each
// case must also name its problem on standard error and leave no picture behind.
TEST(PreviewCli, RefusesWhatItCannotDraw) {
    const fs::path dir = FreshDir("refusals");
    const std::string level = WriteLevel(vosk::gen::Generate({.version = LevelVersion::Tr2, .seed = 1}), dir);
    const std::string damaged = (dir / "damaged.tr2").string();
    vosk::WriteWholeFile(damaged, std::vector<std::uint8_t>{0x2D, 0, 0, 0, 1, 2}, "level");
    const std::string missing = (dir / "missing.tr2").string();
    const std::string picture = (dir / "object.png").string();

    struct Case {
        const char* what;
        std::string args;
        int exit;
        const char* says;  // on standard error
    };
    const Case cases[] = {
        {"no moveable in the slot", level + " --preview 9999 " + picture, 1, "no moveable in slot 9999"},
        {"no static mesh in the slot", level + " --static 9999 " + picture, 1, "no static mesh in slot 9999"},
        {"no such file", missing + " --preview 0 " + picture, 1, "missing.tr2"},
        {"a damaged level", damaged + " --preview 0 " + picture, 1, "Error"},
        {"a slot that is no number", level + " --preview lara " + picture, 2, "bad value for --preview"},
        {"a size without its x", level + " --preview 0 " + picture + " --size 640", 2, "bad value for --size"},
        {"a size of nothing", level + " --preview 0 " + picture + " --size 0x100", 2, "bad value for --size"},
        {"a size too large", level + " --preview 0 " + picture + " --size 100x20000", 2, "bad value for --size"},
        {"an angle that is no number", level + " --preview 0 " + picture + " --yaw left", 2, "bad value for --yaw"},
        {"both kinds of object", level + " --preview 0 --static 1 " + picture, 2, "either --preview"},
        {"a picture not named .png", level + " --preview 0 " + (dir / "object.bmp").string(), 2, ".png"},
        {"no picture named", level + " --preview 0", 2, "LEVEL and OUT.png"},
        {"picture options while checking a set", "--check x.wad --size 10x10", 2, "--check takes one file"},
    };
    // Removing the picture before each run makes the closing exists check reflect this case alone.
    for (const Case& c : cases) {
        fs::remove(picture);
        const CliRun run = Cli(c.args, dir);
        EXPECT_EQ(run.exit, c.exit) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << "\n" << run.err;
        EXPECT_FALSE(fs::exists(picture)) << c.what;
    }
}

// Help goes to standard output with exit 0, and each picture option must appear with its argument
// form.
TEST(PreviewCli, HelpNamesThePictureOptions) {
    const fs::path dir = FreshDir("help");
    const CliRun run = Cli("--help", dir);
    EXPECT_EQ(run.exit, 0);
    for (const char* option : {"--preview SLOT OUT.png", "--static N OUT.png", "--size WxH", "--yaw DEG", "--pitch DEG"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
