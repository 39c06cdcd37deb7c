// Runs the real program in a window on a virtual X server (Xvfb), photographs the X screen with
// xwd and checks that the gallery is up: a picture that is not blank, with the light title
// "Gallery" in the top band over the dark background. Then the window is closed as a desktop
// would (SIGTERM becomes SDL's quit event) and the program must save and end cleanly. Skipped
// where Xvfb or xwd is missing. The screenshot is kept as gallery-xvfb.png in the build folder.
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Texture.h"
#include "gui/GuiProcess.h"
#include "gui/XwdImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Child;
using test::FindProgram;

constexpr int kScreenWidth = 450, kScreenHeight = 800;

std::vector<uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The title band (the canvas' top tenth, middle half): light letters on a dark ground, and
// nothing light at the left edge of the same band.
bool TitleStandsAtTheTop(const XwdImage& img, std::string& why) {
    int y0 = img.height * 3 / 100, y1 = img.height * 10 / 100;
    int light = 0, total = 0, lightAtEdge = 0;
    long luma = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = img.width / 4; x < img.width * 3 / 4; ++x) {
            int l = img.Luma(x, y);
            luma += l;
            ++total;
            light += l > 200;
        }
        for (int x = 0; x < img.width / 8; ++x)
            lightAtEdge += img.Luma(x, y) > 200;
    }
    double share = double(light) / total, mean = double(luma) / total;
    why = "light share " + std::to_string(share) + ", mean luma " + std::to_string(mean) + ", light at the edge " +
          std::to_string(lightAtEdge);
    return share > 0.05 && share < 0.6 && mean < 140 && lightAtEdge == 0;
}

size_t DistinctColours(const XwdImage& img) {
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += 2)
        for (int x = 0; x < img.width; x += 2)
            colours.insert(uint32_t(img.R(x, y)) << 16 | uint32_t(img.G(x, y)) << 8 | img.B(x, y));
    return colours.size();
}

TEST(XwdImageTest, ReadsATrueColourDumpAndRefusesBrokenOnes) {
    // A 2 x 1 dump, most significant byte first, 0x00RRGGBB pixels.
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(uint8_t(v >> s));
    };
    uint32_t header[25] = {104, 7, 2, 24, 2, 1, 0, 1, 32, 1, 32, 32, 8, 4, 0xff0000, 0xff00, 0xff, 8, 0, 0, 2, 1, 0, 0, 0};
    for (uint32_t v : header)
        put(v);
    for (char c : std::string("win\0", 4))
        bytes.push_back(uint8_t(c));
    put(0x00ff8000);
    put(0x000000ff);
    XwdImage img;
    std::string error;
    ASSERT_TRUE(ParseXwd(bytes, img, error)) << error;
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 1);
    EXPECT_EQ(img.R(0, 0), 255);
    EXPECT_EQ(img.G(0, 0), 128);
    EXPECT_EQ(img.B(1, 0), 255);

    auto truncated = bytes;
    truncated.resize(truncated.size() - 3);
    EXPECT_FALSE(ParseXwd(truncated, img, error));
    EXPECT_EQ(error, "truncated");
    auto wrongVersion = bytes;
    wrongVersion[7] = 6;
    EXPECT_FALSE(ParseXwd(wrongVersion, img, error));
    EXPECT_FALSE(ParseXwd({1, 2, 3}, img, error));
}

TEST(GuiSmokeTest, TheGalleryOpensInAWindowShowsItsTitleAndClosesCleanly) {
    auto xvfb = FindProgram("Xvfb");
    auto xwd = FindProgram("xwd");
    if (!xvfb || !xwd)
        GTEST_SKIP() << "Xvfb or xwd is not installed (Debian packages xvfb, x11-apps)";

    fs::path out = KAPITEL_GUI_OUT;
    fs::path work = out / "gui-run";
    fs::remove_all(work);
    fs::create_directories(work);

    Child server;
    auto screen = test::StartXvfb(server, *xvfb, work / "xvfb.log", kScreenWidth, kScreenHeight);
    if (!screen)
        GTEST_SKIP() << "Xvfb did not start (see " << (work / "xvfb.log") << ")";
    const std::string display = *screen;

    fs::path dataDir = work / "data";
    Child app;
    // In the sanitizer build the window's run is not checked for leaks: SDL unloads the X11
    // libraries before the check, so what they keep cannot be told from a leak of ours (the
    // headless tests check the game's own code). Elsewhere the variable does nothing.
    ASSERT_TRUE(app.Start({KAPITEL_EXE, "--screen", "Gallery", "--data-dir", dataDir.string(), "--seconds", "60"},
                          work / "kapitel.log", -1, -1,
                          {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                           "ASAN_OPTIONS=detect_leaks=0"}));

    // Photograph the screen until the title shows (the window needs a moment to appear).
    XwdImage shot;
    std::string why = "no screenshot taken";
    bool up = false;
    auto due = std::chrono::steady_clock::now() + 30s;
    while (!up && std::chrono::steady_clock::now() < due) {
        std::this_thread::sleep_for(250ms);
        if (auto code = app.Wait(0ms))
            FAIL() << "kapitel ended early with status " << *code << " (see " << (work / "kapitel.log") << ")";
        fs::path dump = work / "screen.xwd";
        Child grab;
        ASSERT_TRUE(grab.Start({xwd->string(), "-root", "-silent", "-display", display, "-out", dump.string()},
                               work / "xwd.log"));
        auto code = grab.Wait(10s);
        if (!code || *code != 0)
            continue;
        std::string error;
        if (!ParseXwd(ReadAll(dump), shot, error)) {
            why = "unreadable dump: " + error;
            continue;
        }
        up = TitleStandsAtTheTop(shot, why) && DistinctColours(shot) > 64;
    }
    if (shot.width > 0) {
        Texture picture;
        picture.Assign(shot.width, shot.height, shot.rgba);
        SavePng(picture, out / "gallery-xvfb.png");
    }
    ASSERT_TRUE(up) << why << "; distinct colours " << (shot.width ? DistinctColours(shot) : 0)
                    << "; screenshot in " << (out / "gallery-xvfb.png");
    EXPECT_EQ(shot.width, kScreenWidth);
    EXPECT_EQ(shot.height, kScreenHeight);

    // Closing: SDL turns SIGTERM into its quit event; the program saves the settings and ends.
    app.Signal(SIGTERM);
    auto code = app.Wait(15s);
    ASSERT_TRUE(code.has_value()) << "kapitel did not end after SIGTERM";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(fs::exists(dataDir / "settings.sqlite3"));

    server.Signal(SIGTERM);
    server.Wait(5s);
}

// Without any display the program says so in one line and exits, instead of running invisibly on
// a driver that draws nowhere.
TEST(NoDisplay, TheProgramSaysSoInOneLineAndExits) {
    test::TempFolder dir;
    Child program;
    ASSERT_TRUE(program.Start({KAPITEL_EXE, "--data-dir", (dir / "data").string(), "--seconds", "30"}, dir / "out.txt",
                              -1, -1,
                              {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "SDL_VIDEODRIVER=",
                               "SDL_AUDIODRIVER=dummy"}));
    std::optional<int> code = program.Wait(30s);
    ASSERT_TRUE(code) << "still running without a display";
    EXPECT_EQ(*code, 1);
    std::ifstream in(dir / "out.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0] + "\n" + lines.back());
    EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

} // namespace
} // namespace kap
