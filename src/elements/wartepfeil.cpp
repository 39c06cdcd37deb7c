/*
 * Turns taps on the wait arrow into calls to the interpreter. PfeilGeklickt chooses the action by
 * Typ, while WartePfeilGeklicktAusblenden clears the column and can set Typ to 3 so that a
 * following tap does nothing. Start decides once whether the extra hint stays.
 */
#include "elements/wartepfeil.h"

#include "elements/ElementParts.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/StoryDesign.h"

namespace kap {

Content_Script* wartepfeil::Script() {
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), "wait arrow");
    return myContentScript.Get();
}

void wartepfeil::Start() {
    Content_Script* script = Script();
    myGameSystem = GameSystem::Find(GetEngine());
    Object* extra = Extra.Get();
    if (!extra)
        return;
    // Without an interpreter the hint is removed as well. Once destroyed it cannot come back with
    // later arrows on this screen.
    if (script && script->meinCSV == StoryDesign::kPrologueScript &&
        script->AktuelleZeile <= StoryDesign::kArrowHintLastLine)
        extra->SetActive(true);
    else
        GetEngine().Destroy(extra, 0.25f);
}

void wartepfeil::PfeilGeklickt() {
    switch (Typ) {
    case 1:
        WartePfeilGeklicktSofort();
        break;
    case 2:
        KapitelPfeilGeklickt();
        break;
    case 3:
        break;
    default:
        WartePfeilGeklickt();
        break;
    }
}

void wartepfeil::WartePfeilGeklicktSofort() {
    if (Content_Script* script = Script()) {
        // Cleared before the story goes on, so the interpreter no longer counts the arrow as
        // visible when the next line starts.
        script->WartePfeilSichtbar = false;
        script->NaechsteZeile(0);
    }
    GetObject().SetActive(false);
}

void wartepfeil::KapitelPfeilGeklickt() {
    if (Content_Script* script = Script()) {
        script->KapitelPfeilSichtbar = false;
        script->NaechstesKapitel();
    }
    GetObject().SetActive(false);
}

// Does the same as a chapter tap, despite its name; it does not continue with the next line.
// PfeilGeklickt comes here for kinds other than 1, 2 and 3.
void wartepfeil::WartePfeilGeklickt() { KapitelPfeilGeklickt(); }

// Clears the page but requests neither a line nor a chapter; that is left to PfeilGeklickt.
void wartepfeil::WartePfeilGeklicktAusblenden() {
    Engine& engine = GetEngine();
    if (Content_Script* script = Script())
        script->EmptyContent();
    if (Object* extra = Extra.Get())
        PlayElementState(*extra, "WeiterExtra_Ausblenden", ElementLabel(*this, "wartepfeil"));
    // An object with this name in the scene means that the menu follows instead of more story.
    // Kind 3 then keeps PfeilGeklickt from starting a line or chapter during the fade, unless
    // SetTyp changes it again.
    if (engine.Find("Kurz, aber schön.")) {
        FadeToScreen(engine, "0_Menu", "wait arrow");
        Typ = 3;
    }
}

void wartepfeil::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "wartepfeil")); }

void wartepfeil::Describe(ClassInfo<wartepfeil>& c) {
    c.field("myContentScript", &wartepfeil::myContentScript)
        .field("myGameSystem", &wartepfeil::myGameSystem)
        .field("Typ", &wartepfeil::Typ)
        .field("Extra", &wartepfeil::Extra)
        .op("PfeilGeklickt", &wartepfeil::PfeilGeklickt)
        .op("WartePfeilGeklicktSofort", &wartepfeil::WartePfeilGeklicktSofort)
        .op("KapitelPfeilGeklickt", &wartepfeil::KapitelPfeilGeklickt)
        .op("WartePfeilGeklickt", &wartepfeil::WartePfeilGeklickt)
        .op("WartePfeilGeklicktAusblenden", &wartepfeil::WartePfeilGeklicktAusblenden)
        .op("PlayMyAudio", &wartepfeil::PlayMyAudio);
}

} // namespace kap
