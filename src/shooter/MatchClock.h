#pragma once
// The shooter's own clock. Every rule of a match that the game counts in frames (the fire
// counters, the steps of projectiles, shots and rocket, the ship's sweep) runs in steps of
// exactly 1/60 s, whatever the display does: a 144 Hz display runs a step on some frames only,
// a late frame runs the steps it missed (at most kMaxStepsPerFrame; a longer stall is dropped,
// so the match pauses instead of racing). After each step the contacts are checked, so a
// projectile that moves several steps in one frame still meets what lies in its way.
//
// Behaviours implement MatchStepper and join while enabled (Join in OnEnable, Leave in
// OnDisable). A behaviour that joined during a frame takes its first step in the next frame, by
// which time its Start has run. The clock steps after the frame's animation, so timed sequences
// and animation events of the frame are already done when the match moves.

#include "engine/scene/Engine.h"

#include <cstdint>
#include <vector>

namespace kap {

class MatchStepper {
public:
    virtual ~MatchStepper() = default;
    // One step of 1/60 s of the behaviour's per-frame rules.
    virtual void MatchStep() = 0;
};

class MatchClock : public EngineExtension, public FrameSystem {
public:
    static constexpr double kStepSeconds = 1.0 / 60.0;
    static constexpr int kMaxStepsPerFrame = 10;

    explicit MatchClock(Engine& engine);
    ~MatchClock() override;

    static MatchClock& For(Engine& engine);

    // b must also be a MatchStepper.
    void Join(Behaviour& b);
    void Leave(Behaviour& b);

    void Step(Engine& engine, Phase phase) override;

    // Steps run since the clock was made, and in the last frame.
    uint64_t Steps() const { return steps_; }
    int StepsLastFrame() const { return stepsLastFrame_; }
    // Seconds of frame time that were too late to catch up with.
    double DroppedSeconds() const { return dropped_; }

private:
    struct Member {
        Ref<Behaviour> behaviour;
        MatchStepper* stepper;
        uint64_t joinedFrame;
    };

    Engine& engine_;
    std::vector<Member> members_;
    double pending_ = 0;
    double dropped_ = 0;
    uint64_t steps_ = 0;
    int stepsLastFrame_ = 0;
};

} // namespace kap
