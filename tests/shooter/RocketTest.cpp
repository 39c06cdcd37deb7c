// The rocket: back and forth across the field, turning by 110 and 250 degrees in turn, a new
// height each crossing; in money mode a token at the middle height, at most one every 3 s; its
// sound once per 6 s; parked at the end of a match.

#include "ShooterStage.h"
#include "ShooterField.h"

#include "shooter/Raketen_Beweger.h"

#include <cmath>

namespace kap {
namespace {

class RocketTest : public stage::ShooterStage {
protected:
    Object& Rocket() { return Get("Rakete"); }
    Raketen_Beweger& Mover() { return Comp<Raketen_Beweger>("Rakete"); }
    // Counts the copies on the field. The template lacks the "(Clone)" suffix and is left out, and
    // a destroyed token that is still in the list of children does not count.
    int Tokens() {
        int n = 0;
        for (auto& child : Get("Feld").Children())
            n += child->name == "SVP_Normal(Clone)" && !child->IsDestroyed();
        return n;
    }
};

TEST_F(RocketTest, CrossesBackAndForthTurningAndStartingAtANewHeight) {
    Open("", stage::ShooterField());
    // Without a climb of its own the rocket changes height only where a crossing starts, so the
    // range checked there is that of the new height: -199 to -100.
    Mover().AdderY = 0;
    float turned = Rocket().localEulerAngles.z;
    std::vector<float> turns;
    float lastX = Rocket().localPosition.x;
    for (int i = 0; i < 60 * 60 && turns.size() < 4; ++i) {
        Frames(1);
        float x = Rocket().localPosition.x;
        // Flight moves x by about 4 units a frame, so a jump of more than 100 marks the start of a
        // new crossing.
        if (std::fabs(x - lastX) > 100) {
            turns.push_back(Rocket().localEulerAngles.z - turned);
            turned = Rocket().localEulerAngles.z;
            EXPECT_EQ(std::fabs(x), 370) << "each crossing starts from the side, mirrored";
            EXPECT_GE(Rocket().localPosition.y, -150 - 49);
            EXPECT_LE(Rocket().localPosition.y, -150 + 50);
        }
        EXPECT_LE(std::fabs(x), 604);
        lastX = x;
    }
    // The angle is expected to run on past 360: after 110 and 250 it stands a full turn further.
    // Wrapped to 0, the second difference would read -110.
    EXPECT_EQ(turns, (std::vector<float>{110, 250, 110, 250}));
}

TEST_F(RocketTest, MoneyModeDropsATokenAtTheMiddleHeightAtMostEveryThreeSeconds) {
    for (const char* choices : {"|geld|", ""}) {
        SCOPED_TRACE(choices);
        Open(choices, stage::ShooterField());
        Rocket().localPosition = {0, -5, 0};
        // The mover keeps its own position in myPos, so it is set together with the object's. From
        // y -5 at 0.5 a step, the middle is reached after 10 of the 30 steps.
        Mover().myPos = Rocket().localPosition;
        Mover().AdderX = 0.5f;
        Mover().AdderY = 0.5f;
        Run(0.5f);  // crosses y 0
        EXPECT_EQ(Tokens(), std::string(choices).empty() ? 0 : 1);
        Mover().myPos.y = -3;
        Run(0.5f);  // crosses again within 3 s
        EXPECT_EQ(Tokens(), std::string(choices).empty() ? 0 : 1);
        // The third crossing comes about 3.9 s after the first token, so a second one may drop;
        // both are younger than 8 s and still on the field.
        Run(3);
        Mover().myPos.y = -3;
        Run(0.5f);
        EXPECT_EQ(Tokens(), std::string(choices).empty() ? 0 : 2);
    }
}

TEST_F(RocketTest, ItsSoundPlaysOnTheFirstTouchAndAgainOnlySixSecondsLater) {
    Open("", stage::ShooterField());
    // The handler goes by the name of what touched it, so a bare object that lives for the call is
    // enough.
    auto touch = [&](const char* by) {
        Object other(by);
        Mover().OnTriggerEnter2D(other);
    };
    touch("Mond");
    EXPECT_EQ(Plays("whoosh"), 0);
    touch("projektil(Clone)");
    touch("Spielergeschoss(Clone)");
    EXPECT_EQ(Plays("whoosh"), 1);
    Run(5.9f);
    touch("projektil(Clone)");
    EXPECT_EQ(Plays("whoosh"), 1);
    Run(0.2f);
    touch("Spielergeschoss(Clone)");
    EXPECT_EQ(Plays("whoosh"), 2);
}

TEST_F(RocketTest, ParkedAtTheEndOfAMatchAndSentOffAgain) {
    Open("|geld|", stage::ShooterField());
    // One second at 4 units a step carries the rocket from x -370 to about -130, so the position
    // checked below comes from ResetRakete and not from never having left.
    Run(1);
    Mover().SVP = true;
    Mover().ResetRakete();
    EXPECT_FALSE(Rocket().ActiveSelf());
    EXPECT_EQ(Rocket().localPosition, (Vec3{-370, -150, 0}));
    EXPECT_FALSE(Mover().SVP) << "a parked rocket may drop a token again";
    EXPECT_TRUE(CallByName(Rocket(), "Raketen_Beweger.Losfliegen"));
    Frames(2);
    EXPECT_TRUE(Rocket().ActiveSelf());
    EXPECT_NE(Rocket().localPosition.x, -370);
}

} // namespace
} // namespace kap
