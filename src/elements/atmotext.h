#pragma once
// An ambience text: its sound is the playfield's place ambience rather than a clip of its own.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Content_Script;
class SpielFeldAnim;

class atmotext : public Behaviour {
public:
    Ref<Content_Script> myContentScript;
    // The playfield "Spielfeld".
    Ref<SpielFeldAnim> mySpielfeldAnim;

    void Awake() override;
    // Enables the playfield's sound source and starts its place ambience.
    void PlayMyAudio();
    // The next line after StandardVerzoegerungVorWeiter.
    void Weitermachen();
    void RemoveMe();

    static void Describe(ClassInfo<atmotext>& c);
};

} // namespace kap
