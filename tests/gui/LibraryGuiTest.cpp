// The library, the reviews and the credits in the real window on a virtual X server (Xvfb). Each
// run opens a screen with a stage direction (the object "Regie" with one animation) that calls
// what a reader would tap at set times, photographs the screen through its fader and ends the run:
//   the shelf of the story with the reader's saucer kept in place 2 beside a tree in place 1,
//   the question before the tree in place 1 is replaced,
//   the library screen with a space game and a tree game,
//   the first review of a tree game, and the credits with the reader's muse,
//   the credits on the results screen with the reader's studio and muse.
// The pictures are kept as library-*-xvfb.png in the build folder, to be looked at; the test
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
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;

constexpr int kScreenWidth = 450, kScreenHeight = 800;

constexpr const char* kHeader =
    "Typ;Text;Text_EN;Folgetext;Folgetext1;Folgetext2;Folgetext3;Variable1;Variable2;Variable3;Variable4;"
    "Antwort1;Antwort1_EN;Antwort2;Antwort2_EN;Antwort3;Antwort3_EN;Antwort4;Antwort4_EN;Entscheidung1;"
    "Entscheidung1_EN;Entscheidung2;Entscheidung2_EN;Sound1;Sound2;Einschub;Einschub_EN;Weiter;Ton;Verzoegerung;"
    "Prefabname\n";

struct Cue {
    float time;
    std::string target;  // below the root object `root`
    std::string op;
    Json arg;
    std::string root = "Canvas";
};

struct ShotRun {
    std::string name;
    std::vector<std::string> args;  // more options of the program
    std::string screen;
    std::string script;  // one story line, for the story screen
    std::vector<std::string> keywords;
    std::map<std::string, std::string> words;  // settings-store texts
    std::vector<Cue> cues;
    std::function<void(const fs::path& data)> files;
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

void WriteContent(const ShotRun& run, const fs::path& contentDir) {
    std::ifstream in(fs::path(KAPITEL_CONTENT_DIR) / "scenes" / (run.screen + ".json"));
    Json screen = Json::parse(in);
    Json& roots = screen["objects"];
    ComponentOf(Named(roots, "GameSystem"), "GameSystem")["myFakeHashes"] = run.keywords;
    // One stage direction per root object that has cues.
    std::map<std::string, std::pair<Json, float>> directions;
    for (const Cue& cue : run.cues) {
        Json e = {{"time", cue.time}, {"target", "../" + cue.target}, {"op", cue.op}};
        if (!cue.arg.is_null())
            e["arg"] = cue.arg;
        auto& [events, length] = directions[cue.root];
        if (events.is_null())
            events = Json::array();
        events.push_back(e);
        length = std::max(length, cue.time);
    }
    for (auto& [root, direction] : directions)
        Named(roots, root)["children"].push_back(
            {{"name", "Regie"},
             {"components",
              {{{"type", "Animation"},
                {"defaultState", "Ablauf"},
                {"states", {{{"name", "Ablauf"}, {"length", direction.second}, {"events", direction.first}}}}}}}});
    fs::create_directories(contentDir / "scenes");
    std::ofstream(contentDir / "scenes" / (run.screen + ".json")) << screen.dump(1);
    if (!run.script.empty()) {
        fs::create_directories(contentDir / "csv");
        std::ofstream(contentDir / "csv" / "Bild.csv") << kHeader << run.script << "\n";
    }
}

// A reader's drawing on the 2000 x 2000 board: chalk discs.
class Board {
public:
    Board() : texture_(2000, 2000) {}
    void Disc(float cx, float cy, float radius, Color32 chalk) {
        for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
            for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x)
                if (std::hypot(float(x) - cx, float(y) - cy) <= radius)
                    texture_.SetPixel(x, y, chalk);
    }
    void Line(float x0, float y0, float x1, float y1, Color32 chalk, float radius) {
        int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 8));
        for (int s = 0; s <= steps; ++s) {
            float t = static_cast<float>(s) / static_cast<float>(steps);
            Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, chalk);
        }
    }
    void Save(const fs::path& file) const {
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(SavePng(texture_, file));
    }

private:
    Texture texture_;
};

constexpr Color32 kRed{230, 20, 20, 255}, kGreen{20, 140, 30, 255}, kYellow{255, 220, 0, 255}, kOrange{255, 129, 0, 255};

void DrawSaucer(const fs::path& file) {
    Board b;
    for (float x = 300; x <= 1700; x += 40)
        b.Disc(x, 1100 + std::abs(x - 1000) * 0.12f, 150, kRed);  // the saucer's rim
    b.Disc(1000, 820, 330, kYellow);                              // its dome
    b.Line(700, 1300, 560, 1750, kOrange, 60);
    b.Line(1300, 1300, 1440, 1750, kOrange, 60);
    b.Save(file);
}

void DrawFir(const fs::path& file) {
    Board b;
    for (int row = 0; row < 12; ++row) {
        float y = 250 + row * 120, half = 90 + row * 60;
        b.Line(1000 - half, y, 1000 + half, y, kGreen, 70);
    }
    b.Line(1000, 1700, 1000, 1950, kOrange, 90);
    b.Save(file);
}

void DrawProjectile(const fs::path& file) {
    Board b;
    b.Disc(1000, 1000, 500, kYellow);
    b.Save(file);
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

bool Near(Color32 c, int r, int g, int b, int tolerance = 24) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

bool Reddish(Color32 c) { return c.r > 170 && c.g < 90 && c.b < 90; }
bool Greenish(Color32 c) { return c.g > c.r + 50 && c.g > c.b + 40; }

// Writes the run's data folder and content and starts the program on the display.
void StartRun(ShotRun& run, const std::string& display) {
    fs::path data = run.folder / "data";
    fs::create_directories(data / "1");
    if (run.files)
        run.files(data);
    {
        auto store = SettingsStore::Open(data / "settings.sqlite3");
        store->SetInt("firstrun", 0);
        for (auto& [key, text] : run.words)
            store->SetString(key, text);
        ASSERT_TRUE(store->Save());
    }
    WriteContent(run, run.folder / "content");
    std::vector<std::string> argv = {KAPITEL_EXE, "--content", (run.folder / "content").string(), "--screen",
                                     run.screen, "--lang", "de", "--data-dir", data.string(), "--seconds", "60"};
    if (!run.script.empty())
        argv.insert(argv.end(), {"--script", "Bild"});
    argv.insert(argv.end(), run.args.begin(), run.args.end());
    ASSERT_TRUE(run.app.Start(argv, run.folder / "kapitel.log", -1, -1,
                              // Not leak-checked in the sanitizer build (docs/testing.md).
                              {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                               "ASAN_OPTIONS=detect_leaks=0"}));
}

// Waits for the run to end and reads its screenshot, kept as library-NAME-xvfb.png.
void WaitForShot(ShotRun& run, std::shared_ptr<Texture>& image) {
    auto code = run.app.Wait(90s);
    ASSERT_TRUE(code.has_value()) << "did not end; see " << (run.folder / "kapitel.log");
    EXPECT_EQ(*code, 0);
    fs::path picture = run.folder / "data" / (run.name + ".png");
    ASSERT_TRUE(fs::exists(picture)) << "no screenshot; see " << (run.folder / "data" / "log.txt");
    fs::copy_file(picture, fs::path(KAPITEL_GUI_OUT) / ("library-" + run.name + "-xvfb.png"),
                  fs::copy_options::overwrite_existing);
    image = DecodePngTexture(Slurp(picture), picture.string());
    ASSERT_NE(image, nullptr);
}

TEST(LibraryGuiTest, TheShelfTheLibraryTheReviewsAndTheCreditsInTheWindow) {
    auto xvfb = test::FindProgram("Xvfb");
    if (!xvfb)
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    test::TempFolder work;
    test::Child server;
    auto display = test::StartXvfb(server, *xvfb, work / "xvfb.log", kScreenWidth, kScreenHeight);
    if (!display)
        GTEST_SKIP() << "Xvfb did not start";

    const std::string shelfLine = "gamespeichern;Regal;Shelf;2;2;;;;;;;;;;;;;;;;;;;;;;;;;;";
    const std::string reviewLine = "bewertungen;;;2;;;;;;;;;;;;;;;;;;;;;;;;;;;";
    auto keptTree = [](const fs::path& data) {
        DrawSaucer(data / "1" / "ufo.png");
        DrawFir(data / "game1" / "tanne.png");
    };
    std::vector<std::unique_ptr<ShotRun>> runs;
    auto add = [&](std::string name, std::string screen, std::string script, std::vector<std::string> keywords,
                   std::map<std::string, std::string> words, std::vector<Cue> cues, float at,
                   std::function<void(const fs::path&)> files, std::string faderRoot = "Canvas") {
        auto run = std::make_unique<ShotRun>();
        run->name = std::move(name);
        run->screen = std::move(screen);
        run->script = std::move(script);
        run->keywords = std::move(keywords);
        run->words = std::move(words);
        run->cues = std::move(cues);
        run->cues.push_back({at, "FadeScreen", "FaderScript.MakeScreenshot", run->name + ".png", faderRoot});
        run->cues.push_back({at + 0.5f, "FadeScreen", "FaderScript.QuitGame", nullptr, faderRoot});
        run->files = std::move(files);
        runs.push_back(std::move(run));
    };
    add("shelf", "Interpreter", shelfLine, {"space"}, {{"myGameData1", "|baum|"}},
        {{3.5f, "Viewport/Content/Regal", "GameSpeichern.WaehlePlatz", 2}}, 5, keptTree);
    add("overwrite", "Interpreter", shelfLine, {"space"}, {{"myGameData1", "|baum|"}},
        {{3.5f, "Viewport/Content/Regal", "GameSpeichern.WaehlePlatz", 1}}, 5, keptTree);
    add("games", "MeineGames", "", {}, {}, {}, 4, [](const fs::path& data) {
        DrawSaucer(data / "1" / "ufo.png");
        DrawProjectile(data / "1" / "projektil.png");
        DrawFir(data / "2" / "tanne.png");
    });
    add("reviews", "Interpreter", reviewLine, {"baum", "story"}, {{"SPIELERNAME1", "Lena"}}, {}, 4, nullptr);
    add("credits", "Interpreter", reviewLine, {"baum", "story"}, {{"SPIELERNAME1", "Lena"}, {"MUSE1", "Oma Hilde"}},
        {{3, "Bewertungen", "Testimonials.ShowNextTestimonial", nullptr},
         {5.5f, "Bewertungen", "Testimonials.ShowNextTestimonial", nullptr},
         {8, "Bewertungen", "Testimonials.ShowNextTestimonial", nullptr}},
        12, nullptr);
    add("results", "5_Ergebnis", "", {"space", "story"},
        {{"SPIELERNAME1", "Lena"}, {"STUDIONAME1", "Sternenstaub"}, {"MUSE1", "Oma Hilde"}},
        {{3, "Bewertungen", "Testimonials.ShowNextTestimonial", nullptr},
         {5.5f, "Bewertungen", "Testimonials.ShowNextTestimonial", nullptr},
         {8, "Bewertungen", "Testimonials.ShowNextTestimonial", nullptr}},
        12, nullptr, "FaderCanvas");

    for (auto& run : runs)
        ASSERT_NO_FATAL_FAILURE(StartRun(*run, *display));

    for (auto& run : runs) {
        SCOPED_TRACE(run->name);
        std::shared_ptr<Texture> image;
        ASSERT_NO_FATAL_FAILURE(WaitForShot(*run, image));
        const Texture& t = *image;
        ASSERT_EQ(t.Width(), kScreenWidth);
        auto navy = [](Color32 c) { return Near(c, 0x1d, 0x27, 0x40, 12); };
        if (run->name == "shelf") {
            // The shelf card in the lower half; the kept tree in place 1, the saucer in place 2.
            EXPECT_GT(Count(t, 0.1f, 0.45f, 0.9f, 0.95f, navy), 20000);
            EXPECT_GT(Count(t, 0.1f, 0.66f, 0.33f, 0.8f, Greenish), 150);
            EXPECT_GT(Count(t, 0.38f, 0.66f, 0.62f, 0.8f, Reddish), 150);
            EXPECT_TRUE(fs::exists(run->folder / "data" / "game2" / "ufo.png"));
        } else if (run->name == "overwrite") {
            // The cream question card over the dimmed shelf; nothing copied yet.
            EXPECT_GT(Count(t, 0.15f, 0.6f, 0.85f, 0.8f, [](Color32 c) { return Near(c, 0xf3, 0xea, 0xd4); }), 15000);
            EXPECT_FALSE(fs::exists(run->folder / "data" / "game1" / "ufo.png"));
        } else if (run->name == "games") {
            // Two white entries; the saucer's red in the first frame, the fir's green in the second.
            EXPECT_GT(Count(t, 0.1f, 0.27f, 0.9f, 0.55f, [](Color32 c) { return c.r > 250 && c.g > 250 && c.b > 250; }),
                      40000);
            EXPECT_GT(Count(t, 0.1f, 0.28f, 0.32f, 0.4f, Reddish), 100);
            EXPECT_GT(Count(t, 0.1f, 0.43f, 0.32f, 0.55f, Greenish), 100);
        } else if (run->name == "reviews") {
            // The magazine cutting in the middle, its coloured head strip above.
            EXPECT_GT(Count(t, 0.1f, 0.35f, 0.9f, 0.6f, [](Color32 c) { return Near(c, 0xf6, 0xef, 0xdf); }), 30000);
            EXPECT_GT(Count(t, 0.1f, 0.29f, 0.9f, 0.37f, [](Color32 c) { return Near(c, 0x2f, 0x6f, 0x6a); }), 5000);
        } else if (run->name == "results") {
            // The credits card over the reviews, the studio's name in gold in it.
            EXPECT_GT(Count(t, 0.1f, 0.4f, 0.9f, 0.85f, [](Color32 c) { return Near(c, 0x14, 0x1a, 0x2b, 10); }), 30000);
            EXPECT_GT(Count(t, 0.2f, 0.49f, 0.8f, 0.57f, [](Color32 c) { return Near(c, 0xe8, 0xb8, 0x6b, 30); }), 800);
        } else {
            // The muse's teal logo at the top, the gold buttons at the bottom.
            EXPECT_GT(Count(t, 0.3f, 0.15f, 0.7f, 0.35f, [](Color32 c) { return Near(c, 0x2f, 0x6f, 0x6a); }), 8000);
            EXPECT_GT(Count(t, 0.5f, 0.85f, 0.95f, 0.95f, [](Color32 c) { return Near(c, 0xe8, 0xb8, 0x6b, 30); }), 3000);
        }
    }
    server.Signal(SIGTERM);
    server.Wait(5s);
}

// A window of 450 x 900 (aspect 0.5) gets the tall layout: the canvas grows to the window's
// height instead of standing in black bars, the story screen keeps its column between its soft
// bands, the drawing board stays square in the middle, and the tree screen has sky above and
// grass below.
TEST(LibraryGuiTest, TheTallLayoutInA450x900Window) {
    constexpr int kTallHeight = 900;
    auto xvfb = test::FindProgram("Xvfb");
    if (!xvfb)
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    test::TempFolder work;
    test::Child server;
    auto display = test::StartXvfb(server, *xvfb, work / "xvfb.log", kScreenWidth, kTallHeight);
    if (!display)
        GTEST_SKIP() << "Xvfb did not start";

    const std::string story =
        "ueberschrift;Die alte Brotfabrik;The Old Bread Factory;2;;;;;;;;;;;;;;;;;;;;;;;;;;0.6;\n"
        "standard;Die Brotfabrik steht am Kanal. Drinnen riecht es nach Brot.;The bread factory stands by the "
        "canal.;3;;;;;;;;;;;;;;;;;;;;;;;;;;;\n"
        "standard;Ueber dem Tor haengt ein Banner: GAME JAM.;A banner hangs over the gate.;4;;;;;;;;;;;;;;;;;;;;;;;;;;;";
    const std::string board = "zeichenbrett;ufo.png;ufo.png;2;;;;;;;;;;;;;;;;;;;;;;3;3;Zeichne dein Ufo;Draw your saucer;;";
    std::vector<std::unique_ptr<ShotRun>> runs;
    for (auto [name, screen, script] : {std::tuple{"tall-story", "Interpreter", story},
                                        std::tuple{"tall-board", "Interpreter", board},
                                        std::tuple{"tall-tree", "GrowTree", std::string()}}) {
        auto run = std::make_unique<ShotRun>();
        run->name = name;
        run->screen = screen;
        run->script = script;
        run->args = {"--aspect", "0.5"};
        run->cues = {{5, "FadeScreen", "FaderScript.MakeScreenshot", run->name + ".png"},
                     {5.5f, "FadeScreen", "FaderScript.QuitGame", nullptr}};
        runs.push_back(std::move(run));
    }
    for (auto& run : runs)
        ASSERT_NO_FATAL_FAILURE(StartRun(*run, *display));

    auto black = [](Color32 c) { return c.r < 4 && c.g < 4 && c.b < 4; };
    for (auto& run : runs) {
        SCOPED_TRACE(run->name);
        std::shared_ptr<Texture> image;
        ASSERT_NO_FATAL_FAILURE(WaitForShot(*run, image));
        const Texture& t = *image;
        ASSERT_EQ(t.Width(), kScreenWidth);
        ASSERT_EQ(t.Height(), kTallHeight);
        // No letterbox: the top and bottom rows are the screen's own.
        EXPECT_LT(Count(t, 0, 0, 1, 0.03f, black), kScreenWidth) << "black bar at the top";
        EXPECT_LT(Count(t, 0, 0.97f, 1, 1, black), kScreenWidth) << "black bar at the bottom";
        if (run->name == "tall-story") {
            // The story's cards in the lower half, light text on them.
            EXPECT_GT(Count(t, 0.05f, 0.5f, 0.95f, 0.97f, [](Color32 c) { return c.r > 220 && c.g > 220 && c.b > 220; }),
                      1500);
        } else if (run->name == "tall-board") {
            // The square chalkboard: its dark green as wide as it is high, in the middle.
            auto chalk = [](Color32 c) { return c.r > 15 && c.g > c.r + 6 && c.g >= c.b && c.g < 80; };
            int top = -1, bottom = -1, left = -1, right = -1;
            for (int y = 0; y < t.Height(); ++y)
                if (chalk(t.GetPixel(kScreenWidth / 2, y))) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
            int mid = (top + bottom) / 2;
            for (int x = 0; x < t.Width(); ++x)
                if (chalk(t.GetPixel(x, mid))) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            ASSERT_GE(top, 0) << "no chalkboard";
            EXPECT_NEAR(bottom - top, right - left, 12) << "the board is not square";
            EXPECT_GT(top, kTallHeight / 10);
        } else {
            // Sky at the top, grass at the bottom.
            EXPECT_GT(Count(t, 0, 0, 1, 0.05f, [](Color32 c) { return c.b > 200 && c.b > c.r + 40; }),
                      kScreenWidth * 20);
            EXPECT_GT(Count(t, 0, 0.95f, 1, 1, Greenish), kScreenWidth * 20);
        }
    }
    server.Signal(SIGTERM);
    server.Wait(5s);
}

} // namespace
} // namespace kap
