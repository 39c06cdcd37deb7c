/*
 * Shows the chapter end labels and decides how the story moves on. StarteAnim asks StoryDesign
 * about the chapter the interpreter is running and goes either to ShowAd or straight to
 * LoadNextChapter; ShowAd ends in LoadNextChapter too, directly or from the advert's callback.
 * advertPending_ spans the time between showing the advert and its result and keeps StarteAnim
 * from starting a second round.
 */
#include "elements/KapitelEnde.h"

#include "elements/ElementParts.h"
#include "elements/wartepfeil.h"
#include "engine/platform/AdService.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/StoryDesign.h"

namespace kap {

// Searches only while the reference is empty, so a reference set by the content is used as it is.
Content_Script* KapitelEnde::Script() {
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), "chapter end panel");
    return myContentScript.Get();
}

void KapitelEnde::SetTitel(const std::string& text) {
    if (Text* label = Titel.Get())
        label->SetText(text);
    else
        LogWarning("chapter end panel \"" + GetObject().Path() + "\" has no Titel label");
}

void KapitelEnde::SetUntertitel(const std::string& text) {
    if (Text* label = Untertitel.Get())
        label->SetText(text);
    else
        LogWarning("chapter end panel \"" + GetObject().Path() + "\" has no Untertitel label");
}

void KapitelEnde::ContentAusblenden() {
    if (Content_Script* script = Script())
        script->EmptyContent();
}

void KapitelEnde::PlayAudioClip() {
    // A free-standing sound at the scene origin; nothing without a clip.
    if (myAudioClip.clip)
        AudioSource::PlayClipAtPoint(GetEngine(), myAudioClip.clip, Vec3{0, 0, 0});
}

// Writes the resume line to the game state without going through the interpreter, so it works even
// when no Content_Script is there.
void KapitelEnde::ResetKapitelAnfang() {
    if (GameSystem* gs = GameSystem::Find(GetEngine()))
        gs->AktuelleZeileSpeichern(1);
    else
        LogError("chapter end panel: no \"GameSystem\"; the resume line is not reset");
}

void KapitelEnde::StarteAnim() {
    if (advertPending_) {
        LogWarning("chapter end panel: an advert is already showing; StarteAnim ignored");
        return;
    }
    Content_Script* script = Script();
    // Without an interpreter the chapter name is empty, and StoryDesign decides on that empty
    // name.
    const std::string chapter = script ? script->meinCSV : std::string();
    if (StoryDesign::OffersAdvert(chapter))
        ShowAd();
    else
        LoadNextChapter();
}

void KapitelEnde::ShowAd() {
    AdService* ads = GetEngine().services.ads;
    if (!ads || ads->State(placementId) == AdService::AdState::NotAvailable) {
        LogInfo("advert \"" + placementId + "\" not available");
        LoadNextChapter();
        return;
    }
    // Set before Show, because the callback clears it: were it set afterwards, a result delivered
    // during Show would leave it true and StarteAnim blocked.
    advertPending_ = true;
    // The callback holds a Ref instead of this, since the panel may be destroyed before the result
    // arrives. The placement is copied so that the log line works even then.
    Ref<KapitelEnde> self(this);
    const std::string placement = placementId;
    ads->Show(placement, [self, placement](AdService::AdResult result) {
        LogInfo("advert \"" + placement + "\": " + AdResultName(result));
        KapitelEnde* panel = self.Get();
        if (!panel)
            return;
        // Cleared for every result and before the chapter loads, so that StarteAnim works again if
        // the panel is reused.
        panel->advertPending_ = false;
        panel->LoadNextChapter();
    });
}

// Tries three routes in order: the panel's own arrow, the interpreter's arrow, the interpreter
// itself. With neither arrow nor interpreter no chapter is loaded, and only the failed look-up is
// logged.
void KapitelEnde::LoadNextChapter() {
    if (wartepfeil* arrow = myWartepfeil.Get()) {
        arrow->KapitelPfeilGeklickt();
        return;
    }
    // The story screen's own arrow, should the panel not name it.
    if (Content_Script* script = Script()) {
        if (Object* arrowObject = script->WartePfeil.Get())
            if (auto* arrow = arrowObject->GetComponent<wartepfeil>()) {
                // Kept for the next call, which then takes the first route.
                myWartepfeil = arrow;
                arrow->KapitelPfeilGeklickt();
                return;
            }
        LogWarning("chapter end panel: no wait arrow; asking the interpreter for the next chapter");
        // No arrow takes part on this route, so the panel lowers the flag itself, before
        // NaechstesKapitel runs, so that the interpreter already sees it as false.
        script->KapitelPfeilSichtbar = false;
        script->NaechstesKapitel();
    }
}

// The object is hidden and not destroyed, so a pending advert result can still reach it and load
// the next chapter.
void KapitelEnde::BeendeMich() { GetObject().SetActive(false); }

void KapitelEnde::Describe(ClassInfo<KapitelEnde>& c) {
    c.field("Titel", &KapitelEnde::Titel)
        .field("Untertitel", &KapitelEnde::Untertitel)
        .field("myWartepfeil", &KapitelEnde::myWartepfeil)
        .field("myContentScript", &KapitelEnde::myContentScript)
        .field("myAudioClip", &KapitelEnde::myAudioClip)
        .field("placementId", &KapitelEnde::placementId)
        .op("ContentAusblenden", &KapitelEnde::ContentAusblenden)
        .op("PlayAudioClip", &KapitelEnde::PlayAudioClip)
        .op("ResetKapitelAnfang", &KapitelEnde::ResetKapitelAnfang)
        .op("StarteAnim", &KapitelEnde::StarteAnim)
        .op("ShowAd", &KapitelEnde::ShowAd)
        .op("BeendeMich", &KapitelEnde::BeendeMich);
}

} // namespace kap
