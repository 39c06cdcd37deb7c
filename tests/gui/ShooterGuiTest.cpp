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
#include "engine/store/SettingsStore.h"
#include "gui/GuiRun.h"

namespace kap::test {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 450, kScreenHeight = 800;

struct ShotRun : GuiRun {
    std::vector<std::string> keywords;
    std::vector<Cue> cues;  // below the user interface "UI"
    float shotAt = 0;
    bool drawings = false;
    std::string playerName;
};

// The authored screen with the keywords and the stage direction: one beside the buttons, one
// beside the fader, both as long as the longer of them.
void WriteScreen(const ShotRun& run, const fs::path& contentDir) {
    Json screen = ReadScreen("UmgekehrtSpaceShooter");
    Json& roots = screen["objects"];
    ComponentOf(Named(roots, "GameSystem"), "GameSystem")["myFakeHashes"] = run.keywords;
    float length = run.shotAt + 0.6f;
    for (const Cue& cue : run.cues)
        length = std::max(length, cue.time);
    std::vector<Cue> cues = run.cues;
    for (const Cue& cue : ShotCues(run.shotAt, run.name, "FaderCanvas"))
        cues.push_back(cue);
    AddStageDirections(roots, cues, length);
    SaveScreen(screen, "UmgekehrtSpaceShooter", contentDir);
}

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

TEST(ShooterGuiTest, MatchesInTheThemesAndTheGameOverPanelInTheWindow) {
    XScreen xvfb;
    if (std::string why = xvfb.Start(kScreenWidth, kScreenHeight); !why.empty())
        GTEST_SKIP() << why;

    const Cue start{3.2f, "Knoepfe/StartKnopf", "Button.Click", nullptr, "UI"};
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
                           "ChangeSchuss.SpielerSchiesst", nullptr, "UI"});
    add("ananas", {"space", "ananas", "verteidigung"}, cannons, 6.6f, false);
    add("pizza", {"space", "pizza", "sterne"}, {start}, 8.1f, false);
    add("gameover", {"space", "spacetoast"}, {start, {22, "Knoepfe/ExitKnopf", "Button.Click", nullptr, "UI"}}, 23.8f, false,
        "Toastor");

    for (auto& run : runs) {
        fs::path data = run->Data();
        fs::create_directories(data / "1");
        if (run->drawings) {
            DrawSaucer(data / "1" / "ufo.png");
            DrawProjectile(data / "1" / "projektil.png");
        }
        if (!run->playerName.empty()) {
            // The name the story stored for the prototype.
            auto store = SettingsStore::Open(data / "settings.sqlite3");
            store->SetString("SPIELERNAME1", run->playerName);
            ASSERT_TRUE(store->Save());
        }
        WriteScreen(*run, run->Content());
        ASSERT_TRUE(run->Start(xvfb.Display(), "UmgekehrtSpaceShooter"));
    }

    for (auto& run : runs) {
        SCOPED_TRACE(run->name);
        std::shared_ptr<Texture> image;
        ASSERT_NO_FATAL_FAILURE(run->WaitForShot("shooter", kScreenWidth, image));
        const Texture& t = *image;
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
}

} // namespace
} // namespace kap::test
