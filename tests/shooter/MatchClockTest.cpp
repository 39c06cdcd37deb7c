// The match runs in steps of 1/60 s whatever the display does: the same distance after the same
// time at 60, 144 and 30 frames a second and with late frames; a late frame still meets what
// lies in the way; a stall beyond the catch-up limit is dropped rather than raced through.

#include "ShooterStage.h"

#include "shooter/Geschoss_Fallen.h"
#include "shooter/MatchClock.h"

namespace kap {
namespace {

// A defence shot falling at 4 units a step from y 0, and a thin ship at y -300.
const std::string kField = R"(
  {"name": "Feld", "children": [
    {"name": "Schuss", "components": [
       {"type": "Geschoss_Fallen", "Richtung": -4},
       {"type": "BoxCollider2D", "size": [20, 20], "isTrigger": true},
       {"type": "Rigidbody2D", "bodyType": "kinematic"}]},
    {"name": "Ufo", "position": [0, -300, 0], "components": [{"type": "BoxCollider2D", "size": [200, 4]}]}
  ]})";

class MatchClockTest : public stage::ShooterStage {
protected:
    float ShotY() { return Get("Schuss").localPosition.y; }
};

struct RateCase {
    const char* name;
    float frame;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class MatchClockRates : public MatchClockTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(MatchClockRates, OneSecondIsSixtyStepsAtAnyFrameRate) {
    Open("", kField);
    float start = ShotY();
    auto before = MatchClock::For(*engine).Steps();
    Run(1.0f, GetParam().frame);
    EXPECT_EQ(MatchClock::For(*engine).Steps() - before, 60u);
    EXPECT_FLOAT_EQ(start - ShotY(), 240.0f);
}

INSTANTIATE_TEST_SUITE_P(Displays, MatchClockRates,
                         ::testing::Values(RateCase{"60Hz", 1.0f / 60}, RateCase{"144Hz", 1.0f / 144},
                                           RateCase{"30Hz", 1.0f / 30}, RateCase{"24Hz", 1.0f / 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchClockTest, ALateFrameCatchesUpAndStillMeetsTheShip) {
    Open("", kField);
    Ref<Object> shot(&Get("Schuss"));
    // 0.15 s in one frame: 9 steps at once; then frames of 0.1 s (6 steps each) until it hits.
    engine->Step(0.15f);
    EXPECT_EQ(MatchClock::For(*engine).StepsLastFrame(), 9);
    for (int i = 0; i < 20 && shot && shot->ActiveSelf(); ++i)
        engine->Step(0.1f);
    EXPECT_FALSE(shot && shot->ActiveSelf()) << "the shot ended on the ship, not behind it";
}

TEST_F(MatchClockTest, AStallBeyondTheCatchUpLimitIsDropped) {
    Open("", kField);
    float start = ShotY();
    engine->Step(1.0f);
    EXPECT_EQ(MatchClock::For(*engine).StepsLastFrame(), MatchClock::kMaxStepsPerFrame);
    EXPECT_FLOAT_EQ(start - ShotY(), 4.0f * MatchClock::kMaxStepsPerFrame);
    EXPECT_NEAR(MatchClock::For(*engine).DroppedSeconds(), 1.0 - MatchClock::kMaxStepsPerFrame / 60.0, 1e-4);
}

TEST_F(MatchClockTest, AnInactiveStepperDoesNotMove) {
    Open("", kField);
    Get("Schuss").SetActive(false);
    float y = ShotY();
    Run(0.5f);
    EXPECT_EQ(ShotY(), y);
    Get("Schuss").SetActive(true);
    Frames(1);
    EXPECT_EQ(ShotY(), y - 4);
}

} // namespace
} // namespace kap
