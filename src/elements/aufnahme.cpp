/*
 * Plays the sound of a recording text, asks the story script for the next line and hides its own
 * object.
 */
#include "elements/aufnahme.h"

#include "elements/ElementParts.h"
#include "engine/scene/Engine.h"
#include "story/Content_Script.h"

namespace kap {

void aufnahme::Awake() { myContentScript = FindContentScript(GetEngine(), "recording text"); }

void aufnahme::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "aufnahme")); }

void aufnahme::CallNext() {
    // Tries the lookup again if Awake found no script, so a script that appeared later still
    // continues the story. If there is still none, the call does nothing.
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), "recording text");
    if (Content_Script* script = myContentScript.Get())
        script->NaechsteZeile(0);
}

void aufnahme::RemoveMe() { GetObject().SetActive(false); }

void aufnahme::Describe(ClassInfo<aufnahme>& c) {
    c.field("myContentScript", &aufnahme::myContentScript)
        .op("PlayMyAudio", &aufnahme::PlayMyAudio)
        .op("CallNext", &aufnahme::CallNext)
        .op("RemoveMe", &aufnahme::RemoveMe);
}

} // namespace kap
