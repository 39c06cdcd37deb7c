/*
 * Runs the story column from the choice of a script to its line-by-line continuation. Start
 * gathers the scene objects, settles script and start line and calls ResetCSV, which loads the
 * rows, resets the state and hands the first line to InterpretiereCSV. From then on the
 * ZeigeNaechsteZeile pair waits and calls InterpretiereCSV again, unless one of the two arrow
 * flags is set. AktuelleZeile, meineCSVDaten and those flags are the state these steps share, so
 * they must be set before a line is interpreted.
 */
#include "story/Content_Script.h"

#include "engine/content/ResourceLoader.h"
#include "engine/platform/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Slider.h"
#include "story/Blackout.h"
#include "story/Content_Config.h"
#include "story/Content_ScriptParts.h"
#include "story/StoryDesign.h"
#include "story/StoryElements.h"
#include "story/StoryScript.h"
#include "story/SaveKeys.h"

namespace kap {

using namespace content_script;

// Collaborators

GameSystem* Content_Script::GS() {
    // Searches only while no reference is held and keeps what it finds; the const overload cannot
    // store its result and searches again on each such call.
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
    return myGameSystem.Get();
}

const GameSystem* Content_Script::GS() const {
    return myGameSystem ? myGameSystem.Get() : GameSystem::Find(GetEngine());
}

// Dereferences without a test, so services.store must be set; Start and ResetCSV check it before
// they go on.
SettingsStore& Content_Script::Store() const { return *GetEngine().services.store; }

int Content_Script::Slot() const {
    const GameSystem* gs = GS();
    // Without a game system, slot 1 is used.
    return gs ? gs->CurrentSavegame : 1;
}

Text* Content_Script::TitleLabel() const { return KapitelTitel ? FirstText(*KapitelTitel) : nullptr; }

void Content_Script::LeaveScreen(const std::string& sceneName) {
    // A wired fade screen wins over the lookup by name. If there is none, or it has no
    // ScreenFader, the scene is loaded directly below.
    Object* fadeObject = myFadeScreen ? myFadeScreen.Get() : GetEngine().Find("FadeScreen");
    if (fadeObject)
        if (auto* fader = fadeObject->GetComponent<ScreenFader>()) {
            fader->FadeAndLoad(sceneName);
            return;
        }
    GetEngine().LoadScene(sceneName);
}

Object* Content_Script::CopyTemplate(const std::string& templateName) {
    std::shared_ptr<Object> templ = GetEngine().resources.LoadTemplate(templateName);
    if (!templ)
        return nullptr;
    // Rotation and world position are set after instantiation, so the copy starts unrotated at
    // this object's place whatever the template holds. Callers get null when the template cannot
    // be loaded.
    Object* copy = GetEngine().Instantiate(*templ, &GetObject());
    copy->localEulerAngles = {0, 0, 0};
    copy->SetWorldPosition(GetObject().WorldPosition());
    return copy;
}

// Creation and restart

void Content_Script::Start() {
    Engine& engine = GetEngine();
    // 1.
    if (GameSystem* gs = GameSystem::Find(engine))
        myGameSystem = gs;
    // Objects found by name replace the wired references; one that is not found leaves its
    // reference as it was.
    if (Object* o = engine.Find("Spielfeld"))
        mySpielFeld = o;
    if (Object* o = engine.Find("Kapitel-Titel"))
        KapitelTitel = o;
    if (Object* knoepfe = engine.Find("Knoepfe"))
        if (Object* zufall = knoepfe->FindPath("Zufall"))
            ZufallsGenerator = zufall;
    GameSystem* gs = myGameSystem.Get();
    // Both are needed from here on: the steps below use gs unchecked and read the store through
    // Store().
    if (!gs || !engine.services.store) {
        LogError(std::string("the story screen has no ") + (gs ? "settings store" : "\"GameSystem\"") +
                 "; the story does not start");
        return;
    }
    // 2. The drawing panel runs its own creation steps once.
    if (Object* panel = meinZeichenBrett.Get()) {
        panel->SetActive(true);
        panel->SetActive(false);
    }
    // 3. to 5.
    myCurrentConfig = GetObject().GetComponent<Content_Config>();
    // A script name left in the game system replaces the authored one; an empty name keeps it.
    if (!gs->myNextCSV.empty())
        meinCSV = gs->myNextCSV;
    // The command line's choice wins, for this first story screen only.
    StoryLaunch& launch = engine.Get<StoryLaunch>();
    if (!launch.startScript.empty()) {
        meinCSV = launch.startScript;
        launch.startScript.clear();
    }
    // Only "EN" gives a suffix; every other language leaves the field empty.
    myTextField = gs->MyLanguage == "EN" ? "_EN" : "";
    invertiert = false;
    // 6.
    AchteAufBaumoderSpace();
    // 7.
    int startLine = 1;
    const std::string prototypeKey = SaveKeys::InPrototype(Slot());
    // The return from the prototype counts once: the flag is deleted and saved, so the next start
    // takes one of the branches below. The return line is also passed to the game system.
    if (Store().GetInt(prototypeKey, 0) == 1) {
        startLine = StoryDesign::kPrototypeReturnLine;
        Store().DeleteKey(prototypeKey);
        Store().Save();
        gs->AktuelleZeileSpeichern(StoryDesign::kPrototypeReturnLine);
    } else if (StoryDesign::IsResultScript(meinCSV)) {
        // A result script begins at its first line, whatever resume line the slot holds.
        startLine = 1;
    } else {
        startLine = Store().GetInt(SaveKeys::ResumeLine(Slot()), 1);
    }
    // A launch line above zero overrides all the choices above, the prototype return included, and
    // is cleared so that it counts only once.
    if (launch.startLine > 0) {
        startLine = launch.startLine;
        launch.startLine = 0;
    }
    // 8. The first line is placed with the fade-in time of construction; the stored text speed
    // applies from the next line on.
    ResetCSV(startLine);
    // 9.
    const float speed = Store().GetFloat(SaveKeys::TextSpeed(Slot()), 0.25f);
    if (Slider* slider = meinSpeed.Get())
        slider->SetValue(speed);
    // Speed and fade-in time are opposites: the default speed 0.25 gives 0.75, and a speed of 1
    // gives 0.
    StandardEinblendZeit = 1 - speed;
}

void Content_Script::ResetCSV(int line) {
    // The old rows go first, so the returns up to the script's loading leave the list empty rather
    // than holding another script's lines.
    meineCSVDaten.clear();
    if (meinCSV.empty())
        return;
    if (!GS() || !GetEngine().services.store) {
        ReportScriptError(line, "no \"GameSystem\" or settings store on this screen");
        return;
    }
    // 2. Resume points of the story's design.
    line = StoryDesign::ResumeLine(meinCSV, line);
    // This test takes the line already mapped by ResumeLine, so the two steps must keep their
    // order.
    if (StoryDesign::ResumesInTheDark(meinCSV, line))
        if (auto* blackout = GetObject().GetComponent<Blackout>())
            blackout->MacheBlackout();
    // 3.
    std::optional<std::vector<StoryRow>> rows = ReadStoryScript(GetEngine().resources, "CSV/" + meinCSV);
    if (!rows) {
        ReportScriptError(line, "no script \"CSV/" + meinCSV + "\"");
        return;
    }
    meineCSVDaten = std::move(*rows);
    // 4. to 6. AchteAufBaumoderSpace still sees the old current line: 1 after a chapter change.
    WartePfeilSichtbar = false;
    // With either arrow flag still set, a waiting ZeigeNaechsteZeile would end without
    // interpreting a line.
    KapitelPfeilSichtbar = false;
    LevelVerlassen = false;
    AchteAufBaumoderSpace();
    AktuelleZeile = line;
    // 7.
    Text* title = TitleLabel();
    if (line > 1 && title) {
        if (meinCSV == StoryDesign::kPrologueScript) {
            title->SetText(English() ? "Prologue" : "Prolog");
        } else {
            // Each "0" becomes a space, so "Kapitel03" is shown as "Kapitel 3", or as "Chapter 3"
            // in English.
            std::string shown = ReplaceAll(meinCSV, "0", " ");
            title->SetText(English() ? ReplaceAll(shown, "Kapitel", "Chapter") : shown);
        }
    }
    // 8. to 10.
    try {
        // The result test comes first, so such a script gets its fixed chapter even if its name
        // contains "Kapitel". A name with neither counts as chapter 1. A ScriptError is reported
        // and ends the reset before any line is interpreted.
        AktuellesKapitel = StoryDesign::IsResultScript(meinCSV) ? StoryDesign::kResultChapter
                           : Contains(meinCSV, "Kapitel")       ? ChapterNumberOfScript()
                                                                : 1;
    } catch (const ScriptError& e) {
        ReportScriptError(line, e.what);
        return;
    }
    StartSequence(AnimateProgress(0.25f));
    if (English() && title)
        title->SetText(ReplaceAll(title->GetText(), "Kapitel", "Chapter"));
    // 11.
    InterpretiereCSV();
}

void Content_Script::AchteAufBaumoderSpace() {
    // Start calls this before ResetCSV and ResetCSV calls it again, so on the theme script it runs
    // twice per start.
    if (meinCSV != StoryDesign::kThemeScript)
        return;
    GameSystem* gs = GS();
    if (!gs)
        return;
    // Both items are removed before checkBefehle runs, so the check works on the state without
    // them.
    if (AktuelleZeile == StoryDesign::kThemeStartLine) {
        gs->RemoveItem("ananas");
        gs->RemoveItem("pizza");
    }
    gs->checkBefehle();
}

void Content_Script::VariableSpeichern(std::string keyword) {
    // Without a game system the keyword is dropped.
    if (GameSystem* gs = GS())
        gs->SaveItem(std::move(keyword));
}

// Continuation

void Content_Script::NaechsteZeile(float delay) { StartSequence(ZeigeNaechsteZeile(delay)); }

Sequence Content_Script::ZeigeNaechsteZeile(float Verzoegerung) {
    co_await Wait(Verzoegerung);
    // The flags are tested after the wait, so an arrow flag set in the meantime still stops the
    // continuation.
    if (!WartePfeilSichtbar && !KapitelPfeilSichtbar)
        InterpretiereCSV();
}

void Content_Script::ZeigeNaechsteZeile(int line) {
    AktuelleZeile = line;
    StartSequence(ZeigeNaechsteZeile(StandardVerzoegerungVorWeiter));
}

void Content_Script::ZeigeWartePfeilGo(float delay) { StartSequence(ZeigeWartePfeil(delay)); }

// Only the arrow object is shown here; WartePfeilSichtbar is not touched, so this alone does not
// hold back ZeigeNaechsteZeile. The arrow is fetched after the wait, and a missing one is skipped.
Sequence Content_Script::ZeigeWartePfeil(float delay) {
    co_await Wait(delay);
    if (Object* arrow = WartePfeil.Get()) {
        arrow->SetActive(true);
        if (auto* kind = ElementOf<WaitArrowElement>(*arrow))
            kind->SetTyp(1);
    }
}

void Content_Script::ZeigeSlider() {
    // HauptKameraAspect serves only as a condition: the line appears when both references are set.
    if (HauptKameraAspect && WeisseLinie)
        WeisseLinie->SetActive(true);
}

void Content_Script::Describe(ClassInfo<Content_Script>& c) {
    using C = Content_Script;
    // The casts on ZeigeNaechsteZeile and SetTextSpeed are required, since the address of an
    // overloaded method is ambiguous without a target type. Both overloads are registered under
    // one name and differ only in their parameters.
    c.field("meinCSV", &C::meinCSV)
        .field("AktuelleZeile", &C::AktuelleZeile)
        .field("StandardVerzoegerungVorWeiter", &C::StandardVerzoegerungVorWeiter)
        .field("AktuellesKapitel", &C::AktuellesKapitel)
        .field("StandardEinblendZeit", &C::StandardEinblendZeit)
        .field("WartePfeil", &C::WartePfeil)
        .field("KapitelTitel", &C::KapitelTitel)
        .field("WartePfeilSichtbar", &C::WartePfeilSichtbar)
        .field("KapitelPfeilSichtbar", &C::KapitelPfeilSichtbar)
        .field("LevelVerlassen", &C::LevelVerlassen)
        .field("FolgeKapitel", &C::FolgeKapitel)
        .field("myGameSystem", &C::myGameSystem)
        .field("mySpielFeld", &C::mySpielFeld)
        .field("myCurrentConfig", &C::myCurrentConfig)
        .field("invertiert", &C::invertiert)
        .field("meinZeichenBrett", &C::meinZeichenBrett)
        .field("ZufallsGenerator", &C::ZufallsGenerator)
        .field("AufnahmeFeld", &C::AufnahmeFeld)
        .field("KapitelEnde", &C::KapitelEnde)
        .field("ZukunftTitel", &C::ZukunftTitel)
        .field("Bewertungen", &C::Bewertungen)
        .field("ZumIntro", &C::ZumIntro)
        .field("ZumMenu", &C::ZumMenu)
        .field("Feuerwerk", &C::Feuerwerk)
        .field("WeisseLinie", &C::WeisseLinie)
        .field("HauptKameraAspect", &C::HauptKameraAspect)
        .field("meinFortschritt", &C::meinFortschritt)
        .field("meinSpeed", &C::meinSpeed)
        .field("myFadeScreen", &C::myFadeScreen)
        .field("SkriptFehlt", &C::SkriptFehlt)
        .field("ZeigeDieAntwort", &C::ZeigeDieAntwort)
        .field("myTextField", &C::myTextField)
        .op("NaechsteZeile", &C::NaechsteZeile)
        .op("ZeigeNaechsteZeile", static_cast<Sequence (C::*)(float)>(&C::ZeigeNaechsteZeile))
        .op("ZeigeNaechsteZeile", static_cast<void (C::*)(int)>(&C::ZeigeNaechsteZeile))
        .op("ZeigeWartePfeilGo", &C::ZeigeWartePfeilGo)
        .op("ZeigeWartePfeil", &C::ZeigeWartePfeil)
        .op("ZeigeSlider", &C::ZeigeSlider)
        .op("ResetCSV", &C::ResetCSV)
        .op("AchteAufBaumoderSpace", &C::AchteAufBaumoderSpace)
        .op("VariableSpeichern", &C::VariableSpeichern)
        .op("InterpretiereCSV", &C::InterpretiereCSV)
        .op("NaechstesKapitel", &C::NaechstesKapitel)
        .op("LadeNeuesKapitel", &C::LadeNeuesKapitel)
        .op("EmptyContent", &C::EmptyContent)
        .op("SetTextSpeed", static_cast<void (C::*)()>(&C::SetTextSpeed))
        .op("SetTextSpeed", static_cast<void (C::*)(float)>(&C::SetTextSpeed));
}

} // namespace kap
