#include "shooter/MatchClock.h"

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace kap {

MatchClock::MatchClock(Engine& engine) : engine_(engine) { engine.AddSystem(Phase::Animation, this); }

MatchClock::~MatchClock() { engine_.RemoveSystem(this); }

MatchClock& MatchClock::For(Engine& engine) { return engine.Get<MatchClock>(); }

void MatchClock::Join(Behaviour& b) {
    auto* stepper = dynamic_cast<MatchStepper*>(&b);
    if (!stepper)
        return;
    for (auto& m : members_)
        if (m.behaviour.Get() == &b)
            return;
    // The first member of a match starts the clock afresh, so that time spent on other screens
    // is not caught up with.
    std::erase_if(members_, [](const Member& m) { return !m.behaviour; });
    if (members_.empty())
        pending_ = 0;
    members_.push_back({Ref<Behaviour>(&b), stepper, static_cast<uint64_t>(engine_.Frame().frameCount)});
}

void MatchClock::Leave(Behaviour& b) {
    std::erase_if(members_, [&](const Member& m) { return !m.behaviour || m.behaviour.Get() == &b; });
}

void MatchClock::Step(Engine& engine, Phase) {
    stepsLastFrame_ = 0;
    std::erase_if(members_, [](const Member& m) { return !m.behaviour; });
    if (members_.empty())
        return;
    pending_ += engine.Frame().deltaTime;
    // A hair of tolerance, so that frames of exactly 1/60 s step once each despite rounding.
    int due = static_cast<int>(std::floor((pending_ + 1e-6) / kStepSeconds));
    if (due <= 0)
        return;
    pending_ -= due * kStepSeconds;
    if (due > kMaxStepsPerFrame) {
        dropped_ += (due - kMaxStepsPerFrame) * kStepSeconds;
        due = kMaxStepsPerFrame;
    }
    if (pending_ < 0)
        pending_ = 0;
    const auto frame = static_cast<uint64_t>(engine.Frame().frameCount);
    for (int i = 0; i < due; ++i) {
        // Members may join, leave or destroy one another during a step.
        std::vector<Member> now;
        for (auto& m : members_)
            if (m.joinedFrame < frame)
                now.push_back(m);
        for (auto& m : now) {
            Behaviour* b = m.behaviour.Get();
            if (b && b->IsActiveAndEnabled())
                m.stepper->MatchStep();
        }
        if (PhysicsWorld* world = PhysicsWorld::Find(engine))
            world->Step(engine, Phase::Physics);
        ++steps_;
        ++stepsLastFrame_;
    }
}

} // namespace kap
