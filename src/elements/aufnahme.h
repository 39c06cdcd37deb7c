#pragma once
// A recording text, on the sound recorder's panel: it continues the story once the recording is
// done. RemoveMe only hides it, so that it can be shown again.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Content_Script;

class aufnahme : public Behaviour {
public:
    Ref<Content_Script> myContentScript;

    void Awake() override;
    void PlayMyAudio();
    // The next line with no delay.
    void CallNext();
    void RemoveMe();

    static void Describe(ClassInfo<aufnahme>& c);
};

} // namespace kap
