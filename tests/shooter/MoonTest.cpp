// The moon: twenty hits destroy it, or forty-one with "angriff" (0.025 in 32-bit floats leaves
// about 0.0000004 after forty); the bar turns redder as it empties; a destroyed moon ends the
// match and ignores hits while it rebuilds, and stays empty until the start button refills it.

#include "ShooterStage.h"
#include "ShooterField.h"

#include "engine/anim/Animation.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shooter/Mondenergie.h"
#include "shooter/Mondreset.h"
#include "shooter/Spieler.h"

namespace kap {
namespace {

class MoonTest : public stage::ShooterStage {
protected:
    Mondenergie& Bar() { return Comp<Mondenergie>("Mondenergie"); }
    Image& BarImage() { return Comp<Image>("Mondenergie"); }
    // Calls the moon's hit method directly, without a projectile or a collision, so that many hits
    // can land within one frame.
    void Hit() { Comp<Mondreset>("Mond").StarteGelb(); }
    std::string MoonState() { return Comp<Animation>("Mond").CurrentState(); }
};

// A plain hit takes 0.05 off the bar and one with angriff 0.025. Both sides of the limit are
// checked: one hit fewer leaves the moon standing, the next destroys it.
TEST_F(MoonTest, TheHitThatDestroysTheMoon) {
    struct Case {
        const char* choices;
        int destroyingHit;
    };
    for (const Case& c : {Case{"", 20}, Case{"|angriff|", 41}}) {
        SCOPED_TRACE(c.choices);
        Open(c.choices, stage::ShooterField());
        for (int hit = 1; hit < c.destroyingHit; ++hit)
            Hit();
        EXPECT_FALSE(Bar().MondHitted);
        EXPECT_GT(BarImage().fillAmount, 0.0f);
        // Forty times 0.025 is 1 on paper, so the tiny remainder is the sole reason for the extra
        // hit. Arithmetic that reached exactly zero would move the destroying hit to 40.
        if (c.destroyingHit == 41) {
            EXPECT_LT(BarImage().fillAmount, 1e-6f) << "the remainder after 40 hits";
        }
        Hit();
        EXPECT_TRUE(Bar().MondHitted);
        EXPECT_EQ(BarImage().fillAmount, 0);
        Frames(1);
        EXPECT_EQ(MoonState(), "Mond_Explodiert");
    }
}

TEST_F(MoonTest, TheBarTurnsRedderAsItEmptiesAndTheMoonFlashesYellow) {
    Open("", stage::ShooterField());
    for (int i = 0; i < 6; ++i)
        Hit();
    float f = BarImage().fillAmount;
    EXPECT_NEAR(f, 0.7f, 1e-5);
    // Red stays at 1 while green and blue follow the fill, so six hits give (1, 0.7, 0.7).
    EXPECT_EQ(BarImage().color, (Color{1, f, f, 1}));
    Color flash = Comp<SpriteRenderer>("Mond").color;
    // Six hits in the same frame still show the first step, so a new hit restarts the fade instead
    // of adding to it.
    EXPECT_EQ(flash.b, 0.21f) << "the first step of the fade back after a yellow flash";
    std::vector<float> blues;
    for (int i = 0; i < 30; ++i) {
        // Blue is noted when it changes, so frames without a step do not count. From 0.21 to 1.01
        // it climbs 0.8 in sixteen steps, 0.05 on average; the seventeenth entry is the final
        // white, which takes back the overshoot of 0.01.
        Frames(1);
        float b = Comp<SpriteRenderer>("Mond").color.b;
        if (blues.empty() || blues.back() != b)
            blues.push_back(b);
    }
    ASSERT_EQ(blues.size(), 17u) << "16 more steps after the first, then white";
    EXPECT_NEAR(blues[15], 1.01f, 1e-4) << "the last step's blue is 1.01";
    EXPECT_EQ(Comp<SpriteRenderer>("Mond").color, (Color{1, 1, 1, 1}));
}

// Los comes first so that there is a running match to end. The waits of 3.1 s outlast the rebuild,
// after which hits count again although the bar is still empty.
TEST_F(MoonTest, ADestroyedMoonEndsTheMatchIgnoresHitsAndStaysEmptyUntilRefilled) {
    Open("|ananas|", stage::ShooterField());
    Comp<Spieler>("Ufo").Los();
    for (int i = 0; i < 20; ++i)
        Hit();
    Frames(1);
    EXPECT_EQ(Comp<Text>("Ergebnis").GetText(), "Du hast gewonnen!");
    EXPECT_FALSE(Get("Ufo").ActiveSelf()) << "the match is taken off the screen";
    EXPECT_FALSE(Get("Rakete").ActiveSelf());
    EXPECT_EQ(Comp<Animation>("Mond+Schuss").CurrentState(), "Energie_Aus");
    EXPECT_EQ(Plays("explosion"), 1);

    Hit();
    EXPECT_EQ(BarImage().fillAmount, 0);
    Run(3.1f);
    EXPECT_FALSE(Bar().MondHitted);
    EXPECT_EQ(MoonState(), "Mond_Reset_Ananas");
    EXPECT_EQ(Comp<Animation>("Story").CurrentState(), "StoryMover_Start");
    EXPECT_EQ(BarImage().fillAmount, 0) << "the rebuild does not refill the bar";
    Hit();
    EXPECT_TRUE(Bar().MondHitted) << "the next hit destroys it again";

    Run(3.1f);
    // MondNeu is one of the calls on the start button. Nineteen hits that fail to destroy the moon
    // show that the bar is really full again and not just drawn full.
    Bar().MondNeu();
    EXPECT_EQ(BarImage().fillAmount, 1);
    EXPECT_EQ(BarImage().color, (Color{1, 1, 1, 1}));
    for (int i = 0; i < 19; ++i)
        Hit();
    EXPECT_FALSE(Bar().MondHitted);
}

TEST_F(MoonTest, TheRebuildWearsTheTheme) {
    struct Case {
        const char* choices;
        const char* state;
    };
    // The last case sets both themes: ananas wins over pizza, even though pizza is named first.
    for (const Case& c : {Case{"", "Mond_Reset"}, Case{"|pizza|", "Mond_Reset_Pizza"}, Case{"|pizza|ananas|", "Mond_Reset_Ananas"}}) {
        SCOPED_TRACE(c.choices);
        Open(c.choices, stage::ShooterField());
        for (int i = 0; i < 20; ++i)
            Hit();
        Run(3.1f);
        EXPECT_EQ(MoonState(), c.state);
    }
}

} // namespace
} // namespace kap
