// The space shooter in the real window on a virtual X server (Xvfb): four runs of
// "UmgekehrtSpaceShooter", each photographed by the screen's own fader during a match and then
// ended by it. A stage direction added to a copy of the screen (two objects "Regie", one beside
// the buttons and one beside the fader) taps the screen's own buttons at set times:
//   a match in attack mode with the reader's own saucer and projectile,
//   a match in the pineapple theme, in defence mode, the reader tapping the cannons,
//   a match in the pizza theme, with the stars' sun shots,
//   the game-over panel after a won match, with the prototype's name.
// The pictures are kept as shooter-*-xvfb.png in the build folder, to be looked at; the test
// checks what must be in them. Skipped where Xvfb is missing.
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Texture.h"
#include "engine/store/SettingsStore.h"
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

// At `time`, `op` on `target`, a path below the user interface "UI".
struct Cue {
    float time;
    std::string target;
    std::string op;
    Json arg;
};

struct ShotRun {
    std::string name;
    std::vector<std::string> keywords;
    std::vector<Cue> cues;
    float shotAt = 0;
    bool drawings = false;
    std::string playerName;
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

Json Direction(std::vector<Json> events, float length) {
    return {{"name", "Regie"},
            {"components",
             {{{"type", "Animation"}, {"defaultState", "Ablauf"},
               {"states", {{{"name", "Ablauf"}, {"length", length}, {"events", events}}}}}}}};
}

// The authored screen with the keywords and the stage direction.
void WriteScreen(const ShotRun& run, const fs::path& contentDir) {
    std::ifstream in(fs::path(KAPITEL_CONTENT_DIR) / "scenes" / "UmgekehrtSpaceShooter.json");
    Json screen = Json::parse(in);
    Json& roots = screen["objects"];
    ComponentOf(Named(roots, "GameSystem"), "GameSystem")["myFakeHashes"] = run.keywords;
    std::vector<Json> taps;
    float length = run.shotAt + 0.6f;
    for (const Cue& cue : run.cues) {
        Json e = {{"time", cue.time}, {"target", "../" + cue.target}, {"op", cue.op}};
        if (!cue.arg.is_null())
            e["arg"] = cue.arg;
        taps.push_back(e);
        length = std::max(length, cue.time);
    }
    Named(roots, "UI")["children"].push_back(Direction(taps, length));
    Named(roots, "FaderCanvas")["children"].push_back(Direction(
        {{{"time", run.shotAt}, {"target", "../FadeScreen"}, {"op", "FaderScript.MakeScreenshot"}, {"arg", run.name + ".png"}},
         {{"time", run.shotAt + 0.5f}, {"target", "../FadeScreen"}, {"op", "FaderScript.QuitGame"}}},
        length));
    fs::create_directories(contentDir / "scenes");
    std::ofstream(contentDir / "scenes" / "UmgekehrtSpaceShooter.json") << screen.dump(1);
}

// A reader's drawing on the 2000 x 2000 board: strokes of chalk made of discs.
class Board {
public:
    Board() : texture_(2000, 2000) {}
    void Disc(float cx, float cy, float radius, Color32 chalk) {
        for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
            for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x)
                if (std::hypot(float(x) - cx, float(y) - cy) <= radius)
                    texture_.SetPixel(x, y, chalk);
    }
    void Ellipse(float cx, float cy, float rx, float ry, Color32 chalk) {
        for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y)
            for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
                float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
                if (dx * dx + dy * dy <= 1)
                    texture_.SetPixel(x, y, chalk);
            }
    }
    bool Save(const fs::path& file) const { return SavePng(texture_, file); }

private:
    Texture texture_;
};

// A lilac saucer with a yellow dome and three white lights, as a reader might draw it.
void DrawSaucer(const fs::path& file) {
    Board b;
    b.Ellipse(1000, 820, 300, 260, Color32{255, 220, 0, 230});
    b.Ellipse(1000, 1100, 880, 260, Color32{150, 70, 220, 240});
    for (float x : {600.0f, 1000.0f, 1400.0f})
        b.Disc(x, 1130, 70, Color32{255, 255, 255, 240});
    ASSERT_TRUE(b.Save(file));
}

// A green zigzag bolt for the projectile.
void DrawProjectile(const fs::path& file) {
    Board b;
    for (int k = 0; k < 12; ++k)
        b.Disc(1000 + (k % 2 ? 160 : -160), 300 + 120 * k, 150, Color32{40, 220, 80, 240});
    ASSERT_TRUE(b.Save(file));
}

std::vector<uint8_t> Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Pixels of the picture in a box (fractions of the width and height, from the top left) that
// satisfy `match`.
int Count(const Texture& t, float x0, float y0, float x1, float y1, const std::function<bool(Color32)>& match) {
    int n = 0;
    for (int y = static_cast<int>(y0 * t.Height()); y < static_cast<int>(y1 * t.Height()); ++y)
        for (int x = static_cast<int>(x0 * t.Width()); x < static_cast<int>(x1 * t.Width()); ++x)
            n += match(t.GetPixel(x, y));
    return n;
}

TEST(ShooterGuiTest, MatchesInTheThemesAndTheGameOverPanelInTheWindow) {
    auto xvfb = test::FindProgram("Xvfb");
    if (!xvfb)
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    test::TempFolder work;
    test::Child server;
    auto display = test::StartXvfb(server, *xvfb, work / "xvfb.log", kScreenWidth, kScreenHeight);
    if (!display)
        GTEST_SKIP() << "Xvfb did not start";

    const Cue start{3.2f, "Knoepfe/StartKnopf", "Button.Click", nullptr};
    std::vector<std::unique_ptr<ShotRun>> runs;
    auto add = [&](std::string name, std::vector<std::string> keywords, std::vector<Cue> cues, float at, bool drawings,
                   std::string playerName = "") {
        auto run = std::make_unique<ShotRun>();
        run->name = std::move(name);
        run->keywords = std::move(keywords);
        run->cues = std::move(cues);
        run->shotAt = at;
        run->drawings = drawings;
        run->playerName = std::move(playerName);
        runs.push_back(std::move(run));
    };
    // Early in the match: later a random shot of the moon may have taken the saucer away for a while.
    add("angriff", {"space"}, {start}, 4.8f, true);
    std::vector<Cue> cannons{start};
    for (int k = 0; k < 16; ++k)
        cannons.push_back({4.0f + 0.35f * static_cast<float>(k), "Feld/Schuss" + std::to_string(1 + (k * 3) % 9),
                           "ChangeSchuss.SpielerSchiesst", nullptr});
    add("ananas", {"space", "ananas", "verteidigung"}, cannons, 6.6f, false);
    add("pizza", {"space", "pizza", "sterne"}, {start}, 8.1f, false);
    add("gameover", {"space", "spacetoast"}, {start, {22, "Knoepfe/ExitKnopf", "Button.Click", nullptr}}, 23.8f, false,
        "Toastor");

    for (auto& run : runs) {
        fs::path data = run->folder / "data";
        fs::create_directories(data / "1");
        if (run->drawings) {
            DrawSaucer(data / "1" / "ufo.png");
            DrawProjectile(data / "1" / "projektil.png");
        }
        std::vector<std::string> args = {KAPITEL_EXE, "--content", (run->folder / "content").string(),
                                         "--screen", "UmgekehrtSpaceShooter", "--lang", "de", "--data-dir", data.string(),
                                         "--seconds", "60"};
        if (!run->playerName.empty()) {
            // The name the story stored for the prototype.
            auto store = SettingsStore::Open(data / "settings.sqlite3");
            store->SetString("SPIELERNAME1", run->playerName);
            ASSERT_TRUE(store->Save());
        }
        WriteScreen(*run, run->folder / "content");
        ASSERT_TRUE(run->app.Start(args, run->folder / "kapitel.log", -1, -1,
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
        fs::copy_file(picture, fs::path(KAPITEL_GUI_OUT) / ("shooter-" + run->name + "-xvfb.png"),
                      fs::copy_options::overwrite_existing);
        auto image = DecodePngTexture(Slurp(picture), picture.string());
        ASSERT_NE(image, nullptr);
        const Texture& t = *image;
        ASSERT_EQ(t.Width(), kScreenWidth);
        // The night sky everywhere at the edges.
        EXPECT_GT(Count(t, 0, 0.3f, 0.08f, 0.9f, [](Color32 c) { return c.b > c.r && c.b > c.g && c.r < 90; }), 5000);
        auto moonArea = [&](const std::function<bool(Color32)>& m) { return Count(t, 0.3f, 0.1f, 0.7f, 0.3f, m); };
        if (run->name == "angriff") {
            // The cream moon (yellow while it flashes), and the reader's lilac saucer at the bottom.
            // The moon aims at random, so the saucer may just have been hit: then it fades back from
            // a red tint that lowers its blue. The built-in saucer has no such colour at all.
            EXPECT_GT(moonArea([](Color32 c) { return c.r > 200 && c.g > 180; }), 4000);
            EXPECT_GT(Count(t, 0.2f, 0.75f, 0.8f, 0.92f, [](Color32 c) { return c.r > 100 && c.g < 110 && c.b > c.g + 30; }), 400);
        } else if (run->name == "ananas") {
            // The pineapple moon: golden flesh.
            EXPECT_GT(moonArea([](Color32 c) { return c.r > 220 && c.g > 160 && c.b < 120; }), 4000);
        } else if (run->name == "pizza") {
            // The pizza moon: red salami and yellow cheese.
            EXPECT_GT(moonArea([](Color32 c) { return c.r > 170 && c.g < 90 && c.b < 90; }), 600);
            EXPECT_GT(moonArea([](Color32 c) { return c.r > 220 && c.g > 180 && c.b < 130; }), 3000);
        } else {
            // The panel's gold rim across the middle, its dark glass inside.
            EXPECT_GT(Count(t, 0.05f, 0.25f, 0.95f, 0.7f, [](Color32 c) { return c.r > 220 && c.g > 170 && c.b < 90; }), 800);
        }
    }
    server.Signal(SIGTERM);
    server.Wait(5s);
}

} // namespace
} // namespace kap
