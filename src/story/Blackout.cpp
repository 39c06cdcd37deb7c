/*
 * Both starters store the sprite to end on in the shared Welches and then run the same Blink
 * sequence, which toggles the image and finally gives it that sprite.
 */
#include "story/Blackout.h"

#include "engine/ui/Image.h"

namespace kap {

void Blackout::MacheBlackout() {
    Welches = BlackoutBackground;
    StartSequence(Blink(3, 0.15f, 0.3f));
}

void Blackout::BeendeBlackout() {
    // The normal sprite is set before the flicker, so the image blinks bright; MacheBlackout
    // instead blinks with the old sprite and changes it only at the end.
    if (Image* image = Hintergrund.Get())
        image->sprite = NormalerBackground;
    Welches = NormalerBackground;
    StartSequence(Blink(3, 0.15f, 0.3f));
}

Sequence Blackout::Blink(int n, float onTime, float offTime) {
    for (;;) {
        // Fetched anew after each wait, because the image can disappear while the sequence sleeps.
        Image* image = Hintergrund.Get();
        if (!image)
            co_return;
        image->SetEnabled(true);
        // With n = 3, 0.15 and 0.3 this is reached after three rounds of 0.45 seconds, about 1.35
        // seconds in, and the image stays enabled.
        if (n == 0) {
            image->sprite = Welches;
            co_return;
        }
        co_await Wait(onTime);
        if (Image* shown = Hintergrund.Get())
            shown->SetEnabled(false);
        co_await Wait(offTime);
        --n;
    }
}

void Blackout::Describe(ClassInfo<Blackout>& c) {
    c.field("Hintergrund", &Blackout::Hintergrund)
        .field("BlackoutBackground", &Blackout::BlackoutBackground)
        .field("NormalerBackground", &Blackout::NormalerBackground)
        .field("Welches", &Blackout::Welches)
        .op("MacheBlackout", &Blackout::MacheBlackout)
        .op("BeendeBlackout", &Blackout::BeendeBlackout);
}

} // namespace kap
