#pragma once
// The plain text ("standard" lines, template "UI/standard"; also the inverted answer echo). Its
// sound can be faded out per frame (volume - 0.02 each frame while `Fading`), and LoadLevel
// fades to the main menu.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class standardtext : public Behaviour {
public:
    // True while the element's sound is being faded out.
    bool Fading = false;

    void Update() override;
    void PlayMyAudio();
    void RemoveMe();
    void FadeOutSound();
    // The fader on "FadeScreen" fades to "0_Menu".
    void LoadLevel();

    static void Describe(ClassInfo<standardtext>& c);
};

} // namespace kap
