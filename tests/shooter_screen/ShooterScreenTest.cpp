// "UmgekehrtSpaceShooter" played headless through the app, as a reader plays it: matches to a win
// and to a loss in both modes, with and without the reader's own saucer, in German and English;
// the power-up with its advert; the game-over panel on to the results and back to the menu; the
// return into the story after the prototype; and the reader's drawings decoded once per start.

#include "ShooterRun.h"

#include "engine/anim/Animation.h"
#include "engine/gfx/PictureCache.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shooter/Mondenergie.h"
#include "shooter/Spieler.h"
#include "story/StoryLaunch.h"

namespace kap {
namespace {

// Long enough for a fade-out (about 2.6 s) to end and the next screen to load.
constexpr double kFade = 3.5;

// One match to replay: the play file decides how it goes, and result and moonDestroyed say how it
// must end. The moon falls when the attack wins or the defence loses, so moonDestroyed is not the
// same as winning.
struct MatchCase {
    const char* name;
    const char* choices;
    const char* play;
    bool drawing;
    const char* lang;
    const char* result;
    bool moonDestroyed;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class ShooterMatch : public stage::ShooterRun, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(ShooterMatch, ToTheEnd) {
    const MatchCase& c = GetParam();
    // Written before the app starts, because the ship takes its picture while the shooter opens.
    if (c.drawing)
        WriteDrawing("ufo.png");
    // Capturing starts before the app does, so an error logged during loading also fails the check
    // after the match.
    LogCapture log;
    OpenShooter(c.choices, c.lang);
    // The reference is kept through the rematch below, which restarts on the same screen without
    // loading it again.
    auto& ship = *Get("Ufo").GetComponent<Spieler>();
    // Each play file is made for one mode, so a ship in the wrong mode ends the test here instead
    // of giving a misleading result later.
    ASSERT_EQ(ship.verteidigung, std::string(c.choices).find("verteidigung") != std::string::npos);
    auto* picture = Get("Ufo").GetComponent<SpriteRenderer>();
    if (c.drawing) {
        ASSERT_TRUE(ship.mySprite);
        ASSERT_TRUE(picture->sprite.sprite);
        EXPECT_NE(picture->sprite.name, "shooter/ufo") << "the reader's saucer flies";
        EXPECT_LT(picture->sprite.sprite->texture->Width(), 2000) << "shown from a smoothly reduced copy";
        // The reduced copy has fewer pixels but must keep the drawing's size in units. A copy 1000
        // pixels wide, for example, would need 2.5 pixels a unit to stay 400 units wide.
        EXPECT_NEAR(picture->sprite.sprite->Size().x, 400, 1e-3) << "2000 pixels at 5 a unit";
        EXPECT_EQ(PictureCache::For(E()).Decodes(), 1) << "ufo.png is decoded once for the ship and its lives";
        EXPECT_NE(Get("Leben1").GetComponent<Image>()->sprite.sprite, nullptr);
        EXPECT_EQ(Get("Leben1").GetComponent<Image>()->sprite.name, "(picture)") << "the lives show the drawing";
    } else {
        EXPECT_EQ(picture->sprite.name, "shooter/ufo");
    }

    std::string error;
    ASSERT_EQ(Play(c.play, error), HeadlessDriver::PlayResult::Done) << error;
    // TextOf returns an optional, so a text that is not found fails this comparison without an
    // access to an empty value.
    EXPECT_EQ(driver->TextOf("Ergebnis"), c.result);
    EXPECT_EQ(Get("Mondenergie").GetComponent<Mondenergie>()->Energy() <= 0, c.moonDestroyed);
    EXPECT_FALSE(ship.MatchRunning());
    EXPECT_TRUE(Get("ExitKnopf").ActiveSelf());
    EXPECT_TRUE(Get("ZumMenuKnopf").ActiveSelf());
    EXPECT_FALSE(log.Contains("error")) << log.Text();

    // The start button comes back, and a new match starts from full lives and a full moon.
    driver->Wait(4.5);
    // Half a second is enough for the match to start but leaves little time to lose a life or
    // damage the moon before the values are read.
    ASSERT_EQ(driver->Play("tap StartKnopf\nwait 0.5\n", "again.play", error), HeadlessDriver::PlayResult::Done) << error;
    EXPECT_TRUE(ship.MatchRunning());
    EXPECT_EQ(ship.RestLeben, 3);
    EXPECT_EQ(Get("Mondenergie").GetComponent<Image>()->fillAmount, 1);
    EXPECT_FALSE(Get("Ergebnis").ActiveSelf());
}

// Four play files, each with and without a drawing and in both languages, make sixteen matches.
// "Game Over" reads the same in German and English, while the winning text differs.
INSTANTIATE_TEST_SUITE_P(
    Modes, ShooterMatch,
    ::testing::Values(
        MatchCase{"AttackWin", "|space|", "angriff_sieg", false, "de", "Du hast gewonnen!", true},
        MatchCase{"AttackWinEnglish", "|space|", "angriff_sieg", false, "en", "Victory... You won!", true},
        MatchCase{"AttackWinOwnSaucer", "|space|", "angriff_sieg", true, "de", "Du hast gewonnen!", true},
        MatchCase{"AttackWinOwnSaucerEnglish", "|space|", "angriff_sieg", true, "en", "Victory... You won!", true},
        MatchCase{"AttackLoss", "|space|", "angriff_niederlage", false, "de", "Game Over", false},
        MatchCase{"AttackLossEnglish", "|space|", "angriff_niederlage", false, "en", "Game Over", false},
        MatchCase{"AttackLossOwnSaucer", "|space|", "angriff_niederlage", true, "de", "Game Over", false},
        MatchCase{"AttackLossOwnSaucerEnglish", "|space|", "angriff_niederlage", true, "en", "Game Over", false},
        MatchCase{"DefenceWin", "|space|verteidigung|", "verteidigung_sieg", false, "de", "Du hast gewonnen!", false},
        MatchCase{"DefenceWinEnglish", "|space|verteidigung|", "verteidigung_sieg", false, "en", "Victory... You won!", false},
        MatchCase{"DefenceWinOwnSaucer", "|space|verteidigung|", "verteidigung_sieg", true, "de", "Du hast gewonnen!", false},
        MatchCase{"DefenceWinOwnSaucerEnglish", "|space|verteidigung|", "verteidigung_sieg", true, "en", "Victory... You won!", false},
        MatchCase{"DefenceLoss", "|space|verteidigung|", "verteidigung_niederlage", false, "de", "Game Over", true},
        MatchCase{"DefenceLossEnglish", "|space|verteidigung|", "verteidigung_niederlage", false, "en", "Game Over", true},
        MatchCase{"DefenceLossOwnSaucer", "|space|verteidigung|", "verteidigung_niederlage", true, "de", "Game Over", true},
        MatchCase{"DefenceLossOwnSaucerEnglish", "|space|verteidigung|", "verteidigung_niederlage", true, "en", "Game Over", true}),
    [](const auto& info) { return std::string(info.param.name); });

class ShooterScreen : public stage::ShooterRun {};

// The count runs on across screen starts: two files give 2 after the first start and 4 after the
// second, so decoded pictures are shared within a start but not carried over to the next.
TEST_F(ShooterScreen, BothDrawingsDecodeOncePerScreenStartSideBySide) {
    WriteDrawing("ufo.png");
    WriteDrawing("projektil.png");
    OpenShooter("|space|");
    EXPECT_EQ(PictureCache::For(E()).Decodes(), 2);
    auto& projectile = *Get("projektil").GetComponent<SpriteRenderer>();
    ASSERT_TRUE(projectile.sprite.sprite);
    EXPECT_EQ(projectile.sprite.name, "projektil.png");
    EXPECT_EQ(Get("projektil").localScale.x, 0.5f);
    // Another start of the screen reads the files again.
    ASSERT_TRUE(E().LoadScene("UmgekehrtSpaceShooter"));
    driver->Step(2);
    EXPECT_EQ(PictureCache::For(E()).Decodes(), 4);
}

TEST_F(ShooterScreen, ABrokenDrawingLeavesTheBuiltInSaucer) {
    std::filesystem::create_directories(temp.Path() / "1");
    // The file exists but is not a PNG, so it is the decoding that fails and not the search for
    // the file.
    std::ofstream(temp.Path() / "1" / "ufo.png") << "not a picture";
    LogCapture log;
    OpenShooter("|space|");
    EXPECT_EQ(Get("Ufo").GetComponent<SpriteRenderer>()->sprite.name, "shooter/ufo");
    EXPECT_TRUE(log.Contains("ufo.png")) << log.Text();
}

TEST_F(ShooterScreen, ThePowerUpShowsAnAdvertPausesAndFiresFaster) {
    OpenShooter("|space|geld|");
    std::string error;
    // The play waits for the spawned copy by name, with a limit of 30, since a fixed wait would
    // depend on when the token appears.
    ASSERT_EQ(driver->Play("wait 3\ntap StartKnopf\nmove 110 -400\nuntil SVP_Normal(Clone) 30\n", "geld.play", error),
              HeadlessDriver::PlayResult::Done)
        << error;
    auto& ship = *Get("Ufo").GetComponent<Spieler>();
    // The script is split into several plays so that the state can be checked while the advert is
    // still up.
    ASSERT_EQ(driver->Play("tap SVP_Normal(Clone)\nwait 0.6\n", "token.play", error), HeadlessDriver::PlayResult::Done) << error;
    EXPECT_FALSE(ship.playing) << "the match pauses for the advert";
    EXPECT_EQ(Get("Werbeschild").GetComponent<Animation>()->CurrentState(), "Werbung_Rein");
    // Remembered during the pause. The next play sends the same move twice, before and after the
    // tap on Schliessen, and the position is compared once the match runs again.
    float x = Get("Ufo").localPosition.x;
    ASSERT_EQ(driver->Play("move -100 -400\nwait 0.5\ntap Schliessen\nmove -100 -400\nwait 0.2\n", "close.play", error),
              HeadlessDriver::PlayResult::Done)
        << error;
    EXPECT_TRUE(ship.playing);
    EXPECT_EQ(ship.timingInterval, 12) << "the ship fires every 12 steps for 5 s";
    EXPECT_TRUE(Get("SVP_Anzeige").ActiveSelf());
    EXPECT_NE(Get("Ufo").localPosition.x, x);
    // Together with the 0.2 s after closing this makes 5.7 s, past the 5 s of faster fire, so the
    // interval is back from 12 to 25 steps.
    driver->Wait(5.5);
    EXPECT_EQ(ship.timingInterval, 25);
}

TEST_F(ShooterScreen, WithTheStoryThePowerUpIsGoneAndTheStripTellsTheStory) {
    // Seeds are written to the settings file before the app starts, so they must be set before
    // OpenShooter.
    seeds["story1"] = "Ein Toast fliegt zum Mond.";
    OpenShooter("|space|story|geld|");
    // The choice geld is set here as well, and in the test above it brings the power-up, so it is
    // story that takes it away.
    EXPECT_EQ(E().FindIncludingInactive("SVP_Normal"), nullptr);
    EXPECT_EQ(driver->TextOf("Story"), "Ein Toast fliegt zum Mond.");
    // Only a part is compared, because the full title also carries padding and the prototype
    // suffix.
    EXPECT_NE(driver->TextOf("Titel")->find("Space Opera"), std::string::npos);
}

TEST_F(ShooterScreen, TheGameOverPanelNamesThePrototypeAndLeadsToTheResultsAndTheMenu) {
    seeds["SPIELERNAME1"] = "Vorlix";
    OpenShooter("|space|");
    std::string error;
    // The match is played to its end first, since that is when ExitKnopf is shown.
    ASSERT_EQ(Play("angriff_sieg", error), HeadlessDriver::PlayResult::Done) << error;
    ASSERT_EQ(driver->Play("tap ExitKnopf\nwait 1.2\n", "exit.play", error), HeadlessDriver::PlayResult::Done) << error;
    EXPECT_EQ(driver->TextOf("GameOverPanel/Text").value_or(driver->TextOf("Text").value_or("")),
              driver->TextOf("Text").value_or(""));
    // Looked up as a child of the panel, so this is certain to be the panel's own text and not
    // another object of the same name.
    auto label = Get("GameOverPanel").FindChild("Text")->GetComponent<Text>()->GetText();
    EXPECT_EQ(label, "<size=28>Mini-Spiel (Prototyp): Vorlix</size>\n");
    ASSERT_EQ(driver->Play("tap Ergebnisse\n", "results.play", error), HeadlessDriver::PlayResult::Done) << error;
    driver->Wait(kFade);
    ASSERT_EQ(E().ActiveSceneName(), "5_Ergebnis");
    EXPECT_NE(E().FindIncludingInactive("Bewertungen"), nullptr);
    ASSERT_EQ(driver->Play("wait 3\ntap ZumMenu\n", "menu.play", error), HeadlessDriver::PlayResult::Done) << error;
    driver->Wait(kFade);
    EXPECT_EQ(E().ActiveSceneName(), "0_Menu");
}

TEST_F(ShooterScreen, TheReturnButtonGoesBackIntoTheStoryOnlyAfterThePrototype) {
    for (int prototype : {1, 0}) {
        SCOPED_TRACE("prototype " + std::to_string(prototype));
        // Both passes share the temporary folder, so the flag is written explicitly each time; the
        // 0 of the second pass overwrites the 1 left by the first.
        intSeeds["prototype-1"] = prototype;
        OpenShooter("|space|");
        std::string error;
        ASSERT_EQ(driver->Play("wait 3\ntap ZumMenuKnopf\n", "back.play", error), HeadlessDriver::PlayResult::Done) << error;
        driver->Wait(kFade);
        // Looked up again after the change of screen instead of keeping a pointer from before it.
        GameSystem* gs = GameSystem::Find(E());
        ASSERT_NE(gs, nullptr);
        if (prototype) {
            EXPECT_EQ(E().ActiveSceneName(), "Interpreter");
            EXPECT_EQ(gs->myNextCSV, "Kapitel05");
        } else {
            EXPECT_EQ(E().ActiveSceneName(), "0_Menu");
        }
        // Closes the app and its driver before the next pass opens the same settings file.
        // GoogleTest calls TearDown once more at the end, which then only resets empty pointers.
        TearDown();
    }
}

TEST_F(ShooterScreen, APrototypeLineOfTheStoryLeadsToTheShooterAndItsReturnButtonBack) {
    // Stays on the screen Vorher, so the game state is ready but the shooter has not been opened
    // yet.
    OpenShooter("|space|", "de", "Vorher");
    // The story screen with a tiny script of our own: one line, then the prototype.
    E().Get<StoryLaunch>().startScript = "Prototyp";
    ASSERT_TRUE(E().LoadScene("Interpreter"));
    driver->Step(2);
    ASSERT_EQ(E().ActiveSceneName(), "Interpreter");
    ASSERT_TRUE(driver->Until("Ufo", 20));
    EXPECT_EQ(E().ActiveSceneName(), "UmgekehrtSpaceShooter");
    GameSystem* gs = GameSystem::Find(E());
    // This test seeds no such flag, so the 1 must have been stored on the way from the story to
    // the shooter. The return button depends on it: with 0 it would lead to the menu.
    EXPECT_EQ(gs->Store().GetInt("prototype-1", 0), 1);
    std::string error;
    ASSERT_EQ(driver->Play("wait 3\ntap ZumMenuKnopf\n", "back.play", error), HeadlessDriver::PlayResult::Done) << error;
    driver->Wait(kFade);
    EXPECT_EQ(E().ActiveSceneName(), "Interpreter");
    EXPECT_EQ(GameSystem::Find(E())->myNextCSV, "Kapitel05");
}

} // namespace
} // namespace kap
