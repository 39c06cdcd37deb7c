/*
 * Offers small actions that end or continue a scene, each meant to be called by name through the
 * ops listed in Describe. The story actions reach the interpreter through Script(), which keeps
 * the reference once found; without an interpreter they log and leave the story alone. The others
 * act on the object itself, its button, its neighbours or the fireworks, and need no interpreter.
 */
#include "elements/EntferneMich.h"

#include "elements/ElementParts.h"
#include "elements/Feuerwerk.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "story/Content_Script.h"

namespace kap {

// Also used away from the story screen, so a missing interpreter is only reported when needed.
void EntferneMich::Awake() {
    // Once a "Content" exists this replaces whatever the field held, even with null if the object
    // has no Content_Script; Script() then searches again on first use.
    if (Object* content = GetEngine().Find("Content"))
        myContentScript = content->GetComponent<Content_Script>();
}

Content_Script* EntferneMich::Script() {
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), "EntferneMich on \"" + GetObject().Path() + "\"");
    return myContentScript.Get();
}

// The destruction does not depend on the interpreter: without one the script is not reset, but the
// object still goes.
void EntferneMich::Entfernen() {
    if (Content_Script* script = Script())
        script->ResetCSV(1);
    GetEngine().Destroy(&GetObject(), 0.25f);
}

// Only hides the object, which can be activated again, unlike the destroying methods.
void EntferneMich::VersteckeMich() { GetObject().SetActive(false); }

void EntferneMich::DestroyMe() { GetEngine().Destroy(&GetObject(), 0.25f); }

void EntferneMich::GameOverDestroy() { GetEngine().Destroy(&GetObject(), 0.25f); }

void EntferneMich::GameOverStart() {
    if (Content_Script* script = Script())
        script->EmptyContent();
}

void EntferneMich::GameOverWeiter() {
    if (Content_Script* script = Script())
        script->NaechsteZeile(0);
}

// Clearing comes first so that the next line is put into an already emptied column.
void EntferneMich::DasEndeWeiter() {
    GameOverStart();
    GameOverWeiter();
}

void EntferneMich::GameOverButtonsWeg() {
    Button* button = GetObject().GetComponentInChildren<Button>(IncludeInactive::Yes);
    if (!button) {
        LogWarning("EntferneMich on \"" + GetObject().Path() + "\": no button to disarm");
        return;
    }
    // Handlers are dropped in two places, the onClick list and the listeners, so that neither
    // route reacts to a click any more.
    button->onClick.clear();
    button->RemoveAllListeners();
}

// Only switches the neighbour on; this object stays as it is until something else hides it. An
// unset neighbour is passed over silently.
void EntferneMich::ShowNextTestimonial() {
    if (Object* next = NextTestimonial.Get())
        next->SetActive(true);
}

void EntferneMich::ShowPrevTestimonial() {
    if (Object* prev = PrevTestimonial.Get())
        prev->SetActive(true);
}

void EntferneMich::PlayAudioClip() {
    // A free-standing sound at the scene origin; nothing without a clip.
    if (myAudioClip.clip)
        AudioSource::PlayClipAtPoint(GetEngine(), myAudioClip.clip, Vec3{0, 0, 0});
}

// The search includes inactive objects, so hidden fireworks are found too. Finding none is an
// ordinary case, which is why it is logged only at debug level.
void EntferneMich::EntferneFeuewerk() {
    Object* fireworks = GetEngine().FindIncludingInactive("Feuerwerk");
    Feuerwerk* behaviour = fireworks ? fireworks->GetComponent<Feuerwerk>() : nullptr;
    if (behaviour)
        behaviour->Beenden();
    else
        LogDebug("EntferneMich: no fireworks to end");
}

void EntferneMich::Describe(ClassInfo<EntferneMich>& c) {
    using E = EntferneMich;
    c.field("myContentScript", &E::myContentScript)
        .field("myAudioClip", &E::myAudioClip)
        .field("NextTestimonial", &E::NextTestimonial)
        .field("PrevTestimonial", &E::PrevTestimonial)
        .op("Entfernen", &E::Entfernen)
        .op("VersteckeMich", &E::VersteckeMich)
        .op("DestroyMe", &E::DestroyMe)
        .op("GameOverDestroy", &E::GameOverDestroy)
        .op("GameOverStart", &E::GameOverStart)
        .op("GameOverWeiter", &E::GameOverWeiter)
        .op("DasEndeWeiter", &E::DasEndeWeiter)
        .op("GameOverButtonsWeg", &E::GameOverButtonsWeg)
        .op("ShowNextTestimonial", &E::ShowNextTestimonial)
        .op("ShowPrevTestimonial", &E::ShowPrevTestimonial)
        .op("PlayAudioClip", &E::PlayAudioClip)
        .op("EntferneFeuewerk", &E::EntferneFeuewerk);
}

} // namespace kap
