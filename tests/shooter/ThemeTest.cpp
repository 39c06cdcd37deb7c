// What the reader chose, worn by the shooter: the pineapple and pizza themes (pineapple wins),
// the sun or star defence shot, the reader's own drawings, the toaster switch, the title from
// the concept, the story strip and the game-over panel's prototype name and buttons.

#include "ShooterStage.h"
#include "ShooterField.h"

#include "engine/anim/Animation.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shooter/BallerTitel.h"
#include "shooter/GameOver.h"
#include "story/StoryElements.h"

namespace kap {
namespace {

// A fader double: records the screen it was asked for.
class TestFader : public Behaviour, public ScreenFader {
public:
    // Holds just the latest request, as each call overwrites the one before; empty means that
    // nothing was asked.
    std::string asked;
    void FadeAndLoad(const std::string& sceneName) override { asked = sceneName; }
    static void Describe(ClassInfo<TestFader>&) {}
};

// The leading comma lets this list be appended straight to ShooterField(). A test that uses it
// alone has to cut that first character off.
const std::string kThemed = R"(,
  {"name": "MiniUfo", "rect": {"size": [40, 40]}, "components": [
     {"type": "Image", "sprite": "menu/emblem"}, {"type": "ChangeMiniUFO", "Ananas": "menu/badge", "Pizza": "menu/card"}]},
  {"name": "Mondlook", "components": [{"type": "ChangeMOND"}]},
  {"name": "Toasterbild", "components": [{"type": "SpriteRenderer", "sprite": "menu/emblem"}, {"type": "ChangeAll", "Toaster": "menu/reset"}]})";

class ThemeTest : public stage::ShooterStage {
protected:
    // The class must be registered before a test opens a screen whose JSON names the type
    // TestFader. SetUp runs for each test while the registry is one shared instance, hence
    // RegisterOnce.
    void SetUp() override {
        ShooterStage::SetUp();
        ClassRegistry::Instance().RegisterOnce<TestFader>("TestFader");
    }
    // A SpriteRenderer takes precedence over an Image. The object must have one of the two,
    // because the Image is used without a null check.
    std::string SpriteOf(const std::string& name) {
        Object& o = Get(name);
        if (auto* r = o.GetComponent<SpriteRenderer>())
            return r->sprite.name;
        return o.GetComponent<Image>()->sprite.name;
    }
};

// One row of the theme table: the choices go in, and the other fields are the expected sprite
// names, moon animation state and projectile scale. An empty shotPosition means that the position
// has no named sprite.
struct ThemeCase {
    const char* name;
    const char* choices;
    const char* ship;
    const char* miniShip;
    const char* moon;
    const char* shotPosition;
    const char* projectile;
    float projectileScale;
    const char* defenceShot;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.name; }

// ThemeTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Themes : public ThemeTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(Themes, EveryElementWearsTheTheme) {
    const ThemeCase& c = GetParam();
    Open(c.choices, stage::ShooterField() + kThemed);
    CallByName(Get("StartKnopf"), "Schusseinblenden.ShowSchuesse");  // a position wakes when it is first shown
    // One second outlasts the longest show delay of 0.6 s, so Schuss5 is awake and dressed when
    // its sprite is read.
    Run(1);
    EXPECT_EQ(SpriteOf("Ufo"), c.ship);
    EXPECT_EQ(SpriteOf("MiniUfo"), c.miniShip);
    EXPECT_EQ(Comp<Animation>("Mond").CurrentState(), c.moon);
    EXPECT_EQ(SpriteOf("Schuss5"), c.shotPosition);
    EXPECT_EQ(SpriteOf("projektil"), c.projectile);
    EXPECT_EQ(Get("projektil").localScale.x, c.projectileScale);
    EXPECT_FALSE(Get("projektil").ActiveSelf()) << "a prepared template switches itself off";
    EXPECT_EQ(SpriteOf("Spielergeschoss"), c.defenceShot);
    // The defence shot keeps scale 1 under each theme, even where pizza enlarges the projectile to
    // 1.75.
    EXPECT_EQ(Get("Spielergeschoss").localScale.x, 1);
    EXPECT_EQ(SpriteOf("Toasterbild"), "menu/emblem") << "the toaster is not switched on";
}

// BothMeansPineapple names pizza first, so the result cannot come from the order of the choices.
// StarsWithPizza expects menu/card and not the star's menu/chapter, which shows that a theme
// outranks the star for the defence shot. The lambda turns each name into part of the test's name,
// so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Choices, Themes,
    ::testing::Values(
        ThemeCase{"None", "", "menu/emblem", "menu/emblem", "Mondbewegung_Standard", "", "menu/pill", 1, "menu/pill"},
        ThemeCase{"Pineapple", "|ananas|", "menu/badge", "menu/badge", "Mondbewegung_Ananas", "menu/badge", "menu/badge", 1,
                  "menu/badge"},
        ThemeCase{"Pizza", "|pizza|", "menu/card", "menu/card", "Mondbewegung_Pizza", "menu/card", "menu/card", 1.75f,
                  "menu/card"},
        ThemeCase{"BothMeansPineapple", "|pizza|ananas|", "menu/badge", "menu/badge", "Mondbewegung_Ananas", "menu/badge",
                  "menu/badge", 1, "menu/badge"},
        ThemeCase{"Stars", "|sterne|", "menu/emblem", "menu/emblem", "Mondbewegung_Standard", "", "menu/pill", 1,
                  "menu/chapter"},
        ThemeCase{"StarsWithPizza", "|sterne|pizza|", "menu/card", "menu/card", "Mondbewegung_Pizza", "menu/card", "menu/card",
                  1.75f, "menu/card"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThemeTest, TheReadersDrawingsReplaceTheThemedPictures) {
    // The files have to be in the user folder before Open, which loads the screen and runs its
    // first frame.
    WritePicture("ufo.png", 100, 50);
    WritePicture("projektil.png", 30, 30);
    Open("|pizza|", stage::ShooterField());
    Frames(1);
    auto& ship = Comp<SpriteRenderer>("Ufo");
    ASSERT_TRUE(ship.sprite.sprite);
    EXPECT_EQ(ship.sprite.name, "ufo.png");
    // At 5 pixels a unit the drawing, 100 pixels wide, makes a ship 20 units wide.
    EXPECT_FLOAT_EQ(ship.sprite.sprite->pixelsPerUnit, 5);
    EXPECT_EQ(ship.sprite.sprite->pivot, (Vec2{0.5f, 0.5f}));
    auto& projectile = Comp<SpriteRenderer>("projektil");
    EXPECT_EQ(projectile.sprite.name, "projektil.png");
    // 30 pixels at 15 a unit make 2 units, and the scale of 0.5 below brings the projectile down
    // to 1 unit.
    EXPECT_FLOAT_EQ(projectile.sprite.sprite->pixelsPerUnit, 15);
    EXPECT_EQ(Get("projektil").localScale.x, 0.5f) << "the drawing's scale, not the pizza's";
}

TEST_F(ThemeTest, TheToasterSwitch) {
    struct Case {
        const char* stored;
        const char* picture;
    };
    // The stored value must match exactly: "toaster" in lower case leaves the ordinary picture in
    // place, just as an empty value does.
    for (const Case& c : {Case{"Toaster", "menu/reset"}, Case{"toaster", "menu/emblem"}, Case{"", "menu/emblem"}}) {
        SCOPED_TRACE(c.stored);
        store->SetString("Toaster", c.stored);
        // The leading comma is dropped because Open puts its own separator in front of the
        // objects.
        Open("", kThemed.substr(1));
        EXPECT_EQ(SpriteOf("Toasterbild"), c.picture);
    }
}

TEST_F(ThemeTest, TheTitleComesFromTheConcept) {
    struct Case {
        const char* choices;
        const char* title;
    };
    const std::string suffix = " <size=18>(Prototyp)</size>";
    // The table also fixes the precedence: spacetoast wins over spacecrust, and delivery wins over
    // story and deliveryboy together. With no concept chosen, the text from the scene stays and
    // only gets the suffix. The trailing spaces belong to the expected titles, so "Space Opera" is
    // followed by eight spaces and then the suffix's own one.
    for (const Case& c : {Case{"", "Mein Spiel"}, Case{"|story|", "Space Opera        "},
                          Case{"|story|delivery|", "Space Delivery      "},
                          Case{"|spacetoast|spacecrust|", "Pineapple Space Toast   "},
                          Case{"|spacecrust|", "Hawaiian Space-Crust   "},
                          Case{"|deliveryboy|", "Super Delivery Boy \u2026 in Space   "},
                          Case{"|story|deliveryboy|delivery|", "Space Delivery      "}}) {
        SCOPED_TRACE(c.choices);
        Open(c.choices, R"({"name": "Titel", "rect": {"size": [600, 60]}, "components": [
                             {"type": "Text", "text": "Mein Spiel"}, {"type": "BallerTitel"}]})");
        EXPECT_EQ(Comp<Text>("Titel").GetText(), c.title + suffix);
    }
}

TEST_F(ThemeTest, TheStoryStripShowsTheReadersStoryOrSlidesAway) {
    // Stored before either screen opens, so the second part shows that the text stays away for
    // want of the choice, not for want of a story.
    store->SetString("story1", "Es war einmal ein Toast.");
    const std::string strip = R"({"name": "Story", "rect": {"size": [600, 100]}, "components": [
        {"type": "StoryMode", "Storytext": "Story/Text"}, )" + stage::States({"StoryMover_HochGeld"}) + R"(],
        "children": [{"name": "Text", "components": [{"type": "Text", "text": "Platzhalter"}]}]})";
    Open("|story|", strip);
    EXPECT_EQ(Comp<Text>("Text").GetText(), "Es war einmal ein Toast.");
    // An empty state name means that no animation was started, so the strip stays where it is.
    EXPECT_EQ(Comp<Animation>("Story").CurrentState(), "");
    Open("", strip);
    EXPECT_EQ(Comp<Text>("Text").GetText(), "");
    EXPECT_EQ(Comp<Animation>("Story").CurrentState(), "StoryMover_HochGeld");
}

TEST_F(ThemeTest, TheGameOverPanelNamesThePrototype) {
    struct Case {
        int slot;
        const char* name;
        const char* language;
        const char* with;
    };
    // An empty name gives an empty string without a line break, whereas slot 0 with a name still
    // gives the break. With both a slot and a name the full line appears, in English for "EN" and
    // in German for an empty language.
    for (const Case& c : {Case{1, "", "", ""}, Case{0, "Vorlix", "", "\n"},
                          Case{1, "Vorlix", "", "<size=28>Mini-Spiel (Prototyp): Vorlix</size>\n"},
                          Case{2, "Toastor", "EN", "<size=28>Mini-Game (prototype): Toastor</size>\n"}}) {
        SCOPED_TRACE(std::to_string(c.slot) + c.name + c.language);
        EXPECT_EQ(GameOver::Replacement(c.slot, c.name, c.language), c.with);
    }
    store->SetString("SPIELERNAME1", "Vorlix");
    // The panel starts inactive, as it would before the end of a match, and its text holds the
    // marker twice to show that both places are filled.
    Open("", R"({"name": "Panel", "active": false, "rect": {"size": [600, 400]}, "components": [
                  {"type": "Text", "text": "Fertig!<wert>Danke<wert>"}, {"type": "GameOver"}]})");
    // No frame runs between this call and the check, so the text has to be complete by the time
    // SetActive returns.
    Get("Panel").SetActive(true);
    EXPECT_EQ(Comp<Text>("Panel").GetText(),
              "Fertig!<size=28>Mini-Spiel (Prototyp): Vorlix</size>\nDanke<size=28>Mini-Spiel (Prototyp): Vorlix</size>\n");
}

TEST_F(ThemeTest, TheGameOverPanelGoesOnThroughTheFaderBelowFaderCanvas) {
    const std::string panel = R"({"name": "Panel", "rect": {"size": [600, 400]}, "components": [
        {"type": "Text", "text": "<wert>"}, {"type": "GameOver", "ButtonShow": "Panel/Weiter"}],
        "children": [{"name": "Weiter", "active": false}]})";
    Open("", R"({"name": "FaderCanvas", "children": [{"name": "FadeScreen", "components": [{"type": "TestFader"}]}]}, )" + panel);
    auto& go = Comp<GameOver>("Panel");
    auto& fader = Comp<TestFader>("FadeScreen");
    go.ShowButton();
    EXPECT_TRUE(Get("Weiter").ActiveSelf());
    // TestFader only notes the name and loads nothing, so the panel survives and can be asked for
    // the second way right after the first.
    go.LoadLevel();
    EXPECT_EQ(fader.asked, "0_Menu");
    go.LoadEnde();
    EXPECT_EQ(fader.asked, "5_Ergebnis");

    // Without a fader LoadEnde really changes the screen, so a results scene has to exist in the
    // content folder.
    WriteScene("5_Ergebnis", R"({"objects": [{"name": "Ergebnisse"}]})");
    // This replaces the screen that go and fader refer to, which is why the panel is looked up
    // anew from here on.
    Open("", panel);
    Comp<GameOver>("Panel").LoadLevel();
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Stage") << "without a fader the way to the menu does nothing";
    Comp<GameOver>("Panel").LoadEnde();
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "5_Ergebnis") << "the results come even without a fader";
}

} // namespace
} // namespace kap
