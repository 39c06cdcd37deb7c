#pragma once
// Steps every enabled animation of one engine in the animation phase of each frame. Animations
// join it on enable and leave on disable or destruction; the list tolerates both while it steps.

#include "engine/scene/Engine.h"

#include <cstddef>
#include <vector>

namespace kap {

class Animation;

class AnimationSystem : public EngineExtension, public FrameSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;

    void Step(Engine& engine, Phase phase) override;

    void Add(Animation& animation);
    void Remove(Animation& animation);
    // True while the animation phase of a frame runs.
    bool Stepping() const { return stepping_; }
    std::size_t Count() const;

private:
    void Compact();

    Engine& engine_;
    // Null entries are animations that left while the list was being stepped.
    std::vector<Animation*> list_;
    bool stepping_ = false;
    bool holes_ = false;
};

} // namespace kap
