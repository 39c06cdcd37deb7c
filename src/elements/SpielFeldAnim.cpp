/*
 * Drives the playfield's ambience, its animations and a few fixed texts. The ambience uses one
 * sound source: PlayAtmo picks a clip by the items in the game state and starts a slow fade, while
 * PlayAtmoSpace plays AtmoTraum until StopAtmo fades it out and brings BackgroundAtmo in. The
 * fades keep no volume of their own but read it from the source at each step, so whatever else
 * sets the volume shifts them as well. Animations go through PlayState, and the text swaps go
 * through SwapText.
 */
#include "elements/SpielFeldAnim.h"

#include "elements/ElementParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "story/GameSystem.h"

namespace kap {

namespace {

constexpr float kAtmoVolume = 0.75f;
constexpr float kFadeStep = 0.05f;
// Repeated float subtraction may leave a tiny remainder instead of 0. Anything up to this limit
// counts as silence, or the fade would need one more step to end.
constexpr float kSilent = 0.0001f;

// Lowers the volume by one step; true while it is still above 0.
bool StepDown(AudioSource& source) {
    // From 0.75 the volume goes to 0.70, 0.65 and so on; the fifteenth step lands at about 0, is
    // set to exactly 0 and returns false.
    const float next = source.GetVolume() - kFadeStep;
    source.SetVolume(next > kSilent ? next : 0.0f);
    return source.GetVolume() > 0;
}

} // namespace

// A missing GameSystem is not reported here, since PlayAtmo looks for it again when it needs it.
void SpielFeldAnim::Awake() {
    if (GameSystem* gs = GameSystem::Find(GetEngine()))
        myGameSystem = gs;
}

// Searched anew on each call, so the fades notice when the source has gone during a wait.
AudioSource* SpielFeldAnim::Source() {
    AudioSource* source = SoundSourceOf(GetObject());
    if (!source)
        LogWarning("playfield \"" + GetObject().Path() + "\" has no sound source for its ambience");
    return source;
}

// The result is dropped on purpose of simplicity: a missing state is already logged by
// PlayElementState, and the playfield carries on.
void SpielFeldAnim::PlayState(const std::string& state) { PlayElementState(GetObject(), state, ElementLabel(*this, "SpielFeldAnim")); }

void SpielFeldAnim::PlayAtmo() {
    AudioSource* source = Source();
    if (!source)
        return;
    // Silences the source before its clip is changed; it is enabled and started again below, so
    // the ambience begins afresh even if it was already playing.
    source->SetEnabled(false);
    source->Stop();
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
    if (GameSystem* gs = myGameSystem.Get()) {
        // The order is a ranking: with both "cafe" and "meer" the café clip plays. With none of
        // the four items, or without a game state, the source keeps the clip it had.
        if (gs->HasItem("cafe"))
            source->clip = AtmoCafe;
        else if (gs->HasItem("wald"))
            source->clip = AtmoVogel;
        else if (gs->HasItem("gewitter"))
            source->clip = AtmoGewitter;
        else if (gs->HasItem("meer"))
            source->clip = AtmoMeer;
    }
    // The volume must be put back, because an earlier fade may have left it at 0.
    source->SetVolume(kAtmoVolume);
    source->SetEnabled(true);
    source->Play();
    StartSequence(MusikLeiser());
}

// One step every 20 seconds, so the ambience takes 15 x 20 = 300 seconds to fall from 0.75 to
// silence. The wait comes first, which leaves the first 20 seconds at full start volume.
Sequence SpielFeldAnim::MusikLeiser() {
    for (;;) {
        co_await Wait(20);
        AudioSource* source = Source();
        if (!source)
            co_return;
        if (!StepDown(*source)) {
            source->Stop();
            co_return;
        }
    }
}

// Sets no volume, so the clip plays at whatever level the source has at that moment, and starts no
// fade.
void SpielFeldAnim::PlayAtmoSpace() {
    AudioSource* source = Source();
    if (!source)
        return;
    source->clip = AtmoTraum;
    source->SetEnabled(true);
    source->Play();
}

// Returns at once; the sound is still heard while the sequence lowers it.
void SpielFeldAnim::StopAtmo() { StartSequence(MusikLeiserSpace()); }

Sequence SpielFeldAnim::MusikLeiserSpace() {
    for (;;) {
        co_await Wait(0.15f);
        AudioSource* source = Source();
        if (!source)
            co_return;
        if (!StepDown(*source)) {
            // The clip is exchanged only at silence, so no cut is heard; the volume then has to be
            // raised again for the background sound.
            source->Stop();
            source->clip = BackgroundAtmo;
            source->SetVolume(kAtmoVolume);
            source->SetEnabled(true);
            source->Play();
            co_return;
        }
    }
}

void SpielFeldAnim::ZeigeViewport() { PlayState("Viewport_Klein"); }

void SpielFeldAnim::StarteMeineAnimation(const std::string& state) {
    MyAnim = state;
    Invoke("PlayNeAnim", 0.5f);
}

void SpielFeldAnim::PlayNeAnim() { PlayState(MyAnim); }

void SpielFeldAnim::SpieleBedienung1() { PlayState("Seite001_AllesGelbe"); }

void SpielFeldAnim::SpieleBedienung2() { PlayState("Seite001_AllesGelbe2"); }

void SpielFeldAnim::SetSimpleText(const std::string& text) {
    if (Text* label = Target.Get())
        label->SetText(text);
    else
        LogWarning("playfield \"" + GetObject().Path() + "\": SetSimpleText without a Target label");
}

// Loads directly, without the screen fade; an empty name is ignored.
void SpielFeldAnim::LoadLevel(const std::string& scene) {
    if (!scene.empty())
        GetEngine().LoadScene(scene);
}

// Replaces the label's whole text. A missing object or label is passed over silently, unlike in
// SetSimpleText, so these calls do no harm on a page without that text.
void SpielFeldAnim::SwapText(const char* objectName, const char* text) {
    Object* o = GetEngine().Find(objectName);
    if (!o)
        return;
    if (Text* label = o->GetComponentInChildren<Text>(IncludeInactive::Yes))
        label->SetText(text);
}

// These methods come in pairs. The first gives some words a colour with alpha 00, which makes them
// invisible while they still take up their space, so the rest of the line does not move; its
// Zurueck partner writes the text without the tag.
void SpielFeldAnim::ReplaceMindestens() { SwapText("Text_mindestens_so_viel", "Mindestens so viel, dass es für ein Rentnerleben am Strand reicht. Und vielleicht für eine...\n<color=#00000000>...Fortsetzung</color>."); }
void SpielFeldAnim::ReplaceZurueckMindestens() { SwapText("Text_mindestens_so_viel", "Mindestens so viel, dass es für ein Rentnerleben am Strand reicht. Und vielleicht für eine...\n...Fortsetzung."); }
void SpielFeldAnim::ReplaceSehrViel() { SwapText("Text_sehr_viel", "Sehr <color=#00000000>viel</color>."); }
void SpielFeldAnim::ReplaceZurueckSehrViel() { SwapText("Text_sehr_viel", "Sehr viel."); }
void SpielFeldAnim::ReplaceZuDesignen() { SwapText("Text_zu_designen", "zu <color=#00000000>designen</color>."); }
void SpielFeldAnim::ReplaceZurueckZuDesignen() { SwapText("Text_zu_designen", "zu designen."); }
void SpielFeldAnim::ReplaceKeinGeld() { SwapText("Text_du_hast_kein_geld", "DU HAST <color=#00000000>KEIN GELD</color>."); }
void SpielFeldAnim::ReplaceZurueckKeinGeld() { SwapText("Text_du_hast_kein_geld", "DU HAST KEIN GELD."); }
// The EN methods write to the same four objects as the German ones, so the last call decides which
// language is shown.
void SpielFeldAnim::ReplaceMindestensEN() { SwapText("Text_mindestens_so_viel", "Certainly more than enough for a beach house in your golden years. And maybe for a <color=#00000000>sequel.</color>"); }
void SpielFeldAnim::ReplaceZurueckMindestensEN() { SwapText("Text_mindestens_so_viel", "Certainly more than enough for a beach house in your golden years. And maybe for a sequel."); }
void SpielFeldAnim::ReplaceSehrVielEN() { SwapText("Text_sehr_viel", "Heaps of <color=#00000000>money.</color>"); }
void SpielFeldAnim::ReplaceZurueckSehrVielEN() { SwapText("Text_sehr_viel", "Heaps of money."); }
// Here the hidden word opens the line; only because it keeps its width does the rest stay in
// place.
void SpielFeldAnim::ReplaceZuDesignenEN() { SwapText("Text_zu_designen", "<color=#00000000>design</color> your own game."); }
void SpielFeldAnim::ReplaceZurueckZuDesignenEN() { SwapText("Text_zu_designen", "design your own game."); }
void SpielFeldAnim::ReplaceKeinGeldEN() { SwapText("Text_du_hast_kein_geld", "NO MONEY, <color=#00000000>DUDE!</color>"); }
void SpielFeldAnim::ReplaceZurueckKeinGeldEN() { SwapText("Text_du_hast_kein_geld", "NO MONEY DUDE!"); }

// The two fade sequences are listed as ops next to the methods that start them, while the helpers
// Source, PlayState and SwapText are not.
void SpielFeldAnim::Describe(ClassInfo<SpielFeldAnim>& c) {
    using S = SpielFeldAnim;
    c.field("Target", &S::Target)
        .field("MyAnim", &S::MyAnim)
        .field("AtmoVogel", &S::AtmoVogel)
        .field("AtmoGewitter", &S::AtmoGewitter)
        .field("AtmoCafe", &S::AtmoCafe)
        .field("AtmoMeer", &S::AtmoMeer)
        .field("AtmoTraum", &S::AtmoTraum)
        .field("BackgroundAtmo", &S::BackgroundAtmo)
        .field("myGameSystem", &S::myGameSystem)
        .op("PlayAtmo", &S::PlayAtmo)
        .op("PlayAtmoSpace", &S::PlayAtmoSpace)
        .op("StopAtmo", &S::StopAtmo)
        .op("MusikLeiser", &S::MusikLeiser)
        .op("MusikLeiserSpace", &S::MusikLeiserSpace)
        .op("ZeigeViewport", &S::ZeigeViewport)
        .op("StarteMeineAnimation", &S::StarteMeineAnimation)
        .op("PlayNeAnim", &S::PlayNeAnim)
        .op("SpieleBedienung1", &S::SpieleBedienung1)
        .op("SpieleBedienung2", &S::SpieleBedienung2)
        .op("SetSimpleText", &S::SetSimpleText)
        .op("LoadLevel", &S::LoadLevel)
        .op("ReplaceMindestens", &S::ReplaceMindestens)
        .op("ReplaceZurueckMindestens", &S::ReplaceZurueckMindestens)
        .op("ReplaceSehrViel", &S::ReplaceSehrViel)
        .op("ReplaceZurueckSehrViel", &S::ReplaceZurueckSehrViel)
        .op("ReplaceZuDesignen", &S::ReplaceZuDesignen)
        .op("ReplaceZurueckZuDesignen", &S::ReplaceZurueckZuDesignen)
        .op("ReplaceKeinGeld", &S::ReplaceKeinGeld)
        .op("ReplaceZurueckKeinGeld", &S::ReplaceZurueckKeinGeld)
        .op("ReplaceMindestensEN", &S::ReplaceMindestensEN)
        .op("ReplaceZurueckMindestensEN", &S::ReplaceZurueckMindestensEN)
        .op("ReplaceSehrVielEN", &S::ReplaceSehrVielEN)
        .op("ReplaceZurueckSehrVielEN", &S::ReplaceZurueckSehrVielEN)
        .op("ReplaceZuDesignenEN", &S::ReplaceZuDesignenEN)
        .op("ReplaceZurueckZuDesignenEN", &S::ReplaceZurueckZuDesignenEN)
        .op("ReplaceKeinGeldEN", &S::ReplaceKeinGeldEN)
        .op("ReplaceZurueckKeinGeldEN", &S::ReplaceZurueckKeinGeldEN);
}

} // namespace kap
