/*
 * Runs the story script from AktuelleZeile on, until a line makes it stop. InterpretiereCSV loops
 * over InterpretLine, which looks up the line's Typ and either carries out a control line or hands
 * the line to PlaceElement; the Flow it returns says whether to go on at once or stop. A control
 * line goes on by writing the next line number into AktuelleZeile, and one that cannot be carried
 * out throws ScriptError, which the loop reports. The flags interpretWhenReleased_ and
 * stoppedByError_ remember a step that was put off or failed, so that SetHeld and ReloadScript can
 * run it later.
 */
#include "story/Content_Script.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/store/SettingsStore.h"
#include "story/Blackout.h"
#include "story/Content_ScriptParts.h"
#include "story/StoryDesign.h"
#include "story/StoryElements.h"
#include "story/SaveKeys.h"

#include <array>
#include <exception>
#include <optional>
#include <unordered_map>

namespace kap {

using namespace content_script;

namespace {

// Scripts must not contain a cycle of control lines; a longer chain than this in one step is
// reported as one instead of hanging the screen.
constexpr int kMaxControlChain = 10000;

// What a control line does, kept apart from how its Typ is spelled in the script. Nothing stands
// for lines that stop the story and have no other effect.
enum class Control {
    Verzweigung, Timing, ZeigeDieStory, BeendeDasSpiel, Kapitel, KapitelOhnePling, KapitelErgebnis,
    KapitelEnde, Zukunft, Ende, AtmoStart, AtmoEnde, BlackoutStart, BlackoutEnde, Farbwechsel,
    Zeichenbrett, Aufnahme, Zufall, Level, Prototype, Hauptmenu, ZumIntro, ZumMenu, Bewertungen,
    Feuerwerk, Nothing
};

// An empty result sends the line to PlaceElement, so a misspelt Typ surfaces there as a missing
// template. The match is case-sensitive: "ZeigeDieStory" is found, "zeigediestory" is not.
// "tafelbild" and "ergebnis" are listed so that no template is looked up for them.
std::optional<Control> ControlOf(const std::string& typ) {
    static const std::unordered_map<std::string, Control> table = {
        {"verzweigung", Control::Verzweigung},
        {"timing", Control::Timing},
        {"ZeigeDieStory", Control::ZeigeDieStory},
        {"BeendeDasSpiel", Control::BeendeDasSpiel},
        {"kapitel", Control::Kapitel},
        {"kapitelohnepling", Control::KapitelOhnePling},
        {"kapitelergebnis", Control::KapitelErgebnis},
        {"kapitelende", Control::KapitelEnde},
        {"zukunft", Control::Zukunft},
        {"ende", Control::Ende},
        {"atmostart", Control::AtmoStart},
        {"atmoende", Control::AtmoEnde},
        {"blackout", Control::BlackoutStart},
        {"blackoutende", Control::BlackoutEnde},
        {"farbwechsel", Control::Farbwechsel},
        {"zeichenbrett", Control::Zeichenbrett},
        {"aufnahme", Control::Aufnahme},
        {"zufall", Control::Zufall},
        {"level", Control::Level},
        {"prototype", Control::Prototype},
        {"hauptmenu", Control::Hauptmenu},
        {"zumintro", Control::ZumIntro},
        {"zummenu", Control::ZumMenu},
        {"bewertungen", Control::Bewertungen},
        {"feuerwerk", Control::Feuerwerk},
        {"tafelbild", Control::Nothing},
        {"ergebnis", Control::Nothing},
    };
    auto it = table.find(typ);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

} // namespace

// While the script is held, a call is only noted; several calls during one hold end in a single
// run on release.
void Content_Script::InterpretiereCSV() {
    if (held_) {
        interpretWhenReleased_ = true;
        return;
    }
    // InterpretLine dereferences GS() and writes to the store without testing either, so this
    // check has to come before the loop.
    if (!GS() || !GetEngine().services.store) {
        ReportScriptError(AktuelleZeile, "no \"GameSystem\" or settings store on this screen");
        return;
    }
    stoppedByError_ = false;
    int chain = 0;
    for (;;) {
        // Kept apart from AktuelleZeile, which the line may change before it fails.
        const int line = AktuelleZeile;
        Flow flow = Flow::Stop;
        try {
            flow = InterpretLine(line);
        } catch (const ScriptError& e) {
            ReportScriptError(line, e.what);
            stoppedByError_ = AktuelleZeile == line;
            return;
        } catch (const std::exception& e) {
            ReportScriptError(line, std::string("failed: ") + e.what());
            stoppedByError_ = AktuelleZeile == line;
            return;
        }
        if (flow == Flow::Stop)
            return;
        // Counts only lines that went on: 10000 in a row pass, the next one is reported.
        // stoppedByError_ stays false here, so new rows alone do not restart the story.
        if (++chain > kMaxControlChain) {
            ReportScriptError(AktuelleZeile, "more than " + std::to_string(kMaxControlChain) +
                                                 " control lines in one step (a cycle?); the story stops here");
            return;
        }
    }
}

// Returns GoOn when AktuelleZeile already names the next line to run, Stop when the loop should
// end. The cases written out here read their cells before they save, show or switch anything, so a
// bad cell leaves the line without effect and it can be tried again. Keep that order when adding a
// case.
Content_Script::Flow Content_Script::InterpretLine(int line) {
    const std::string typ = Cell(line, "Typ");
    // The hook sees a line before it takes effect, even one that then fails; a retry calls it
    // again for the same line.
    if (const StoryLaunch* launch = GetEngine().TryGet<StoryLaunch>(); launch && launch->onLine)
        launch->onLine(meinCSV, line, typ);
    GameSystem& gs = *GS();
    LogDebug("nächste Zeile + " + std::to_string(line) + " " + typ);
    LogDebug("alle Auswahlen: " + gs.myChoices);

    std::optional<Control> control = ControlOf(typ);
    if (!control)
        return PlaceElement(line, typ);

    auto goOnAt = [this](int next) {
        AktuelleZeile = next;
        return Flow::GoOn;
    };
    // For panels a line cannot do without. Throwing here leaves AktuelleZeile on the line, so it
    // counts as stopped by an error and is retried.
    auto requirePanel = [](const Ref<Object>& panel, const char* what) -> Object& {
        if (!panel)
            throw ScriptError{std::string("the story screen has no ") + what};
        return *panel;
    };

    switch (*control) {
    case Control::Verzweigung:
        return goOnAt(BranchByKeywords(line));
    case Control::Timing:
        // A story time equal to the limit still takes "Folgetext1". Only the chosen cell is read,
        // so a bad number in the other one goes unnoticed on this path.
        return goOnAt(gs.MeineZeit <= StoryDesign::kStoryTimeLimit ? StrictIntCell(line, "Folgetext1")
                                                                   : StrictIntCell(line, "Folgetext2"));
    case Control::ZeigeDieStory:
        return goOnAt(StoryDesign::StoryVariant(gs.myChoices));
    case Control::BeendeDasSpiel: {
        // Used for the log only; the line to go to is EndingLine's return value.
        bool inTime = false;
        const int ending = StoryDesign::EndingLine(gs.myChoices, gs.MeineZeit, &inTime);
        LogDebug(inTime ? "drunter" : "drüber");
        return goOnAt(ending);
    }
    case Control::Kapitel:
    case Control::KapitelOhnePling:
        return ChapterTitle(line, typ);
    case Control::KapitelErgebnis:
        return ResultTitle(line);
    case Control::KapitelEnde:
        return ChapterEnd(line);
    // AktuelleZeile stays on this line, so another run without a change to it would repeat the
    // line.
    case Control::Zukunft: {
        const std::string next = CellL(line, "Text");
        FolgeKapitel = next;
        Store().SetString(SaveKeys::Finished(Slot()), next);
        Store().Save();
        if (ZukunftTitel)
            ZukunftTitel->SetActive(true);
        return Flow::Stop;
    }
    case Control::Ende: {
        const int ending = IntCell(line, "Text");
        const int next = IntCell(line, "Folgetext");
        Store().SetInt(SaveKeys::Ending(Slot()), ending);
        Store().Save();
        return goOnAt(next);
    }
    case Control::AtmoStart:
    case Control::AtmoEnde: {
        const int next = IntCell(line, "Folgetext");
        // A screen without a play field or backdrop skips the sound but still goes on.
        if (mySpielFeld)
            if (auto* backdrop = ElementOf<BackdropElement>(*mySpielFeld)) {
                if (*control == Control::AtmoStart)
                    backdrop->PlayAtmoSpace();
                else
                    backdrop->StopAtmo();
            }
        return goOnAt(next);
    }
    case Control::BlackoutStart:
    case Control::BlackoutEnde: {
        const int next = IntCell(line, "Folgetext");
        if (auto* blackout = GetObject().GetComponent<Blackout>()) {
            if (*control == Control::BlackoutStart)
                blackout->MacheBlackout();
            else
                blackout->BeendeBlackout();
        }
        return goOnAt(next);
    }
    case Control::Farbwechsel: {
        const int next = IntCell(line, "Folgetext");
        // Any other text, an empty one included, switches the inversion off.
        invertiert = CellL(line, "Text") == "invertiert";
        return goOnAt(next);
    }
    case Control::Zeichenbrett: {
        Object& panel = requirePanel(meinZeichenBrett, "drawing panel (meinZeichenBrett)");
        // Two line numbers with different uses: with "Einschub" 80 and "Folgetext" 95, 80 is saved
        // as the slot's resume line, while the next run on this screen starts at 95. An "Einschub"
        // of 0 or less leaves the saved resume line as it was.
        const int resume = IntCell(line, "Einschub");
        const std::string heading = English() ? Cell(line, "Ton") : Cell(line, "Weiter");
        const std::string picture = CellL(line, "Text");
        const int next = IntCell(line, "Folgetext");
        if (!IsPlainFileName(picture))
            throw ScriptError{"the picture's file name \"" + picture +
                              "\" has a folder part or \"..\"; it must name a file in the user folder"};
        gs.AktuelleZeileSpeichern(resume);
        if (Text* title = TitleLabel())
            title->SetText(heading);
        panel.SetActive(true);
        if (auto* board = ElementOf<DrawingBoardElement>(panel))
            board->SetZielPNG(picture);
        AktuelleZeile = next;
        if (HauptKameraAspect && WeisseLinie)
            WeisseLinie->SetActive(false);
        return Flow::Stop;
    }
    case Control::Aufnahme: {
        Object& panel = requirePanel(AufnahmeFeld, "sound recorder panel (AufnahmeFeld)");
        const std::string file = CellL(line, "Text");
        const int next = IntCell(line, "Folgetext");
        if (!IsPlainFileName(file))
            throw ScriptError{"the sound's file name \"" + file +
                              "\" has a folder part or \"..\"; it must name a file in the user folder"};
        panel.SetActive(true);
        if (auto* recorder = ElementOf<RecorderElement>(panel))
            recorder->SetTargetFilename(file);
        AktuelleZeile = next;
        return Flow::Stop;
    }
    case Control::Zufall: {
        Object& panel = requirePanel(ZufallsGenerator, "random word generator (Knoepfe/Zufall)");
        // Unlike the drawing and recording lines, this one leaves AktuelleZeile alone and gives
        // the next line to the generator.
        const int next = IntCell(line, "Folgetext");
        panel.SetActive(true);
        if (auto* generator = ElementOf<RandomWordElement>(panel))
            generator->SetNaechsteZeile(next);
        return Flow::Stop;
    }
    case Control::Prototype:
    case Control::Level: {
        const std::string screen = CellL(line, "Text");
        // Tested before the prototype mark is saved, so a screen that cannot be loaded leaves no
        // mark behind.
        if (!GetEngine().CanLoadScene(screen))
            throw ScriptError{"the screen \"" + screen + "\" cannot be loaded; the story stays here"};
        if (*control == Control::Prototype) {
            Store().SetInt(SaveKeys::InPrototype(Slot()), 1);
            Store().Save();
        }
        LevelVerlassen = true;
        LeaveScreen(screen);
        return Flow::Stop;
    }
    case Control::Hauptmenu:
        LeaveScreen("0_Menu");
        return Flow::Stop;
    case Control::ZumIntro:
    case Control::ZumMenu:
    case Control::Bewertungen:
    case Control::Feuerwerk: {
        // A missing panel is no error for these four; the story stops all the same.
        Ref<Object>& panel = *control == Control::ZumIntro  ? ZumIntro
                             : *control == Control::ZumMenu ? ZumMenu
                             : *control == Control::Bewertungen ? Bewertungen
                                                                : Feuerwerk;
        if (panel)
            panel->SetActive(true);
        return Flow::Stop;
    }
    case Control::Nothing:
        return Flow::Stop;
    }
    return Flow::Stop;
}

// The first held keyword decides. With only "Variable2" held and "Folgetext2" at 40 the result is
// 40; if that cell is 0, or no keyword is held, "Folgetext1" is used. BuildGameSaving takes its
// next line from here too.
int Content_Script::BranchByKeywords(int line) const {
    const GameSystem& gs = *GS();
    const std::array<std::string, 3> variables = {Cell(line, "Variable1"), Cell(line, "Variable2"),
                                                  Cell(line, "Variable3")};
    int result = 0;
    bool held = false;
    for (int k = 0; k < 3 && !held; ++k)
        if (gs.HasItem(variables[static_cast<std::size_t>(k)])) {
            result = IntCell(line, "Folgetext" + std::to_string(k + 1));
            held = true;
        }
    if (!held || result == 0)
        result = IntCell(line, "Folgetext1");
    // The story's two exits win over every branch.
    return StoryDesign::BranchOverride(result, variables[1], variables[2],
                                       [&gs](const char* keyword) { return gs.HasItem(keyword); });
}

// Replaces the rows but keeps AktuelleZeile. A story that is merely waiting is not run again,
// which would place its element twice; only one stopped by an error tries its line at once, or on
// release if it is held.
void Content_Script::ReloadScript(std::vector<StoryRow> rows) {
    meineCSVDaten = std::move(rows);
    if (stoppedByError_) {
        LogInfo("the story tries line " + std::to_string(AktuelleZeile) + " of " + meinCSV + " again");
        InterpretiereCSV();
    }
}

// Letting go starts a run only if one was asked for during the hold or the last one failed.
void Content_Script::SetHeld(bool held) {
    held_ = held;
    if (held_)
        return;
    if (interpretWhenReleased_ || stoppedByError_) {
        // Cleared before the run, so that a request noted during it is not lost.
        interpretWhenReleased_ = false;
        InterpretiereCSV();
    }
}

} // namespace kap
