#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animation.h"

#include <algorithm>

namespace kap {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) { engine.AddSystem(Phase::Animation, this); }

AnimationSystem::~AnimationSystem() {
    engine_.RemoveSystem(this);
    for (Animation* a : list_)
        if (a)
            a->system_ = nullptr;
}

void AnimationSystem::Add(Animation& animation) {
    if (animation.system_ == this)
        return;
    if (animation.system_)
        animation.system_->Remove(animation);
    animation.system_ = this;
    animation.systemIndex_ = list_.size();
    list_.push_back(&animation);
}

void AnimationSystem::Remove(Animation& animation) {
    if (animation.system_ != this)
        return;
    animation.system_ = nullptr;
    std::size_t i = animation.systemIndex_;
    if (i < list_.size() && list_[i] == &animation) {
        // Leave a hole, filled in before and after the next step: removal stays cheap and
        // safe while a step runs over the list.
        list_[i] = nullptr;
        holes_ = true;
    }
}

std::size_t AnimationSystem::Count() const {
    return static_cast<std::size_t>(std::count_if(list_.begin(), list_.end(), [](Animation* a) { return a; }));
}

void AnimationSystem::Compact() {
    if (!holes_)
        return;
    holes_ = false;
    std::erase(list_, nullptr);
    for (std::size_t i = 0; i < list_.size(); ++i)
        list_[i]->systemIndex_ = i;
}

void AnimationSystem::Step(Engine& engine, Phase) {
    float dt = engine.Frame().deltaTime;
    Compact();
    stepping_ = true;
    // Animations enabled during the step join at the end and wait for the next frame.
    std::size_t count = list_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Animation* a = list_[i])
            a->Advance(dt);
    stepping_ = false;
    Compact();
}

} // namespace kap
