/*
 * Gives a plain text its sound, its removal and the way back to the menu. FadeOutSound only sets a
 * flag; Update then lowers the volume frame by frame and clears the flag itself.
 */
#include "elements/standardtext.h"

#include "elements/ElementParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Engine.h"

namespace kap {

void standardtext::Update() {
    if (!Fading)
        return;
    AudioSource* source = SoundSourceOf(GetObject());
    if (!source) {
        Fading = false;
        return;
    }
    const float v = source->GetVolume();
    source->SetVolume(v - 0.02f);
    // Tests the volume read before this frame's step, so the fade ends one frame after zero is
    // reached. From full volume that takes about 50 frames.
    if (v <= 0)
        Fading = false;
}

void standardtext::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "standardtext")); }

void standardtext::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void standardtext::FadeOutSound() { Fading = true; }

void standardtext::LoadLevel() { FadeToScreen(GetEngine(), "0_Menu", "plain text"); }

void standardtext::Describe(ClassInfo<standardtext>& c) {
    c.field("Fading", &standardtext::Fading)
        .op("PlayMyAudio", &standardtext::PlayMyAudio)
        .op("RemoveMe", &standardtext::RemoveMe)
        .op("FadeOutSound", &standardtext::FadeOutSound)
        .op("LoadLevel", &standardtext::LoadLevel);
}

} // namespace kap
