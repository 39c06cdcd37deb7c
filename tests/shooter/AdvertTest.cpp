// The game's own advert banner: a random picture that is never the last one shown, the sign's
// state by screen (the shooter pauses its match, the tree screen has no ship), the power-up
// token that starts it once, and the shot buttons switched on again afterwards.

#include "ShooterStage.h"

#include "engine/anim/Animation.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shooter/SVP_Fly.h"
#include "shooter/Spieler.h"
#include "shooter/Ufo_Werbung.h"

namespace kap {
namespace {

// The canvas part shared by the tests, without a ship. Three pictures are the least that leave a
// real choice once the last one is ruled out. The button on Schuss3 starts switched off, so a
// later Enabled() of true can only come from ResetSchuesse.
const std::string kBanner = R"(
  {"name": "Canvas", "rect": {"size": [750, 1334]}, "children": [
    {"name": "Banner", "components": [
       {"type": "Ufo_Werbung", "Werbungen": ["menu/badge", "menu/card", "menu/chapter"], "Werbeschild": "Canvas/Schild", "Bild": "Canvas/Schild/Bild"}]},
    {"name": "Schild", "components": [
       {"type": "Animation", "states": [{"name": "Werbung_Rein", "length": 0.5}, {"name": "Werbung_Rein_Baum", "length": 0.5}]}],
     "children": [{"name": "Bild", "components": [{"type": "Image"}]}]},
    {"name": "Schuss3", "tag": "schuss", "components": [{"type": "Image"}, {"type": "Button", "enabled": false}]}
  ]})";

// Joined to kBanner with a comma, this becomes a second root object beside Canvas. Its presence is
// what makes the scene count as the shooter.
const std::string kShip = R"({"name": "Ufo", "components": [{"type": "SpriteRenderer"}, {"type": "Spieler"}]})";

class AdvertTest : public stage::ShooterStage {
protected:
    Ufo_Werbung& Banner() { return Comp<Ufo_Werbung>("Banner"); }
    std::string Shown() { return Comp<Image>("Bild").sprite.name; }
    std::string SignState() { return Comp<Animation>("Schild").CurrentState(); }
};

// Starting last at menu/badge, the picture at index 0, makes the first round check the first
// advert as well. Forty draws make chance an unlikely excuse: a picker that ignored the last
// picture would repeat one time in three and pass with a probability of about one in ten million.
TEST_F(AdvertTest, NeverShowsTheSamePictureTwiceInARowAndNeverPictureZeroFirst) {
    Open("", kBanner);
    std::string last = "menu/badge";
    for (int i = 0; i < 40; ++i) {
        Banner().MacheZufallsWerbung();
        EXPECT_NE(Shown(), last) << "advert " << i;
        EXPECT_EQ(Shown(), Banner().Werbungen[Banner().AlteWerbung].name);
        last = Shown();
    }
}

TEST_F(AdvertTest, TheSignStateAndThePauseDependOnTheShip) {
    struct Case {
        const char* name;
        bool ship;
        const char* state;
    };
    for (const Case& c : {Case{"the shooter", true, "Werbung_Rein"}, Case{"the tree screen", false, "Werbung_Rein_Baum"}}) {
        SCOPED_TRACE(c.name);
        Open("", kBanner + (c.ship ? ", " + kShip : ""));
        Banner().MacheZufallsWerbung();
        EXPECT_EQ(SignState(), c.state);
        if (c.ship) {
            EXPECT_FALSE(Comp<Spieler>("Ufo").playing) << "the match pauses while the advert shows";
            EXPECT_TRUE(CallByName(Get("Ufo"), "Spieler.GoOn"));
            EXPECT_TRUE(Comp<Spieler>("Ufo").playing);
        }
    }
}

// With one picture the rule against repeats cannot be kept, so the second call has to show index 0
// again; a picker that drew until the index changed would never return.
TEST_F(AdvertTest, OnePictureIsShownEveryTimeAndNoPictureShowsNothing) {
    Open("", kBanner + ", " + kShip);
    Banner().Werbungen.resize(1);
    Banner().MacheZufallsWerbung();
    Banner().MacheZufallsWerbung();
    EXPECT_EQ(Shown(), "menu/badge");

    Banner().Werbungen.clear();
    // The two adverts above paused the match, so playing is set again before the empty list is
    // tried.
    Comp<Spieler>("Ufo").playing = true;
    LogCapture log;
    Banner().MacheZufallsWerbung();
    EXPECT_TRUE(log.Contains("no advert pictures"));
    EXPECT_TRUE(Comp<Spieler>("Ufo").playing) << "an advert that cannot show must not pause the match";
}

TEST_F(AdvertTest, ResetSchuesseSwitchesTheShotButtonsOnOnlyOnTheShooter) {
    for (bool ship : {false, true}) {
        SCOPED_TRACE(ship ? "with the ship" : "without the ship");
        Open("", kBanner + (ship ? ", " + kShip : ""));
        EXPECT_TRUE(CallByName(Get("Banner"), "Ufo_Werbung.ResetSchuesse"));
        EXPECT_EQ(Comp<Button>("Schuss3").Enabled(), ship);
    }
}

// The template is inactive, so its copy has to be switched on by hand. Its state SVP_Aus calls
// SVP_Weg through the event at 0.3 s, which is how the vanishing leads to the removal.
TEST_F(AdvertTest, ATappedTokenStartsOneAdvertAndVanishesAfterEightSeconds) {
    Open("|ananas|", kBanner + R"(, {"name": "SVP_Normal", "active": false, "components": [
        {"type": "SpriteRenderer"},
        {"type": "SVP_Fly", "Ananas": "menu/badge", "Pizza": "menu/card", "Normal": "menu/chapter"},
        {"type": "Animation", "states": [{"name": "SVP_Aus", "length": 0.3,
           "events": [{"time": 0.3, "op": "SVP_Fly.SVP_Weg"}]}]}]})");
    Object* token = engine->Instantiate(Get("SVP_Normal"), nullptr);
    ASSERT_NE(token, nullptr);
    token->SetActive(true);
    Frames(1);
    EXPECT_EQ(token->GetComponent<SpriteRenderer>()->sprite.name, "menu/badge") << "the pineapple token";

    auto& fly = *token->GetComponent<SVP_Fly>();
    fly.SVP_Machen();
    int first = Banner().AlteWerbung;
    std::string shown = Shown();
    fly.SVP_Machen();
    // Two adverts in a row never share a picture, so a second one would be certain to change the
    // index; an equal index is therefore proof, not luck.
    EXPECT_EQ(Banner().AlteWerbung, first) << "a second tap starts no second advert";
    EXPECT_EQ(Shown(), shown);

    // The Ref turns false once the object is destroyed, where the plain pointer and fly would
    // dangle. After 7.9 s the token is still short of its 8 s; 0.8 s later the clock stands at
    // about 8.7 s, past 8 + 0.3 + 0.25 = 8.55 s.
    Ref<Object> alive(token);
    Run(7.9f);
    EXPECT_TRUE(alive);
    Run(0.8f);
    EXPECT_FALSE(alive) << "the vanish state ends with SVP_Weg, 0.25 s later the token is gone";
}

} // namespace
} // namespace kap
