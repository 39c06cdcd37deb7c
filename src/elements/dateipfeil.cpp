/*
 * Passes clicks on an arrow to the story script, in two separate steps: emptying the column and
 * moving to the next chapter.
 */
#include "elements/dateipfeil.h"

#include "elements/ElementParts.h"
#include "engine/scene/Engine.h"
#include "story/Content_Script.h"

namespace kap {

Content_Script* dateipfeil::Script() {
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), "file arrow");
    return myContentScript.Get();
}

// Only looks the script up early; both click operations go through Script() again, which retries
// if it is still missing.
void dateipfeil::Start() { Script(); }

void dateipfeil::WartePfeilGeklicktAusblenden() {
    if (Content_Script* script = Script())
        script->EmptyContent();
}

void dateipfeil::WartePfeilGeklickt() {
    if (Content_Script* script = Script()) {
        // Cleared before the chapter change, so the script already counts the arrow as gone when
        // NaechstesKapitel runs.
        script->KapitelPfeilSichtbar = false;
        script->NaechstesKapitel();
    }
    // Outside the check, so the arrow disappears even when no script was found.
    GetObject().SetActive(false);
}

void dateipfeil::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "dateipfeil")); }

void dateipfeil::Describe(ClassInfo<dateipfeil>& c) {
    c.field("myContentScript", &dateipfeil::myContentScript)
        .op("WartePfeilGeklicktAusblenden", &dateipfeil::WartePfeilGeklicktAusblenden)
        .op("WartePfeilGeklickt", &dateipfeil::WartePfeilGeklickt)
        .op("PlayMyAudio", &dateipfeil::PlayMyAudio);
}

} // namespace kap
