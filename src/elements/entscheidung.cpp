/*
 * Runs a two-answer decision from setup to echo. RichteMichEin resets the per-answer lists and
 * looks up the buttons, the setters fill single entries, Knopfeinrichten copies the entries onto
 * the buttons, and ZeigeAntwort acts on the chosen one. The answer number 0 or 1 is the link
 * throughout: it is the position in each list and also the ID given to the BottomButton.
 * RichteMichEin has to come before the setters, because it overwrites their values with defaults.
 * The echo goes to the interpreter at once, or through a delayed sequence when the column is
 * emptied first.
 */
#include "elements/entscheidung.h"

#include "elements/BottomButton.h"
#include "elements/ElementParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "story/Content_Config.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"

namespace kap {

namespace {

constexpr std::size_t kAnswers = 2;

// Takes its arguments by value and is no member, so the suspended sequence reads nothing from the
// decision after the wait. The script is resolved only then; if it is null, the sequence ends
// without an echo.
Sequence EchoAfter(Ref<Content_Script> script, float warten, std::string answer, int line, bool inverted) {
    co_await Wait(warten);
    if (Content_Script* s = script.Get())
        s->ZeigeAntwort(answer, line, inverted);
}

} // namespace

std::string entscheidung::Who() const { return ElementLabel(*this, "entscheidung"); }

// Keeps the first successful lookup and searches again on each call while there is none. The
// result can be null, so callers test it.
Content_Script* entscheidung::Script() {
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), Who());
    return myContentScript.Get();
}

// Unlike assign, resize keeps what is there: a list with one label becomes that label plus an
// empty string, and entries beyond the second are dropped. The lists are public and registered
// fields of any length, so the methods call this before they index.
void entscheidung::PrepareLists() {
    myButtons.resize(kAnswers);
    myButtonTexts.resize(kAnswers);
    myParameters.resize(kAnswers);
    myAntworten.resize(kAnswers);
    myAudios.resize(kAnswers);
    myTargetIDs.resize(kAnswers);
    myFonts.resize(kAnswers);
    myFontSize.resize(kAnswers);
}

// Callers test the number here before casting it to size_t; -1 would otherwise turn into a huge
// index.
bool entscheidung::ValidAnswer(int n, const char* what) const {
    if (n == 0 || n == 1)
        return true;
    LogError(Who() + ": " + what + " for answer " + std::to_string(n) + "; a decision has the answers 0 and 1");
    return false;
}

// Resets the lists and myLeeren but leaves invertiert and answered_ as they are. Calling it again
// therefore does not reopen a decision that was already answered.
void entscheidung::RichteMichEin() {
    Engine& engine = GetEngine();
    myContentScript = FindContentScript(engine, Who());
    myContentConfig = FindContentConfig(engine, Who());
    myButtonTexts.assign(kAnswers, "");
    myParameters.assign(kAnswers, "");
    myAntworten.assign(kAnswers, "");
    myAudios.assign(kAnswers, ClipRef{});
    myTargetIDs.assign(kAnswers, 0);
    myLeeren = false;
    // Without the text styles the labels keep the template's font.
    myFonts.assign(kAnswers, myContentConfig ? myContentConfig->StandardAuswahlFont : FontRef{""});
    myFontSize.assign(kAnswers, 0);
    // Cleared before the bar is searched, so the early return below leaves null entries and not
    // buttons from a previous setup.
    myButtons.assign(kAnswers, Ref<Object>());
    Object* knoepfe = engine.Find("Knoepfe");
    if (!knoepfe) {
        LogError(Who() + ": the screen has no bottom bar \"Knoepfe\"; the answers cannot be shown");
        return;
    }
    // The order is the answer order: "Button1" becomes entry 0 and "Button2" entry 1. A missing
    // child leaves just its own entry null, and the other answer can still be set up.
    const char* names[kAnswers] = {"Button1", "Button2"};
    for (std::size_t i = 0; i < kAnswers; ++i) {
        if (Object* button = knoepfe->FindPath(names[i]))
            myButtons[i] = Ref<Object>(button);
        else
            LogError(Who() + ": \"Knoepfe\" has no child \"" + names[i] + "\"");
    }
}

// Like the other setters, this only stores the value; the button itself changes when
// Knopfeinrichten runs. A number other than 0 or 1 is logged and changes no entry.
void entscheidung::SetButtonText(int n, const std::string& label) {
    PrepareLists();
    if (ValidAnswer(n, "a button label"))
        myButtonTexts[static_cast<std::size_t>(n)] = label;
}

// ZeigeAntwort uses the keyword twice, as the name of the analytics event and as the item to
// store.
void entscheidung::SetParameter(int n, const std::string& keyword) {
    PrepareLists();
    if (ValidAnswer(n, "a keyword"))
        myParameters[static_cast<std::size_t>(n)] = keyword;
}

void entscheidung::SetTargetID(int n, int line) {
    PrepareLists();
    if (ValidAnswer(n, "a follow-up line"))
        myTargetIDs[static_cast<std::size_t>(n)] = line;
}

void entscheidung::SetAudio(int n, const ClipRef& clip) {
    PrepareLists();
    if (ValidAnswer(n, "a sound"))
        myAudios[static_cast<std::size_t>(n)] = clip;
}

void entscheidung::SetAntwort(int n, const std::string& answer) {
    PrepareLists();
    if (ValidAnswer(n, "an answer text"))
        myAntworten[static_cast<std::size_t>(n)] = answer;
}

void entscheidung::SetFont(int n, const FontRef& font) {
    PrepareLists();
    if (ValidAnswer(n, "a font"))
        myFonts[static_cast<std::size_t>(n)] = font;
}

// Each missing part is logged and skipped by itself, so a button without a sound source still gets
// its label and target. The lists must be filled before this call; later setter calls do not reach
// the buttons until it runs again.
void entscheidung::Knopfeinrichten() {
    PrepareLists();
    // -1 means that no background has been chosen yet. It stays -1 if the first button is missing
    // or has no BottomButton, and the second button then chooses as if it were the first.
    int previousLabel = -1;
    for (std::size_t i = 0; i < kAnswers; ++i) {
        Object* button = myButtons[i].Get();
        if (!button) {
            LogError(Who() + ": answer button " + std::to_string(i + 1) + " is missing; run RichteMichEin first");
            continue;
        }
        const std::string buttonName = "\"" + button->Path() + "\"";
        if (Text* label = FirstText(*button)) {
            label->SetText(myButtonTexts[i]);
            // An empty reference leaves the font the label has at that moment.
            if (myFonts[i])
                label->font = myFonts[i];
            // 0 is what the builder prepares: the label keeps its own largest size.
            if (myFontSize[i] > 0)
                label->maxSize = myFontSize[i];
        } else {
            LogError(Who() + ": the answer button " + buttonName + " has no text label");
        }
        if (auto* bottom = button->GetComponentInChildren<BottomButton>(IncludeInactive::Yes)) {
            // Tells the tapped button whom to answer and with which number: "Button2" carries ID
            // 1, the Nummer that ZeigeAntwort expects for the second answer.
            bottom->myTarget = Ref<Object>(&GetObject());
            bottom->myTargetID = static_cast<int>(i);
            // The second background tends to differ from the first.
            const int shown = bottom->SetRandomBack(i == 0 ? -1 : previousLabel);
            if (i == 0)
                previousLabel = shown;
        } else {
            LogError(Who() + ": the answer button " + buttonName + " has no BottomButton");
        }
        // The clip is assigned even when it is empty, which removes one left on the button from
        // before. A missing source is logged only if there is a sound that would be lost.
        if (AudioSource* source = SoundSourceOf(*button))
            source->clip = myAudios[i];
        else if (myAudios[i])
            LogError(Who() + ": the answer button " + buttonName + " has no sound source for its sound");
        if (auto* tap = button->GetComponentInChildren<Button>(IncludeInactive::Yes))
            tap->SetEnabled(true);
        else
            LogError(Who() + ": the answer button " + buttonName + " has no Button");
        // Comes last, so the button appears with its label, target and sound already in place.
        button->SetActive(true);
    }
}

void entscheidung::ZeigeAntwort(int Nummer) {
    if (!ValidAnswer(Nummer, "ZeigeAntwort"))
        return;
    // Tested after the range check, so that an invalid number does not use up the one answer.
    if (answered_) {
        LogWarning(Who() + " was answered already; answer " + std::to_string(Nummer) + " is ignored");
        return;
    }
    answered_ = true;
    PrepareLists();
    const auto n = static_cast<std::size_t>(Nummer);
    // Local copies keep the chosen values for the steps after the interpreter call, whatever that
    // call does to the lists.
    const std::string keyword = myParameters[n];
    const std::string answer = myAntworten[n];
    Content_Script* script = Script();
    // 1.
    if (script) {
        // An emptied column needs time to fade, so the echo then waits StandardEinblendZeit.
        // Otherwise it is handed over at once.
        if (myLeeren) {
            script->EmptyContent();
            StarteZeiger(script->StandardEinblendZeit, Nummer);
        } else {
            script->ZeigeAntwort(answer, myTargetIDs[n], invertiert);
        }
    }
    // 2. An event needs a name; an answer without keyword reports nothing.
    if (!keyword.empty()) {
        if (AnalyticsSink* analytics = GetEngine().services.analytics)
            analytics->CustomEvent(keyword, {{"antwort", answer}});
    }
    // 3.
    if (script) {
        // Without an interpreter the keyword goes straight to the game state, so the choice is
        // still stored. Both calls are made with an empty keyword too, unlike the event above.
        script->VariableSpeichern(keyword);
    } else if (GameSystem* gs = FindGameSystem(GetEngine(), Who())) {
        gs->SaveItem(keyword);
    }
}

// Neither reads nor sets answered_; the rule that a decision is answered once is kept by
// ZeigeAntwort alone.
void entscheidung::StarteZeiger(float warten, int Nummer) {
    if (!ValidAnswer(Nummer, "StarteZeiger"))
        return;
    PrepareLists();
    Content_Script* script = Script();
    if (!script)
        return;
    const auto n = static_cast<std::size_t>(Nummer);
    script->StartSequence(EchoAfter(Ref<Content_Script>(script), warten, myAntworten[n], myTargetIDs[n], invertiert));
}

void entscheidung::PlayMyAudio() { PlayElementSound(GetObject(), Who()); }

void entscheidung::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void entscheidung::Describe(ClassInfo<entscheidung>& c) {
    c.field("myButtons", &entscheidung::myButtons)
        .field("myButtonTexts", &entscheidung::myButtonTexts)
        .field("myParameters", &entscheidung::myParameters)
        .field("myAntworten", &entscheidung::myAntworten)
        .field("myAudios", &entscheidung::myAudios)
        .field("myTargetIDs", &entscheidung::myTargetIDs)
        .field("myLeeren", &entscheidung::myLeeren)
        .field("myFonts", &entscheidung::myFonts)
        .field("myFontSize", &entscheidung::myFontSize)
        .field("myContentScript", &entscheidung::myContentScript)
        .field("myContentConfig", &entscheidung::myContentConfig)
        .field("invertiert", &entscheidung::invertiert)
        .op("RichteMichEin", &entscheidung::RichteMichEin)
        .op("Knopfeinrichten", &entscheidung::Knopfeinrichten)
        .op("ZeigeAntwort", &entscheidung::ZeigeAntwort)
        .op("PlayMyAudio", &entscheidung::PlayMyAudio)
        .op("RemoveMe", &entscheidung::RemoveMe);
}

} // namespace kap
