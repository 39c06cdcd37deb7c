/*
 * Drives a text whose continue button lies over one of its own words. FindePosition measures the
 * word and places the button, VersteckePosition then hides the word beneath it, and ZeigePosition
 * brings it back. Other calls fade the button text, go on with the story at once or after a delay,
 * fade the sound and run the end of the story. The label, interpreter and game state are looked up
 * in Awake and searched again on use if they were not found.
 */
#include "elements/weitertext.h"

#include "elements/ColorFade.h"
#include "elements/ElementParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"

#include <algorithm>

namespace kap {

namespace {

// The label text that ends the story: the button-text fade empties it instead.
constexpr const char* kEndText = "Das ENDE!";

// Counts UTF-8 characters by skipping continuation bytes, whose top bits are 10. In "schön" the
// "n" is at byte 5 but has 4 characters before it, as "ö" takes two bytes. An offset beyond the
// end counts the whole string.
int CodePointsBefore(const std::string& s, std::size_t byteOffset) {
    int n = 0;
    for (std::size_t i = 0; i < byteOffset && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

std::string weitertext::Who() const { return ElementLabel(*this, "weitertext"); }

// Failed searches are not reported here, since the methods that need the objects try again. A text
// field that is already set is kept.
void weitertext::Awake() {
    Engine& engine = GetEngine();
    if (Object* content = engine.Find("Content"))
        myContentScript = content->GetComponent<Content_Script>();
    if (Object* gs = engine.Find("GameSystem"))
        myGameSystem = gs->GetComponent<GameSystem>();
    if (!myTextField)
        myTextField = FirstText(GetObject());
}

// Can return null and logs that on each call, so callers just leave without a message of their
// own.
Text* weitertext::Label() {
    if (!myTextField)
        myTextField = FirstText(GetObject());
    if (!myTextField)
        LogError(Who() + " has no text label");
    return myTextField.Get();
}

Content_Script* weitertext::Script() {
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), Who());
    return myContentScript.Get();
}

// ---------------------------------------------------------------------------------------------
// Button-text fades

void weitertext::ButtonTextVerstecken() {
    Text* label = Label();
    if (!label)
        return;
    // Tested before ButtonText, so the end text is emptied even when no button text is set. It
    // disappears at once, without a fade.
    if (label->GetText() == kEndText) {
        label->SetText("");
        return;
    }
    if (ButtonText.empty()) {
        LogError(Who() + " has no ButtonText; the button text does not fade");
        return;
    }
    // The colour is red, green, blue and alpha in hex, so the word is opaque white when the fade
    // begins.
    label->SetText(WrapInColor(label->GetText(), ButtonText, "ffffffff"));
    StartSequence(BlendeTextAus());
}

void weitertext::ButtonTextZeigen() {
    if (ButtonText.empty()) {
        LogError(Who() + " has no ButtonText; the button text does not fade");
        return;
    }
    StartSequence(BlendeTextEin());
}

Sequence weitertext::BlendeTextAus() {
    // The label is passed as a function and not as a pointer, so it can be looked up anew during
    // the fade. The function uses this element, which therefore has to exist as long as the
    // sequence runs. Both directions are given the same hex and myoldText.
    return FadeButtonText(FadeDirection::Out, [this] { return Label(); }, ButtonText, hex, myoldText);
}

Sequence weitertext::BlendeTextEin() {
    return FadeButtonText(FadeDirection::In, [this] { return Label(); }, ButtonText, hex, myoldText);
}

// ---------------------------------------------------------------------------------------------
// The continue button over its word

Sequence weitertext::FindePosition() {
    // The label's layout is complete by then.
    co_await Wait(1.0f);
    Text* label = Label();
    if (!label)
        co_return;
    const std::string text = label->GetText();
    const std::size_t at = FindVisible(text, myParameters);
    if (at == std::string::npos) {
        // -1 marks a word that was not found; xPos and textWidth keep their old values.
        // VersteckePosition is not started either, so the word is never hidden without a button
        // over it.
        textPos = -1;
        LogWarning(Who() + ": the word \"" + myParameters + "\" is not in the text; the continue button stays");
        co_return;
    }
    // Two different counts are needed. textPos counts characters of the raw text, tags included,
    // while the cursor position needs the index among the visible ones. For the word "weiter" in
    // "<b>Öl</b> weiter" the byte offset is 11 and textPos is 10.
    textPos = CodePointsBefore(text, at);
    xPos = label->CursorX(RichText::VisibleIndexAt(text, at));

    // The button may hang below the label or elsewhere below the element; the label's own child is
    // preferred.
    Object* button = label->GetObject().FindChild("weiterbutton");
    if (!button)
        button = GetObject().FindChild("weiterbutton");
    if (!button) {
        LogError(Who() + " has no child \"weiterbutton\"; the continue button cannot be placed");
        co_return;
    }
    if (Text* buttonLabel = FirstText(*button)) {
        buttonLabel->SetText(myParameters);
        textWidth = buttonLabel->PreferredWidth();
    } else {
        LogError(Who() + ": \"weiterbutton\" has no text label");
        textWidth = 0;
    }
    // The button is 20 units wider than its word and starts 15 units to the left of it. With the
    // label at 10, xPos 120 and a word 80 wide, the button is 100 wide and lies at 115.
    button->RectTransform().sizeDelta.x = textWidth + 20;
    button->localPosition.x = label->GetObject().localPosition.x + xPos - 15;
    // The word is hidden in a second step, once the button has been placed over it.
    StartSequence(VersteckePosition());
}

Sequence weitertext::VersteckePosition() {
    co_await Wait(1.0f);
    // Tested after the wait, so a ZeigePosition call during that second wins. Tested earlier, the
    // word would be hidden again right after it was shown.
    if (myParameters.empty() || wordShownAgain_)
        co_return;
    // Fully transparent: the word is seen only on the button.
    if (Text* label = Label())
        label->SetText(WrapInColor(label->GetText(), myParameters, "00000000"));
}

void weitertext::ZeigePosition() {
    if (myParameters.empty())
        return;
    // Set even if the label is missing. Nothing in the methods here clears it, so a later
    // VersteckePosition leaves the word visible.
    wordShownAgain_ = true;
    if (Text* label = Label())
        label->SetText(WrapInColor(label->GetText(), myParameters, "ffffffff"));
}

// ---------------------------------------------------------------------------------------------
// Going on

void weitertext::Weitermachen() {
    // Once: the button cannot be tapped again.
    if (Button* button = GetObject().GetComponentInChildren<Button>(IncludeInactive::Yes))
        button->SetInteractable(false);
    // The story goes on even if the element has no button to disable.
    if (Content_Script* script = Script())
        script->NaechsteZeile(script->StandardVerzoegerungVorWeiter);
}

// The standard delay is added to zeit: 2 seconds here and a standard of 0.5 request the line after
// 2 seconds with 0.5 still to wait. The button is not disabled on this path. The wait runs on this
// element, so it depends on the element still being there.
void weitertext::Weitermachen_Nach(float zeit) { StartSequence(NaechsteZeileNach(zeit)); }

Sequence weitertext::NaechsteZeileNach(float zeit) {
    co_await Wait(zeit);
    if (Content_Script* script = Script())
        script->NaechsteZeile(script->StandardVerzoegerungVorWeiter);
}

// Same timing as Weitermachen_Nach, but it ends by showing the wait arrow, so the reader decides
// when the story goes on.
void weitertext::Weitermachen_Pfeil_Nach(float zeit) { StartSequence(WartePfeilNach(zeit)); }

Sequence weitertext::WartePfeilNach(float zeit) {
    co_await Wait(zeit);
    if (Content_Script* script = Script())
        script->ZeigeWartePfeilGo(script->StandardVerzoegerungVorWeiter);
}

void weitertext::RemoveMe() { GetEngine().Destroy(&GetObject()); }

// ---------------------------------------------------------------------------------------------
// Sound

void weitertext::PlayMyAudio() {
    if (!myGameSystem)
        myGameSystem = FindGameSystem(GetEngine(), Who());
    // Without the game state the sound switch is unknown; silence is the safe side.
    if (!myGameSystem || myGameSystem->SoundAbspielen != 1)
        return;
    PlayElementSound(GetObject(), Who());
}

// Only starts the fade; the volume changes in Update.
void weitertext::FadeOutSound() { Fading = true; }

void weitertext::Update() {
    if (!Fading)
        return;
    AudioSource* source = SoundSourceOf(GetObject());
    if (!source) {
        LogError(Who() + " has no sound source to fade out");
        Fading = false;
        return;
    }
    // Per frame, not per second.
    const float v = source->GetVolume();
    // Held at 0, so the volume never becomes negative. The test below uses the value from before
    // the step, so the flag is cleared one frame after silence; from 0.5 the fade takes about 25
    // frames.
    source->SetVolume(std::max(0.0f, v - 0.02f));
    if (v <= 0)
        Fading = false;
}

// ---------------------------------------------------------------------------------------------
// End of the story

void weitertext::LoadScene(std::string myLevel) {
    // The game state's own loading is preferred; the engine loads the scene directly only when no
    // game state is found.
    if (!myGameSystem)
        myGameSystem = FindGameSystem(GetEngine(), Who());
    if (myGameSystem)
        myGameSystem->LoadLevel(myLevel);
    else
        GetEngine().LoadScene(myLevel);
}

void weitertext::StartFeuerwerk() {
    Content_Script* script = Script();
    if (!script)
        return;
    if (Object* fireworks = script->Feuerwerk.Get())
        fireworks->SetActive(true);
    else
        LogError(Who() + ": the story screen has no fireworks (Content_Script.Feuerwerk)");
}

// Only empties the column; going on or changing the scene needs a separate call.
void weitertext::EntferneInhalt() {
    if (Content_Script* script = Script())
        script->EmptyContent();
}

// The sequences are registered as well, so they can be started by name. No method here starts
// FindePosition, which makes its entry the way in to placing the button. Starting BlendeTextAus or
// BlendeTextEin by name skips the ButtonText checks made in ButtonTextVerstecken and
// ButtonTextZeigen.
void weitertext::Describe(ClassInfo<weitertext>& c) {
    c.field("myParameters", &weitertext::myParameters)
        .field("xPos", &weitertext::xPos)
        .field("textPos", &weitertext::textPos)
        .field("textWidth", &weitertext::textWidth)
        .field("ButtonText", &weitertext::ButtonText)
        .field("myTextField", &weitertext::myTextField)
        .field("myContentScript", &weitertext::myContentScript)
        .field("myGameSystem", &weitertext::myGameSystem)
        .field("hex", &weitertext::hex)
        .field("myoldText", &weitertext::myoldText)
        .field("Fading", &weitertext::Fading)
        .op("ButtonTextVerstecken", &weitertext::ButtonTextVerstecken)
        .op("ButtonTextZeigen", &weitertext::ButtonTextZeigen)
        .op("ZeigePosition", &weitertext::ZeigePosition)
        .op("Weitermachen", &weitertext::Weitermachen)
        .op("Weitermachen_Nach", &weitertext::Weitermachen_Nach)
        .op("Weitermachen_Pfeil_Nach", &weitertext::Weitermachen_Pfeil_Nach)
        .op("RemoveMe", &weitertext::RemoveMe)
        .op("PlayMyAudio", &weitertext::PlayMyAudio)
        .op("FadeOutSound", &weitertext::FadeOutSound)
        .op("LoadScene", &weitertext::LoadScene)
        .op("StartFeuerwerk", &weitertext::StartFeuerwerk)
        .op("EntferneInhalt", &weitertext::EntferneInhalt)
        .op("BlendeTextAus", &weitertext::BlendeTextAus)
        .op("BlendeTextEin", &weitertext::BlendeTextEin)
        .op("FindePosition", &weitertext::FindePosition)
        .op("VersteckePosition", &weitertext::VersteckePosition);
}

} // namespace kap
