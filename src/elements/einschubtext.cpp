/*
 * Writes a story text into its label in timed steps and runs the button, extra object and sound
 * that go with it. Awake collects the references and, if there is an extra object, starts its
 * timer; SchreibeEinschubTexte later starts the writing sequence. The writing and both button-text
 * fades change the same label, which they get through Label(). Label(), Script() and Game() look
 * up a missing reference again on each use and can still return null, so their callers check the
 * result.
 */
#include "elements/einschubtext.h"

#include "elements/ColorFade.h"
#include "elements/ElementParts.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"

namespace kap {

namespace {

// Shared by ZeigeExtra and ZeigeButton, so the button appears through the same state on either
// path.
constexpr const char* kButtonState = "ersatztext_button_einblenden";

} // namespace

std::string einschubtext::Who() const { return ElementLabel(*this, "einschubtext"); }

void einschubtext::Awake() {
    Engine& engine = GetEngine();
    if (Object* content = engine.Find("Content"))
        myContentScript = content->GetComponent<Content_Script>();
    if (Object* gs = engine.Find("GameSystem"))
        myGameSystem = gs->GetComponent<GameSystem>();
    if (!myTextField)
        myTextField = FirstText(GetObject());
    animating = false;
    // Checked only here, so an Extra that is assigned after Awake does not start the timer.
    if (Extra)
        StartSequence(ZeigeExtra());
}

Text* einschubtext::Label() {
    if (!myTextField)
        myTextField = FirstText(GetObject());
    if (!myTextField)
        LogError(Who() + " has no text label");
    return myTextField.Get();
}

Content_Script* einschubtext::Script() {
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), Who());
    return myContentScript.Get();
}

GameSystem* einschubtext::Game() {
    if (!myGameSystem)
        myGameSystem = FindGameSystem(GetEngine(), Who());
    return myGameSystem.Get();
}

// ---------------------------------------------------------------------------------------------
// Writing the text

void einschubtext::SchreibeEinschubTexte() {
    // Disabled before the animating check, so the button is locked even when the call does nothing
    // else. Inactive children are searched too, in case the button is still hidden.
    if (Button* button = GetObject().GetComponentInChildren<Button>(IncludeInactive::Yes))
        button->SetInteractable(false);
    if (animating)
        return;
    // Set before the sequence starts, so a second call during its first wait cannot start another
    // one.
    animating = true;
    StartSequence(SchreibeNaechstenText());
}

Sequence einschubtext::SchreibeNaechstenText() {
    co_await Wait(0.25f);
    if (EinschubTexte.empty()) {
        LogError(Who() + " has no text to write (EinschubTexte is empty)");
        co_return;
    }
    // Sixteen steps of 0.08 seconds, one for each digit in the default hex string (index 0 to 15).
    // With the wait before the loop, the first text appears after 0.33 seconds and the last after
    // 1.53.
    for (int i = 0; i <= 15; ++i) {
        co_await Wait(0.08f);
        // Fetched anew after each wait, because the label may have changed or gone in the
        // meantime; without one the writing ends early.
        Text* label = Label();
        if (!label)
            co_return;
        // Every step starts again from the source text; the steps do not build on each other.
        label->SetText(InsertTextStep(EinschubTexte[0], i, hex));
        // Tied to a single step so that the event is sent once per writing and not sixteen times.
        // It carries the label's text as it stands after the second step.
        if (i == 1)
            if (AnalyticsSink* analytics = GetEngine().services.analytics)
                analytics->CustomEvent("einschub", {{"text", label->GetText()}});
    }
}

// With an extra object, the button is revealed here together with it, after the delay.
Sequence einschubtext::ZeigeExtra() {
    co_await Wait(5.0f);
    PlayElementState(GetObject(), kButtonState, Who());
    if (Object* extra = Extra.Get())
        extra->SetActive(true);
}

void einschubtext::ZeigeButton() {
    // When Extra is set, ZeigeExtra plays this state itself, so the call is ignored and the button
    // does not appear early.
    if (!Extra)
        PlayElementState(GetObject(), kButtonState, Who());
}

// ---------------------------------------------------------------------------------------------
// Button-text fades, as the continue text's (without its end-text case)

void einschubtext::ButtonTextVerstecken() {
    // An empty ButtonText names no piece of the label to fade, so nothing is started.
    if (ButtonText.empty()) {
        LogError(Who() + " has no ButtonText; the button text does not fade");
        return;
    }
    Text* label = Label();
    if (!label)
        return;
    // Puts the button text into an opaque white colour tag before the fade-out begins.
    // ButtonTextZeigen adds no tag and starts from whatever the label holds by then.
    label->SetText(WrapInColor(label->GetText(), ButtonText, "ffffffff"));
    StartSequence(BlendeTextAus());
}

void einschubtext::ButtonTextZeigen() {
    if (ButtonText.empty()) {
        LogError(Who() + " has no ButtonText; the button text does not fade");
        return;
    }
    StartSequence(BlendeTextEin());
}

Sequence einschubtext::BlendeTextAus() {
    // The label is passed as a function rather than a pointer, so the fade can ask for the current
    // one. Both directions share myoldText.
    return FadeButtonText(FadeDirection::Out, [this] { return Label(); }, ButtonText, hex, myoldText);
}

Sequence einschubtext::BlendeTextEin() {
    return FadeButtonText(FadeDirection::In, [this] { return Label(); }, ButtonText, hex, myoldText);
}

// ---------------------------------------------------------------------------------------------
// The story around it

void einschubtext::Weitermachen() {
    // The delay comes from the script, so this element follows the same standard pause as the
    // script's own setting.
    if (Content_Script* script = Script())
        script->NaechsteZeile(script->StandardVerzoegerungVorWeiter);
}

void einschubtext::HochSchieben() {
    if (GameSystem* gs = Game())
        gs->MoveTextContent();
}

void einschubtext::ZeigeWartePfeil() {
    if (Content_Script* script = Script())
        script->ZeigeWartePfeilGo(1);
}

void einschubtext::PlayMyAudio() {
    GameSystem* gs = Game();
    // The sound plays only when SoundAbspielen is exactly 1; without a game system the element
    // stays silent.
    if (!gs || gs->SoundAbspielen != 1)
        return;
    PlayElementSound(GetObject(), Who());
}

void einschubtext::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void einschubtext::Describe(ClassInfo<einschubtext>& c) {
    // The strings are the registered names. Renaming a C++ member does not change them, and a
    // changed string must also be changed wherever a template uses it.
    c.field("EinschubTexte", &einschubtext::EinschubTexte)
        .field("ButtonText", &einschubtext::ButtonText)
        .field("myGameSystem", &einschubtext::myGameSystem)
        .field("myTextField", &einschubtext::myTextField)
        .field("animating", &einschubtext::animating)
        .field("myContentScript", &einschubtext::myContentScript)
        .field("Extra", &einschubtext::Extra)
        .field("hex", &einschubtext::hex)
        .field("myoldText", &einschubtext::myoldText)
        .op("SchreibeEinschubTexte", &einschubtext::SchreibeEinschubTexte)
        .op("ZeigeButton", &einschubtext::ZeigeButton)
        .op("ButtonTextVerstecken", &einschubtext::ButtonTextVerstecken)
        .op("ButtonTextZeigen", &einschubtext::ButtonTextZeigen)
        .op("Weitermachen", &einschubtext::Weitermachen)
        .op("HochSchieben", &einschubtext::HochSchieben)
        .op("ZeigeWartePfeil", &einschubtext::ZeigeWartePfeil)
        .op("PlayMyAudio", &einschubtext::PlayMyAudio)
        .op("RemoveMe", &einschubtext::RemoveMe)
        .op("BlendeTextAus", &einschubtext::BlendeTextAus)
        .op("BlendeTextEin", &einschubtext::BlendeTextEin);
}

} // namespace kap
