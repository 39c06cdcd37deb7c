// The tree game in the real window on a virtual X server (Xvfb): three runs of "GrowTree", each
// photographed by the screen's own fader at a chosen moment and then ended by it. A stage
// direction added to a copy of the screen (the object "Regie" with one animation) taps the
// screen's own buttons at set times, and the phases are made short, so that the runs reach
//   the nursery while Ghosty explains the clock,
//   the plant (phase 3) during a fertiliser rain,
//   the full-grown tree with the reader's own fir, squirrel and engraving.
// The pictures are kept as tree-*-xvfb.png in the build folder, to be looked at; the test checks
// what must be in them. Skipped where Xvfb is missing.
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Texture.h"
#include "gui/GuiProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;

constexpr int kScreenWidth = 450, kScreenHeight = 800;

// One tap or call of the stage direction: at `time`, `op` on the Canvas child `target`.
struct Cue {
    float time;
    std::string target;
    std::string op;
    Json arg;
};

struct ShotRun {
    std::string name;
    std::vector<int> zeit;  // Zeit0 to Zeit3
    std::vector<std::string> keywords;
    std::vector<Cue> cues;
    bool drawings = false;
    test::TempFolder folder;
    test::Child app;
};

Json& Named(Json& list, const std::string& name) {
    for (auto& o : list)
        if (o.value("name", "") == name)
            return o;
    throw std::runtime_error("no object " + name);
}

Json& ComponentOf(Json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c.value("type", "") == type)
            return c;
    throw std::runtime_error("no component " + type);
}

// The authored screen with short phases, keywords and the stage direction.
void WriteScreen(const ShotRun& run, const fs::path& contentDir) {
    std::ifstream in(fs::path(KAPITEL_CONTENT_DIR) / "scenes" / "GrowTree.json");
    Json screen = Json::parse(in);
    Json& roots = screen["objects"];
    ComponentOf(Named(roots, "GameSystem"), "GameSystem")["myFakeHashes"] = run.keywords;
    Json& canvas = Named(roots, "Canvas");
    Json& timer = ComponentOf(Named(canvas["children"], "Countdown"), "MammutTimer");
    for (int k = 0; k < 4; ++k)
        timer["Zeit" + std::to_string(k)] = run.zeit[static_cast<std::size_t>(k)];
    Json events = Json::array();
    float length = 0;
    for (const Cue& cue : run.cues) {
        Json e = {{"time", cue.time}, {"target", "../" + cue.target}, {"op", cue.op}};
        if (!cue.arg.is_null())
            e["arg"] = cue.arg;
        events.push_back(e);
        length = std::max(length, cue.time);
    }
    canvas["children"].push_back(
        {{"name", "Regie"},
         {"components",
          {{{"type", "Animation"},
            {"defaultState", "Ablauf"},
            {"states", {{{"name", "Ablauf"}, {"length", length}, {"events", events}}}}}}}});
    fs::create_directories(contentDir / "scenes");
    std::ofstream(contentDir / "scenes" / "GrowTree.json") << screen.dump(1);
}

// A reader's drawing on the 2000 x 2000 board: strokes of chalk (alpha 0.63) made of discs.
class Board {
public:
    Board() : texture_(2000, 2000) {}
    void Line(float x0, float y0, float x1, float y1, Color32 chalk, float radius = 28) {
        float length = std::hypot(x1 - x0, y1 - y0);
        int steps = std::max(1, static_cast<int>(length / 6));
        for (int s = 0; s <= steps; ++s) {
            float t = static_cast<float>(s) / static_cast<float>(steps);
            Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, chalk);
        }
    }
    void Path(const std::vector<std::pair<float, float>>& points, Color32 chalk, float radius = 28) {
        for (std::size_t k = 1; k < points.size(); ++k)
            Line(points[k - 1].first, points[k - 1].second, points[k].first, points[k].second, chalk, radius);
    }
    void Disc(float cx, float cy, float radius, Color32 chalk) {
        for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
            for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x)
                if (std::hypot(float(x) - cx, float(y) - cy) <= radius)
                    texture_.SetPixel(x, y, chalk);
    }
    bool Save(const fs::path& file) const { return SavePng(texture_, file); }

private:
    Texture texture_;
};

constexpr Color32 kGreen{8, 113, 13, 160}, kYellow{255, 237, 0, 160}, kRed{255, 0, 0, 160}, kBlue{0, 0, 255, 160},
    kOrange{255, 129, 0, 160}, kWhite{255, 255, 255, 160};

void DrawFir(const fs::path& file) {
    Board b;
    b.Path({{1000, 180}, {620, 760}, {820, 740}, {480, 1240}, {760, 1210}, {360, 1720}, {1640, 1720}, {1240, 1210},
            {1520, 1240}, {1180, 740}, {1380, 760}, {1000, 180}},
           kGreen);
    b.Path({{700, 1100}, {1300, 1100}}, kGreen, 22);
    b.Path({{560, 1550}, {1440, 1550}}, kGreen, 22);
    b.Path({{940, 1720}, {940, 1960}, {1060, 1960}, {1060, 1720}}, kOrange);
    for (int k = 0; k < 5; ++k) {
        float a = static_cast<float>(k) * 2.513f - 1.5708f, c = a + 2.513f * 2;
        b.Line(1000 + 110 * std::cos(a), 150 + 110 * std::sin(a), 1000 + 110 * std::cos(c), 150 + 110 * std::sin(c),
               kYellow, 20);
    }
    b.Disc(800, 1000, 60, kRed);
    b.Disc(1220, 1400, 60, kBlue);
    b.Disc(1100, 640, 45, kWhite);
    ASSERT_TRUE(b.Save(file));
}

void DrawSquirrel(const fs::path& file) {
    Board b;
    b.Disc(900, 1350, 380, kOrange);  // body
    b.Disc(820, 820, 260, kOrange);   // head
    b.Path({{1250, 1700}, {1600, 1500}, {1700, 1050}, {1550, 650}, {1300, 560}}, kOrange, 150);  // tail
    b.Path({{700, 620}, {650, 420}, {790, 570}}, kOrange, 40);  // ear
    b.Disc(740, 780, 40, Color32{0, 0, 0, 220});  // eye
    ASSERT_TRUE(b.Save(file));
}

std::vector<uint8_t> Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Pixels of the picture in a box of the canvas (fractions of the width and height, from the top
// left) that satisfy `match`.
int Count(const Texture& t, float x0, float y0, float x1, float y1, const std::function<bool(Color32)>& match) {
    int n = 0;
    for (int y = static_cast<int>(y0 * t.Height()); y < static_cast<int>(y1 * t.Height()); ++y)
        for (int x = static_cast<int>(x0 * t.Width()); x < static_cast<int>(x1 * t.Width()); ++x)
            n += match(t.GetPixel(x, y));
    return n;
}

bool Near(Color32 c, int r, int g, int b, int tolerance = 30) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

TEST(TreeGuiTest, TheNurseryARainAndTheReadersFullTreeInTheWindow) {
    auto xvfb = test::FindProgram("Xvfb");
    if (!xvfb)
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    test::TempFolder work;
    test::Child server;
    auto display = test::StartXvfb(server, *xvfb, work / "xvfb.log", kScreenWidth, kScreenHeight);
    if (!display)
        GTEST_SKIP() << "Xvfb did not start";

    auto shot = [](float t, const std::string& file) {
        return std::vector<Cue>{{t, "FadeScreen", "FaderScript.MakeScreenshot", file},
                                {t + 0.5f, "FadeScreen", "FaderScript.QuitGame", nullptr}};
    };
    std::vector<std::unique_ptr<ShotRun>> runs;
    auto add = [&](std::string name, std::vector<int> zeit, std::vector<std::string> keywords, std::vector<Cue> cues,
                   float at, bool drawings) {
        auto run = std::make_unique<ShotRun>();
        run->name = std::move(name);
        run->zeit = std::move(zeit);
        run->keywords = std::move(keywords);
        run->cues = std::move(cues);
        for (auto& c : shot(at, run->name + ".png"))
            run->cues.push_back(c);
        run->drawings = drawings;
        runs.push_back(std::move(run));
    };
    add("nursery", {15, 180, 7200, 259200}, {}, {{3, "Starten", "Button.Click", nullptr}}, 6, false);
    add("rain", {1, 1, 7200, 259200}, {}, {{3, "Starten", "Button.Click", nullptr}, {9.6f, "Duengen", "Button.Click", nullptr}},
        10.9f, false);
    add("full", {1, 1, 1, 1}, {"story", "gravur"},
        {{3, "Starten", "Button.Click", nullptr}, {11.8f, "PlayLovely", "Button.Click", nullptr}}, 18.2f, true);

    for (auto& run : runs) {
        fs::path data = run->folder / "data";
        fs::create_directories(data / "1");
        if (run->drawings) {
            DrawFir(data / "1" / "tanne.png");
            DrawSquirrel(data / "1" / "eichhorn.png");
        }
        WriteScreen(*run, run->folder / "content");
        ASSERT_TRUE(run->app.Start({KAPITEL_EXE, "--content", (run->folder / "content").string(), "--screen", "GrowTree",
                                    "--lang", "de", "--data-dir", data.string(), "--seconds", "60"},
                                   run->folder / "kapitel.log", -1, -1,
                                   // Not leak-checked in the sanitizer build (docs/testing.md).
                                   {"DISPLAY=" + *display, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                                    "ASAN_OPTIONS=detect_leaks=0"}));
    }

    for (auto& run : runs) {
        SCOPED_TRACE(run->name);
        auto code = run->app.Wait(90s);
        ASSERT_TRUE(code.has_value()) << "did not end; see " << (run->folder / "kapitel.log");
        EXPECT_EQ(*code, 0);
        fs::path picture = run->folder / "data" / (run->name + ".png");
        ASSERT_TRUE(fs::exists(picture)) << "no screenshot; see " << (run->folder / "data" / "log.txt");
        fs::copy_file(picture, fs::path(KAPITEL_GUI_OUT) / ("tree-" + run->name + "-xvfb.png"),
                      fs::copy_options::overwrite_existing);
        auto image = DecodePngTexture(Slurp(picture), picture.string());
        ASSERT_NE(image, nullptr);
        const Texture& t = *image;
        ASSERT_EQ(t.Width(), kScreenWidth);
        // The sky behind the card at the top, the meadow at the bottom, on every shot.
        EXPECT_GT(Count(t, 0.1f, 0.3f, 0.9f, 0.5f, [](Color32 c) { return c.b > 200 && c.b > c.r + 20; }), 20000);
        EXPECT_GT(Count(t, 0, 0.92f, 1, 1, [](Color32 c) { return c.g > c.r + 30 && c.g > c.b + 30; }), 8000);
        if (run->name == "nursery") {
            // The pot in the bed, Ghosty's white body on the left.
            EXPECT_GT(Count(t, 0.4f, 0.75f, 0.6f, 0.85f, [](Color32 c) { return Near(c, 0xc8, 0x66, 0x3f); }), 300);
            EXPECT_GT(Count(t, 0.05f, 0.3f, 0.3f, 0.5f, [](Color32 c) { return c.r > 245 && c.g > 245 && c.b > 245; }), 3000);
        } else if (run->name == "rain") {
            // The cloud at the top and the fertiliser falling through the sky.
            EXPECT_GT(Count(t, 0.25f, 0.18f, 0.75f, 0.32f, [](Color32 c) { return Near(c, 0x8d, 0x9e, 0x86, 25); }), 2000);
            EXPECT_GT(Count(t, 0.1f, 0.33f, 0.9f, 0.7f, [](Color32 c) { return Near(c, 0x6d, 0x8a, 0x2e, 25); }), 60);
        } else {
            // The reader's chalk: the green outline, the red bauble on the left and the blue one on
            // the right; the reader's squirrel, orange, right of the tree.
            EXPECT_GT(Count(t, 0.05f, 0.2f, 0.95f, 0.8f, [](Color32 c) { return c.g > c.r + 40 && c.g > c.b + 20 && c.g < 180; }),
                      3000);
            EXPECT_GT(Count(t, 0.3f, 0.47f, 0.47f, 0.6f, [](Color32 c) { return c.r > 200 && c.g < 140 && c.b < 140; }), 200);
            EXPECT_GT(Count(t, 0.55f, 0.6f, 0.7f, 0.72f, [](Color32 c) { return c.b > 200 && c.r < 120 && c.g < 140; }), 200);
            EXPECT_GT(Count(t, 0.7f, 0.7f, 0.95f, 0.88f, [](Color32 c) { return c.r > 200 && c.g > 110 && c.g < 190 && c.b < 110; }),
                      300);
        }
    }
    server.Signal(SIGTERM);
    server.Wait(5s);
}

} // namespace
} // namespace kap
