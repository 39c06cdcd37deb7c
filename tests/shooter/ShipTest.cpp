// The ship and the match controller: lives and energy, what hurts the ship, the result by mode,
// the ship's limits, where defence shots start, the fire rhythms and the two ways of moving.

#include "ShooterStage.h"
#include "ShooterField.h"

#include "engine/anim/Animation.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shooter/Geschoss_Fallen.h"
#include "shooter/Spieler.h"

#include <set>

namespace kap {
namespace {

class ShipTest : public stage::ShooterStage {
protected:
    void OpenField(const std::string& choices = "", const std::string& language = "") {
        Open(choices, stage::ShooterField(), language);
    }
    Spieler& Ship() { return Comp<Spieler>("Ufo"); }
    // Hands the ship a bare object with the given name, past the physics. A hit therefore arrives
    // even while the ship's collider is off, which the check during recovery relies on.
    void Hit(const char* by = "Spielergeschoss(Clone)") {
        Object shot(by);
        Ship().OnTriggerEnter2D(shot);
    }
    float Fill(int life) { return Comp<Image>("Leben" + std::to_string(life)).fillAmount; }
    std::string Result() { return Comp<Text>("Ergebnis").GetText(); }
    // Steps frame by frame and counts the copies of that name that appeared on the field (each
    // is marked by its tag once counted); xs gets their x positions.
    int NewCopies(const std::string& name, int frames, std::multiset<float>* xs = nullptr) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // Shots of both sides are created as children of this layer. The mark sits on the copy
            // itself, so one that flies for many frames counts once, while one that comes and goes
            // within a single frame is missed.
            for (auto& child : Get("Canvas").Children())
                if (child->name == name && child->tag != "counted") {
                    child->tag = "counted";
                    ++n;
                    if (xs)
                        xs->insert(child->localPosition.x);
                }
        }
        return n;
    }
};

// A hit costs a tenth of the life's bar, so nine leave 0.1 and the tenth takes the life. The lives
// go from Leben3 down to Leben1.
TEST_F(ShipTest, ALifeTakesTenHitsAndAMatchThirty) {
    OpenField();
    Ship().Los();
    for (int life = 3; life >= 1; --life) {
        SCOPED_TRACE("life " + std::to_string(life));
        for (int hit = 1; hit <= 9; ++hit)
            Hit();
        EXPECT_EQ(Ship().RestLeben, life);
        EXPECT_NEAR(Fill(life), 0.1f, 1e-5);
        EXPECT_TRUE(Get("Leben" + std::to_string(life)).ActiveSelf());
        Hit();
        EXPECT_EQ(Ship().RestLeben, life - 1) << "the tenth hit takes the life";
        EXPECT_FALSE(Ship().shooting);
        EXPECT_EQ(Comp<SpriteRenderer>("Ufo").sprite.name, "menu/reset") << "the explosion picture";
        EXPECT_FALSE(Get("Ufo").GetComponent<Collider2D>()->Enabled());
        // The last life has no recovery: the match is over, so the ship stays as the explosion
        // left it and the checks on its return are skipped.
        if (life > 1) {
            EXPECT_FALSE(Get("Leben" + std::to_string(life)).ActiveSelf());
            EXPECT_TRUE(Ship().Getroffen);
            Hit();
            // Energie is already back at 1 for the next life. A hit that counted here would take a
            // tenth of that life before the ship reappears.
            EXPECT_EQ(Ship().Energie, 1) << "a hit while recovering changes nothing";
            Run(3.1f);
            EXPECT_FALSE(Ship().Getroffen);
            EXPECT_TRUE(Get("Ufo").GetComponent<Collider2D>()->Enabled());
            EXPECT_EQ(Comp<SpriteRenderer>("Ufo").sprite.name, "menu/emblem") << "the ship's own picture again";
            EXPECT_TRUE(Ship().shooting) << "the reappearing ship fires again while the match runs";
        }
    }
    EXPECT_EQ(Result(), "Game Over");
    EXPECT_TRUE(Get("Ergebnis").ActiveSelf());
    // The two flags mean different things: playing lets the ship move and MatchRunning tells
    // whether the match still counts. Code that needs a live match must ask the second.
    EXPECT_TRUE(Ship().playing) << "the ship still follows the pointer after the match";
    EXPECT_FALSE(Ship().MatchRunning());
    EXPECT_EQ(Plays("explosion"), 3);
}

// The name has to match exactly, as the template's own or with a single "(Clone)". A copy of a
// copy, or another case of the first letter, does no harm.
TEST_F(ShipTest, OnlyDefenceShotsHurtTheShip) {
    struct Case {
        const char* other;
        bool hurts;
    };
    for (const Case& c : {Case{"Spielergeschoss", true}, Case{"Spielergeschoss(Clone)", true}, Case{"projektil(Clone)", false},
                          Case{"Mond", false}, Case{"Spielergeschoss(Clone)(Clone)", false}, Case{"spielergeschoss", false}}) {
        SCOPED_TRACE(c.other);
        // Opened afresh for each name so that the energy starts at 1; otherwise one harmful case
        // would make the following ones look harmful too.
        OpenField();
        Hit(c.other);
        EXPECT_EQ(Ship().Energie < 1, c.hurts);
    }
}

struct ResultCase {
    const char* name;
    const char* choices;
    // True when the match ended because the moon was destroyed, false when the ship's lives ran
    // out.
    bool monddefekt;
    const char* language;
    const char* text;
};
// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the raw bytes of the struct. It has to stay in the struct's namespace.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class ShipResults : public ShipTest, public ::testing::WithParamInterface<ResultCase> {};

// The player wins when monddefekt differs from being in defence: in attack a destroyed moon is the
// aim, in defence it is the player's own loss. GameLost is called without a match, so the text
// depends on its argument, the mode and the language alone. "Game Over" reads the same in German
// and English.
TEST_P(ShipResults, TheResultTextByModeAndLanguage) {
    const ResultCase& c = GetParam();
    OpenField(c.choices, c.language);
    Ship().GameLost(c.monddefekt);
    EXPECT_EQ(Result(), c.text);
    EXPECT_TRUE(Get("Ergebnis").ActiveSelf());
    EXPECT_FALSE(Get("StopKnopf").ActiveSelf());
    EXPECT_TRUE(Get("ZumMenuKnopf").ActiveSelf());
    EXPECT_TRUE(Get("ExitKnopf").ActiveSelf());
}

// The names become part of the test names, so GoogleTest needs them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, ShipResults,
    ::testing::Values(ResultCase{"AttackLivesUsedUp", "", false, "", "Game Over"},
                      ResultCase{"AttackMoonDestroyed", "", true, "", "Du hast gewonnen!"},
                      ResultCase{"AttackMoonDestroyedEnglish", "", true, "EN", "Victory... You won!"},
                      ResultCase{"AttackLivesUsedUpEnglish", "", false, "EN", "Game Over"},
                      ResultCase{"DefenceLivesUsedUp", "|verteidigung|", false, "", "Du hast gewonnen!"},
                      ResultCase{"DefenceLivesUsedUpEnglish", "|verteidigung|", false, "EN", "Victory... You won!"},
                      ResultCase{"DefenceMoonDestroyed", "|verteidigung|", true, "", "Game Over"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipTest, TheShipsLimitComesFromTheCameraWidth) {
    struct Case {
        int width;
        float limit;
    };
    // The widths come in pairs around each threshold, which belongs to the upper step: 799 still
    // gives 140 and 800 gives 150.
    for (const Case& c : {Case{450, 140}, Case{799, 140}, Case{800, 150}, Case{899, 150}, Case{900, 170}, Case{999, 170},
                          Case{1000, 180}, Case{1199, 180}, Case{1200, 220}, Case{1399, 220}, Case{1400, 260},
                          Case{2560, 260}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(Spieler::LimitForWidth(c.width), c.limit);
    }
    // The width is set before the field opens, since the ship works out its limit from the camera
    // while the scene starts. 1399 falls in the step from 1200 and gives 220.
    Camera::SetScreenSize(1399, 2487);
    OpenField();
    EXPECT_EQ(Ship().minimalPosition, 220);
}

TEST_F(ShipTest, DefenceShotsStartBelowTheMoonsRim) {
    struct Case {
        float x, y;
        Vec3 at;
    };
    OpenField("|angriff|");
    // For an x from the row of shot positions the passed y is ignored, and the start is the rim's
    // height there less 100: x 80 lies at 255, so y 1 still yields 155. For another x the passed y
    // counts, also less 100: (100, 50) gives -50 and (40.5, 7) gives -93.
    for (const Case& c : {Case{-120, 0, {-120, 180, 0}}, Case{100, 50, {100, -50, 0}}, Case{190, 0, {190, 265, 0}},
                          Case{-160, 0, {-160, 220, 0}}, Case{80, 1, {80, 155, 0}}, Case{-40, 9, {-40, 145, 0}},
                          Case{0, 0, {0, 140, 0}}, Case{40.5f, 7, {40.5f, -93, 0}}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Ship().SpawnRocket(c.x, c.y);
        // A new copy is appended to the layer's children, so the last child is the shot just made,
        // although those of the earlier cases are still there.
        Object* shot = Get("Canvas").Children().back().get();
        EXPECT_EQ(shot->name, "Spielergeschoss(Clone)");
        EXPECT_EQ(shot->localPosition, c.at);
        EXPECT_EQ(shot->localScale, (Vec3{1.5f, 1.5f, 1.5f}));
        EXPECT_TRUE(shot->ActiveSelf());
        EXPECT_EQ(shot->GetComponent<Geschoss_Fallen>()->Richtung, -5) << "with angriff";
        // The template is tinted and falls at -4, so white and -5 show that SpawnRocket's copy was
        // changed on the way and is no plain duplicate.
        EXPECT_EQ(shot->GetComponent<SpriteRenderer>()->color, (Color{1, 1, 1, 1}));
    }
}

TEST_F(ShipTest, TheShipFiresEveryThirtyStepsThenFasterWithThePowerUpAndEveryTwentyFiveAfterIt) {
    OpenField();
    Get("Mond").SetActive(false);  // twenty hits would win the match
    Ship().Los();
    auto firedIn = [&](int frames) { return NewCopies("projektil(Clone)", frames); };
    EXPECT_EQ(firedIn(300), 10) << "every 30 steps at the start";
    Ship().SuperVorlixPower();
    EXPECT_TRUE(Get("SVP_Anzeige").ActiveSelf());
    // 295 frames stay just inside the 300 of the power-up: 295 / 12 is 24 whole intervals. The ten
    // frames that follow carry the match over its end, so the next count sees the slower rhythm
    // alone.
    EXPECT_EQ(firedIn(295), 24) << "every 12 steps for the 5 s of the power-up";
    Frames(10);
    EXPECT_EQ(Comp<Animation>("SVP_Anzeige").CurrentState(), "SVP_Ausmachen");
    EXPECT_EQ(firedIn(500), 20) << "every 25 steps afterwards";
    Ship().Los();
    EXPECT_EQ(firedIn(300), 10) << "until the next match start";
}

TEST_F(ShipTest, InDefenceTheMoonFiresThreeTimesAsOftenDuringThePowerUp) {
    platform.model = "iPhone 15";
    OpenField("|verteidigung|");
    Ship().Los();
    Get("Ufo").GetComponent<Collider2D>()->SetEnabled(false);  // a lost life would stop the fire
    // The start button would make this call right after Los. As the test calls Los itself, the
    // shot row has to be shown by hand, or the moon has no positions to fire from.
    CallByName(Get("StartKnopf"), "Schusseinblenden.ShowSchuesse");
    auto shotsIn = [&](float seconds) { return NewCopies("Spielergeschoss(Clone)", static_cast<int>(seconds * 60)); };
    shotsIn(2);  // a position fires about a second after it was picked
    EXPECT_EQ(shotsIn(3), 3) << "a pick every 60 steps";
    Ship().SuperVorlixPower();
    EXPECT_EQ(Ship().timingschussinterval, 20);
    // Lets the picks made at the old pace fire first. Three seconds at 20 steps then make 9 picks,
    // and asking for 8 leaves room for one at the edge. With the 50 frames below, about 5.08 s
    // have passed since the power-up began.
    shotsIn(1.25f);
    EXPECT_GE(shotsIn(3), 8) << "a pick every 20 steps";
    Frames(50);
    EXPECT_EQ(Ship().timingschussinterval, 60) << "after 5 s";
}

TEST_F(ShipTest, TheMoonsAutomaticFireNeverUsesTheOuterPositionsOrNine) {
    platform.model = "iPhone 15";
    OpenField();
    // Two minutes of the ship's own fire would destroy the moon and end the match, so the moon is
    // taken out; the collider below is off so that the ship loses no life.
    Get("Mond").SetActive(false);
    Ship().Los();
    Get("Ufo").GetComponent<Collider2D>()->SetEnabled(false);
    CallByName(Get("StartKnopf"), "Schusseinblenden.ShowSchuesse");
    std::multiset<float> xs;
    NewCopies("Spielergeschoss(Clone)", 120 * 60, &xs);
    // Compared as a set, so a missing position fails as surely as a forbidden one, however often
    // each was used. The row is not symmetrical: -160 (Schuss1) is allowed while 160 (Schuss9) is
    // not.
    EXPECT_EQ(std::set<float>(xs.begin(), xs.end()), (std::set<float>{-160, -120, -80, -40, 0, 40, 80, 120}));
}

TEST_F(ShipTest, InDefenceTheShipSweepsOneStepBeyondItsLimit) {
    OpenField("|verteidigung|");
    // Read from the ship and not written as a number, since it depends on the camera's width.
    float limit = Ship().minimalPosition;
    float most = 0, least = 0;
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        most = std::max(most, Get("Ufo").localPosition.x);
        least = std::min(least, Get("Ufo").localPosition.x);
    }
    EXPECT_EQ(most, limit + 10);
    EXPECT_EQ(least, -limit - 10);
    EXPECT_TRUE(Get("SchussMit").ActiveSelf());
    EXPECT_FALSE(Get("SchussOhne").ActiveSelf());
}

TEST_F(ShipTest, InAttackTheShipFollowsThePointerWithinItsLimit) {
    OpenField();
    EXPECT_TRUE(Get("SchussOhne").ActiveSelf());
    // The search covers inactive objects, so a null result means the hint is gone and not merely
    // hidden.
    EXPECT_EQ(engine->FindIncludingInactive("SchussMit"), nullptr) << "the defence hint is destroyed";
    struct Case {
        float pointer, ship;
    };
    // The last two pointers lie outside the field of movement and are held at 140 on either side,
    // the limit for widths below 800.
    for (const Case& c : {Case{100, 100}, Case{-60, -60}, Case{500, 140}, Case{-375, -140}}) {
        engine->input.PointerMove({c.pointer, -400});
        Frames(1);
        EXPECT_NEAR(Get("Ufo").localPosition.x, c.ship, 1e-3) << c.pointer;
        EXPECT_NEAR(Ship().posx, c.ship, 1e-3);
    }
}

TEST_F(ShipTest, TheAttackHintFadesWhenTheShipFiresFirst) {
    OpenField();
    Ship().Los();
    // The first shot falls on the 30th step, so after 29 frames no state has been played yet; the
    // next frame brings the shot and the fade together.
    Frames(29);
    EXPECT_EQ(Comp<Animation>("SchussOhne").CurrentState(), "");
    Frames(1);
    EXPECT_EQ(Comp<Animation>("SchussOhne").CurrentState(), "Schuss_Weg");
    EXPECT_FALSE(Ship().Textangezeigt);
}

TEST_F(ShipTest, HideGameTakesTheMatchOffTheScreen) {
    OpenField("|geld|");
    Ship().Los();
    Frames(5);
    // The stop button passes the same false. It clears the screen without a result, and Los
    // afterwards has to undo all of it.
    Ship().HideGame(false);
    Frames(1);
    EXPECT_FALSE(Get("Ufo").ActiveSelf());
    EXPECT_FALSE(Get("Rakete").ActiveSelf()) << "the rocket is parked";
    EXPECT_EQ(Get("Rakete").localPosition, (Vec3{-370, -150, 0}));
    EXPECT_FALSE(Get("Ergebnis").ActiveSelf()) << "not a game over";
    EXPECT_TRUE(Get("ZumMenuKnopf").ActiveSelf());
    Ship().Los();
    EXPECT_TRUE(Get("Ufo").ActiveSelf()) << "the start button brings the ship back";
    EXPECT_TRUE(Ship().shooting);
}

} // namespace
} // namespace kap
