/*
 * Adds the reader's answers to the story column, clears the column with a staggered fade and
 * applies the text speed. Both answer methods copy a template, hang it in the column, set the next
 * line and then start the continuation. That continuation interprets whatever line is current when
 * its wait ends, so the line has to be set first. Delayed steps hold a Ref and check it after
 * waiting, since the element may be gone by then.
 */
#include "story/Content_Script.h"

#include "engine/platform/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "story/Content_Config.h"
#include "story/Content_ScriptParts.h"
#include "story/SaveKeys.h"

#include <vector>

namespace kap {

using namespace content_script;

void Content_Script::ZeigeAntwort(const std::string& AusgabeText, int NeueZeile, bool invertiertAnzeigen) {
    if (LevelVerlassen)
        return;
    AktuelleZeile = NeueZeile;
    // Switching the echo off, or lacking its template, only drops the visible answer; the story
    // still continues.
    if (ZeigeDieAntwort) {
        const std::string templateName = invertiertAnzeigen ? "UI/standard" : "UI/antwort";
        if (Object* echo = CopyTemplate(templateName)) {
            AddToMe(*echo, AusgabeText);
            if (Text* label = FirstText(*echo))
                label->SetText(AusgabeText);
            Passe_Font_An(*echo, "antwort");
            // Must follow Passe_Font_An, so that the standard font has the last word on an
            // inverted echo.
            if (invertiertAnzeigen && myCurrentConfig)
                if (Text* label = FirstText(*echo))
                    label->font = myCurrentConfig->StandardTextFont;
            StartSequence(ActivateAfter(Ref<Object>(echo), 0.15f));
            Transcribe(GetEngine(), AusgabeText, true);
        } else {
            LogError("no template \"" + templateName + "\" for the echoed answer");
        }
    }
    // Both holds are released before continuing, because a continuation does nothing while either
    // is set.
    WartePfeilSichtbar = false;
    KapitelPfeilSichtbar = false;
    StartSequence(ZeigeNaechsteZeile(1.0f));
}

Sequence Content_Script::ActivateAfter(Ref<Object> element, float delay) {
    co_await Wait(delay);
    if (Object* o = element.Get())
        o->SetActive(true);
}

// Shows the word at once and leaves the arrow flags alone, so an arrow that is set still holds the
// story. The wait is the fade-in time and shrinks as the text speed rises.
void Content_Script::CreateAntwort(const std::string& WelcheVariable, int naechsteZeile) {
    if (Object* echo = CopyTemplate("UI/antwort")) {
        AddToMe(*echo, WelcheVariable);
        Passe_Font_An(*echo, "antwort");
        if (Text* label = FirstText(*echo))
            label->SetText(WelcheVariable);
        echo->SetActive(true);
        Transcribe(GetEngine(), WelcheVariable, true);
    } else {
        LogError("no template \"UI/antwort\" for the drawn word");
    }
    AktuelleZeile = naechsteZeile;
    StartSequence(ZeigeNaechsteZeile(StandardEinblendZeit));
}

void Content_Script::EmptyContent() {
    Object& column = GetObject();
    // 1. Nothing may be tapped while the page fades.
    for (Button* button : column.GetComponentsInChildren<Button>(IncludeInactive::No))
        button->SetEnabled(false);
    // 2. The newest elements fade first.
    std::vector<Object*> descendants;
    // Collects active descendants with parents before children; an inactive child hides its whole
    // subtree. The lambda receives itself as an argument because it cannot name itself.
    auto collect = [&](auto& self, Object& o) -> void {
        for (auto& child : o.Children())
            if (child->ActiveInHierarchy()) {
                descendants.push_back(child.get());
                self(self, *child);
            }
    };
    collect(collect, column);
    float delay = 0.075f;
    // Walking backwards gives the last "Text_Abstand" 0.075 seconds, the one before it 0.115, then
    // 0.155.
    for (auto it = descendants.rbegin(); it != descendants.rend(); ++it)
        if ((*it)->name == "Text_Abstand") {
            StartSequence(FadeOutAfter(Ref<Object>(*it), delay));
            delay += 0.04f;
        }
    // 3.
    if (GameSystem* gs = GS())
        gs->AktuelleZeileSpeichern(AktuelleZeile);
}

Sequence Content_Script::FadeOutAfter(Ref<Object> textAbstand, float delay) {
    co_await Wait(delay);
    // Climbs from the element to the nearest object with an Animation and ends there even if it
    // has no "ausblenden" state, so animations further up are not played.
    for (Object* o = textAbstand.Get(); o; o = o->Parent())
        if (Animation* anim = o->GetComponent<Animation>()) {
            if (anim->HasState("ausblenden"))
                anim->Play("ausblenden");
            co_return;
        }
}

void Content_Script::SetTextSpeed() {
    if (Slider* slider = meinSpeed.Get())
        SetTextSpeed(slider->GetValue());
}

void Content_Script::SetTextSpeed(float value) {
    StandardEinblendZeit = 1 - value;
    // Without a store the new fade time still applies but is not saved. A speed of 0.25 gives 0.75
    // seconds.
    if (!GetEngine().services.store)
        return;
    Store().SetFloat(SaveKeys::TextSpeed(Slot()), value);
    Store().Save();
}

} // namespace kap
