/*
 * Mirrors the recorder's state into its panel once per frame. Update reads the time left, the
 * recording flag and the take from the AudioRec and passes them to the ring, the two symbols and
 * the bars. The loudness peaks are kept between frames and rebuilt only when the take or the
 * number of bars changes, so an ordinary frame just resizes and tints.
 */
#include "creative/AufnahmeAnzeige.h"

#include "creative/AudioRec.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace kap {

void AufnahmeAnzeige::Update() {
    AudioRec* rec = Recorder.Get();
    if (!rec)
        return;
    const float left = std::clamp(rec->timeLeft / AudioRec::kTakeSeconds, 0.0f, 1.0f);
    if (Image* ring = Ring.Get())
        ring->SetFillAmount(rec->isTiming ? left : 0.0f);
    const bool recording = rec->IsRecording();
    // SetActive runs only when the state differs, not in each frame.
    if (Object* o = Mikrofon.Get(); o && o->ActiveSelf() == recording)
        o->SetActive(!recording);
    if (Object* o = StopSymbol.Get(); o && o->ActiveSelf() != recording)
        o->SetActive(recording);

    const size_t n = Balken.size();
    if (n == 0)
        return;
    const auto& take = rec->Take();
    // The revision catches new samples in a take that stays at the same address.
    if (peaks_.size() != n || take.get() != shownTake_ || (take && take->Revision() != shownRevision_)) {
        shownTake_ = take.get();
        shownRevision_ = take ? take->Revision() : 0;
        peaks_.assign(n, 0.0f);
        if (take && take->Frames() > 0) {
            const auto& samples = take->Samples();
            // Integer division leaves a rest: 1003 samples on 10 bars give 100 each, and samples
            // 1000 to 1002 are held in bar 9 by the min below. With fewer samples than bars, the
            // bars on the right stay at 0.
            const size_t per = std::max<size_t>(1, samples.size() / n);
            for (size_t i = 0; i < samples.size(); ++i) {
                size_t bar = std::min(n - 1, i / per);
                peaks_[bar] = std::max(peaks_[bar], std::abs(samples[i]));
            }
        }
    }
    // How far a playback has got, as a share of the take.
    const float played = rec->myAudioPlaying && rec->isTiming ? 1 - left : -1;
    for (size_t i = 0; i < n; ++i) {
        Object* bar = Balken[i].Get();
        if (!bar)
            continue;
        // Quiet takes still show: the loudness is drawn on a root scale.
        const float level = std::sqrt(std::min(1.0f, peaks_[i]));
        // With the default heights, a peak of 0.25 gives level 0.5 and a height of 6 + 84 * 0.5 =
        // 48.
        bar->RectTransform().sizeDelta.y = MinHoehe + (MaxHoehe - MinHoehe) * level;
        if (auto* image = bar->GetComponent<Image>()) {
            // A bar lights when playback reaches its middle: bar 4 of 10 at a share of 0.45.
            const bool lit = played >= 0 && (static_cast<float>(i) + 0.5f) / static_cast<float>(n) <= played;
            image->color = lit ? Gespielt : level > 0.02f ? Laut : Leise;
        }
    }
}

void AufnahmeAnzeige::Describe(ClassInfo<AufnahmeAnzeige>& c) {
    c.field("Recorder", &AufnahmeAnzeige::Recorder)
        .field("Ring", &AufnahmeAnzeige::Ring)
        .field("Balken", &AufnahmeAnzeige::Balken)
        .field("Mikrofon", &AufnahmeAnzeige::Mikrofon)
        .field("StopSymbol", &AufnahmeAnzeige::StopSymbol)
        .field("MinHoehe", &AufnahmeAnzeige::MinHoehe)
        .field("MaxHoehe", &AufnahmeAnzeige::MaxHoehe)
        .field("Leise", &AufnahmeAnzeige::Leise)
        .field("Laut", &AufnahmeAnzeige::Laut)
        .field("Gespielt", &AufnahmeAnzeige::Gespielt);
}

} // namespace kap
