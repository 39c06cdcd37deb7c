/*
 * Splits the tap on the arrow into two separate calls: one empties the story column, the other
 * starts the next chapter and switches the arrow off. Both reach the interpreter through a lookup
 * that is kept once it succeeds.
 */
#include "elements/kapitelpfeil.h"

#include "elements/ElementParts.h"
#include "engine/scene/Engine.h"
#include "story/Content_Script.h"

namespace kap {

Content_Script* kapitelpfeil::Script() {
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), "chapter arrow");
    return myContentScript.Get();
}

// Fills the stored reference early; the result is not needed here, and a failed search is repeated
// on the first tap.
void kapitelpfeil::Start() { Script(); }

void kapitelpfeil::KapitelPfeilGeklicktAusblenden() {
    if (Content_Script* script = Script())
        script->EmptyContent();
}

void kapitelpfeil::KapitelPfeilGeklickt() {
    if (Content_Script* script = Script()) {
        // Cleared first, so the interpreter already counts the arrow as hidden when the chapter
        // changes.
        script->KapitelPfeilSichtbar = false;
        script->NaechstesKapitel();
    }
    GetObject().SetActive(false);
}

void kapitelpfeil::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "kapitelpfeil")); }

void kapitelpfeil::Describe(ClassInfo<kapitelpfeil>& c) {
    c.field("myContentScript", &kapitelpfeil::myContentScript)
        .op("KapitelPfeilGeklicktAusblenden", &kapitelpfeil::KapitelPfeilGeklicktAusblenden)
        .op("KapitelPfeilGeklickt", &kapitelpfeil::KapitelPfeilGeklickt)
        .op("PlayMyAudio", &kapitelpfeil::PlayMyAudio);
}

} // namespace kap
