#pragma once
// Fills an image over and over: its fill amount runs from 0 to 1 in `duration` seconds, holds
// for `pause` seconds and starts again. An optional label shows the amount in per cent.
// Progress rings and loading bars of the authored screens use it.

#include "engine/reflect/ClassInfo.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kap {

class FillCycle : public Behaviour {
public:
    Ref<Image> image;
    Ref<Text> label;
    float duration = 3;
    float pause = 0.5f;

    void Awake() override;
    void Update() override;
    void Restart() { elapsed_ = 0; }

    static void Describe(ClassInfo<FillCycle>& c);

private:
    float elapsed_ = 0;
};

} // namespace kap
