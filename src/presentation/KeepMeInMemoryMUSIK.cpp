/*
 * Keeps one music object across screens and runs its fade as a timed sequence that ends by
 * destroying that object. Its survivor reference is separate from KeepMeInMemory's, so music and
 * game state do not displace each other.
 */
#include "presentation/KeepMeInMemoryMUSIK.h"

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "presentation/KeepAlive.h"

namespace kap {

Ref<KeepMeInMemoryMUSIK> KeepMeInMemoryMUSIK::i;

void KeepMeInMemoryMUSIK::Awake() { KeepAliveOrStepAside(*this, i); }

void KeepMeInMemoryMUSIK::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void KeepMeInMemoryMUSIK::FadeMusic() { StartSequence(FadeMusicOut()); }

Sequence KeepMeInMemoryMUSIK::FadeMusicOut() {
    for (;;) {
        co_await Wait(0.25f);
        // Looked up again after each wait, because the source may have gone in the meantime.
        AudioSource* source = GetObject().GetComponentInChildren<AudioSource>(IncludeInactive::Yes);
        if (!source) {
            LogWarning("music \"" + GetObject().Path() + "\" has no sound source; removed without a fade");
            RemoveMe();
            co_return;
        }
        const float next = source->GetVolume() - 0.05f;
        // A volume of 0.12 goes to 0.07, then 0.02, then the negative result is clamped to 0, so
        // that fade ends after three steps.
        source->SetVolume(next > 0.0001f ? next : 0.0f);
        if (source->GetVolume() <= 0) {
            RemoveMe();
            co_return;
        }
    }
}

void KeepMeInMemoryMUSIK::Describe(ClassInfo<KeepMeInMemoryMUSIK>& c) {
    c.op("RemoveMe", &KeepMeInMemoryMUSIK::RemoveMe)
        .op("FadeMusic", &KeepMeInMemoryMUSIK::FadeMusic)
        .op("FadeMusicOut", &KeepMeInMemoryMUSIK::FadeMusicOut);
}

} // namespace kap
