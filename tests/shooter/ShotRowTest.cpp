// The shot positions on the moon's rim: which of them a device shows, the order and delays of
// showing and hiding, who may fire them in each mode, their pause after a shot, and the tutorial
// shot.

#include "ShooterStage.h"
#include "ShooterField.h"

#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shooter/ChangeSchuss.h"
#include "shooter/Geschoss_Fallen.h"
#include "shooter/Schusseinblenden.h"
#include "shooter/Spieler.h"

namespace kap {
namespace {

// The tests drive the row of shot positions through engine time and check what is visible,
// clickable and in flight at chosen moments. OpenField loads the field for a device model and a
// set of choices, and in most tests the row on StartKnopf is then told to show itself and given a
// second to finish. Shots are found among the children of Canvas, and a position's state is read
// from its Button and Image. Since the screen lives on between calls, the times passed to Run add
// up within a test.
class ShotRowTest : public stage::ShooterStage {
protected:
    // The model is set before the screen loads, so whatever reads it at start or in the first
    // frame already sees it.
    void OpenField(const std::string& choices, const std::string& model = "Test Device") {
        platform.model = model;
        Open(choices, stage::ShooterField());
    }
    Schusseinblenden& Row() { return Comp<Schusseinblenden>("StartKnopf"); }
    bool Shown(int i) { return Get("Schuss" + std::to_string(i)).ActiveSelf(); }
    // Get throws for a missing object, so all eleven positions must exist in the field even where
    // only nine are shown.
    int ShownCount() {
        int n = 0;
        for (int i = 0; i < 11; ++i)
            n += Shown(i);
        return n;
    }
    Button& ButtonOf(int i) { return Comp<Button>("Schuss" + std::to_string(i)); }
    Image& ImageOf(int i) { return Comp<Image>("Schuss" + std::to_string(i)); }
    // The (Clone) suffix keeps the template Spielergeschoss itself out of the count.
    int DefenceShots() {
        int n = 0;
        for (auto& child : Get("Canvas").Children())
            n += child->name == "Spielergeschoss(Clone)";
        return n;
    }
};

TEST_F(ShotRowTest, OnlyAnIPhoneShowsTheTwoOutermostPositions) {
    struct Case {
        const char* model;
        int shown;
    };
    for (const Case& c : {Case{"Test Device", 9}, Case{"Linux x86_64", 9}, Case{"iPhone 15 Pro", 11}}) {
        SCOPED_TRACE(c.model);
        OpenField("", c.model);
        Row().ShowSchuesse();
        Run(1);
        EXPECT_EQ(ShownCount(), c.shown);
    }
}

TEST_F(ShotRowTest, TheRowShowsAndHidesFromTheLastToTheFirst) {
    // Spread evenly, the delays lie 0.05 s apart: entry 6 comes at 0.3 s and entry 4 at 0.4 s, on
    // either side of the look at 0.35 s.
    EXPECT_FLOAT_EQ(Schusseinblenden::DelayFor(10, 11), 0.1f);
    EXPECT_FLOAT_EQ(Schusseinblenden::DelayFor(0, 11), 0.6f);
    OpenField("", "iPhone 15");
    Row().ShowSchuesse();
    Run(0.35f);
    EXPECT_TRUE(Shown(10) && Shown(6)) << "the last entries first";
    EXPECT_FALSE(Shown(4));
    Run(0.3f);
    EXPECT_EQ(ShownCount(), 11);
    Row().Versteckeschuesse();
    Run(0.8f);
    EXPECT_EQ(ShownCount(), 11) << "hidden one second after their Schuss_Aus";
    Run(1);
    EXPECT_EQ(ShownCount(), 0);
}

TEST_F(ShotRowTest, APositionWithoutAnAnimationStaysVisible) {
    OpenField("", "iPhone 15");
    Object& p = Get("Schuss5");
    engine->DestroyComponent(p.GetComponent<Animation>());
    Row().ShowSchuesse();
    Run(1);
    Row().Versteckeschuesse();
    Run(2);
    EXPECT_EQ(ShownCount(), 1);
    EXPECT_TRUE(Shown(5));
}

TEST_F(ShotRowTest, InAttackTheReaderCannotFireAndAFiredPositionStaysDeaf) {
    OpenField("");
    EXPECT_EQ(engine->FindIncludingInactive("HilfeText"), nullptr);
    Row().ShowSchuesse();
    Run(1);
    EXPECT_EQ(ImageOf(5).color, (Color{1, 1, 1, 1}));
    EXPECT_FALSE(ButtonOf(5).Enabled()) << "the button is switched off";
    // With the button off a click cannot fire, so the test starts the firing sequence itself.
    Comp<ChangeSchuss>("Schuss5").StartSequence(Comp<ChangeSchuss>("Schuss5").GenerateSchuss());
    Run(1.3f);
    EXPECT_EQ(DefenceShots(), 1);
    EXPECT_EQ(ImageOf(5).color.a, 0) << "see-through while it pauses";
    Run(3.1f);
    EXPECT_EQ(ImageOf(5).color, (Color{1, 1, 1, 1}));
    EXPECT_FALSE(ButtonOf(5).interactable);
}

TEST_F(ShotRowTest, InDefenceAPositionReactsAgainOneToTwoSecondsAfterItFired) {
    OpenField("|verteidigung|");
    Row().ShowSchuesse();
    Run(1);
    EXPECT_TRUE(ButtonOf(3).Enabled());
    EXPECT_TRUE(ButtonOf(3).interactable);
    ButtonOf(3).Click();
    EXPECT_EQ(DefenceShots(), 1);
    // A new shot is appended to Canvas, so the last child is the one just fired.
    Object* shot = Get("Canvas").Children().back().get();
    EXPECT_EQ(shot->localPosition, (Vec3{-80, 155, 0})) << "from the rim, 100 below";
    EXPECT_FALSE(ButtonOf(3).interactable);
    ButtonOf(3).Click();
    EXPECT_EQ(DefenceShots(), 1) << "a deaf position does not fire";
    // The two waits bracket the random pause: still deaf at 0.98 s, ready at 2.03 s in total.
    Run(0.98f);
    EXPECT_FALSE(ButtonOf(3).interactable);
    Run(1.05f);
    EXPECT_TRUE(ButtonOf(3).interactable);
    EXPECT_EQ(ImageOf(3).color, (Color{1, 0.92156863f, 0.015686275f, 1})) << "shown yellow";
}

TEST_F(ShotRowTest, ANewRowStartsReadyEvenWhenAPauseWasCutShort) {
    OpenField("|verteidigung|");
    Row().ShowSchuesse();
    Run(1);
    ButtonOf(4).Click();
    // Hiding begins in the same frame as the click, while the pause of at least a second has
    // barely begun.
    Row().Versteckeschuesse();
    Run(3);
    Row().ShowSchuesse();
    Run(1);
    EXPECT_TRUE(ButtonOf(4).interactable);
    EXPECT_EQ(ImageOf(4).color.a, 1);
}

TEST_F(ShotRowTest, TheTutorialShotFallsFromThePositionItself) {
    for (const char* choices : {"", "|angriff|"}) {
        SCOPED_TRACE(choices);
        OpenField(choices);
        Comp<ChangeSchuss>("Schuss8").SchiesseTutorial();
        Object* shot = Get("Canvas").Children().back().get();
        EXPECT_EQ(shot->localPosition, (Vec3{120, 280, 0}));
        EXPECT_EQ(shot->localScale, (Vec3{2, 2, 2}));
        EXPECT_EQ(shot->GetComponent<Geschoss_Fallen>()->Richtung, std::string(choices).empty() ? -4.0f : -3.0f);
    }
}

} // namespace
} // namespace kap
