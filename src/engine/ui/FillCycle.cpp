/*
 * Advances a time in elapsed_, wraps it at the end of each cycle and derives both the fill and the
 * label from it.
 */
#include "engine/ui/FillCycle.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kap {

void FillCycle::Awake() {
    if (!image)
        image = Ref<Image>(GetObject().GetComponent<Image>());
}

void FillCycle::Update() {
    // The lower limit of 0.01 keeps fmod and the division below from a zero divisor.
    float length = std::max(0.01f, duration) + std::max(0.0f, pause);
    elapsed_ = std::fmod(elapsed_ + DeltaTime(), length);
    // With duration 3, an elapsed 3.2 gives about 1.07, cut to 1 during the pause.
    float amount = std::clamp(elapsed_ / std::max(0.01f, duration), 0.0f, 1.0f);
    if (Image* i = image.Get())
        i->SetFillAmount(amount);
    if (Text* t = label.Get())
        t->SetText(std::to_string(static_cast<int>(amount * 100 + 0.5f)) + "%");
}

void FillCycle::Describe(ClassInfo<FillCycle>& c) {
    c.field("image", &FillCycle::image)
        .field("label", &FillCycle::label)
        .field("duration", &FillCycle::duration)
        .field("pause", &FillCycle::pause)
        .op("Restart", &FillCycle::Restart);
}

} // namespace kap
