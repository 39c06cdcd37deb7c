#pragma once
// The story interpreter of the story screen. It sits on the scene object "Content", which is also
// the story column that every placed element hangs in. It reads the running story script and
// interprets its lines one after another by their "Typ" cell:
//
// - a control line changes state or jumps, and the next line is interpreted at once, in the same
//   step (a chain of control lines);
// - an element line places a copy of the object template for its Typ, fills it from the line (the
//   builders), and makes the line's "Folgetext" current. Then either the builder starts the
//   continuation sequence (wait, then interpret whatever line is current, unless an arrow holds
//   the story) or the element asks for the next line itself.
//
// The class is written in parts, by concern:
//   Content_Script.cpp            creation and restart, continuation, collaborators, Describe
//   Content_Script_Cells.cpp      cell reading and script errors
//   Content_Script_Control.cpp    dispatch and the control lines
//   Content_Script_Placement.cpp  placing an element and the builders, a table from Typ to builder
//   Content_Script_Column.cpp     echoed answers, emptying the column, text speed
//   Content_Script_Chapters.cpp   chapters, the progress slider and story time
// The story's fixed line numbers and script names, and the choices made from them (variant,
// ending, the exits that override a branch), are in story/StoryDesign.h.
//
// Script errors (a missing column, a line out of range, text where an integer is read, a missing
// script, a Typ without a template, a chain of more than 10000 control lines) are logged as
// "script error: SCRIPT line N: WHAT"; the interpretation of that line stops there and the story
// does not continue by itself.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"
#include "story/StoryValue.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace kap {

class Content_Config;
class GameSystem;
class SettingsStore;
class Slider;
class Text;

class Content_Script : public Behaviour {
public:
    // The running script; replaced at creation by GameSystem.myNextCSV when that is set.
    std::string meinCSV;
    // The line that is interpreted next.
    int AktuelleZeile = 0;
    float StandardVerzoegerungVorWeiter = 0.5f;
    // The chapter shown by the progress slider: 0 to 5, 6 for the end of "Kapitel05", 7 for a
    // result script.
    int AktuellesKapitel = 0;
    std::vector<StoryRow> meineCSVDaten;
    // Fade-in time of elements: 1 minus the text speed.
    float StandardEinblendZeit = 0.75f;
    Ref<Object> WartePfeil;
    Ref<Object> KapitelTitel;
    // While either is set a continuation request waits and then does nothing.
    bool WartePfeilSichtbar = false;
    bool KapitelPfeilSichtbar = false;
    // The screen is being left: answers are ignored.
    bool LevelVerlassen = false;
    std::string FolgeKapitel;
    Ref<GameSystem> myGameSystem;
    // The playfield backdrop "Spielfeld"; its BackdropElement is looked up when used.
    Ref<Object> mySpielFeld;
    Ref<Content_Config> myCurrentConfig;
    bool invertiert = false;
    Ref<Object> meinZeichenBrett;
    Ref<Object> ZufallsGenerator;
    Ref<Object> AufnahmeFeld;
    Ref<Object> KapitelEnde;
    Ref<Object> ZukunftTitel, Bewertungen, ZumIntro, ZumMenu, Feuerwerk;
    Ref<Object> WeisseLinie;
    bool HauptKameraAspect = false;
    // Chapter progress (0 to 7) and text speed (0 to 1).
    Ref<Slider> meinFortschritt;
    Ref<Slider> meinSpeed;
    // The object carrying the screen fader; "FadeScreen" is looked up when this is not set.
    Ref<Object> myFadeScreen;
    // The notice shown when the running script cannot be read or a line of it fails, so the
    // reader is not left on a screen that goes nowhere: its child "Hinweis" gets the text, its
    // button leads to the menu. Nothing of the slot is changed by it.
    Ref<Object> SkriptFehlt;
    bool ZeigeDieAntwort = true;
    // The language suffix of script columns: "_EN" or "".
    std::string myTextField;

    // Creation: runs before the first frame, once every object of the screen has woken up, so
    // that GameSystem has read the language and the slot.
    void Start() override;

    // Continuation.
    void NaechsteZeile(float delay);
    // Waits, then interprets the current line unless an arrow holds the story.
    Sequence ZeigeNaechsteZeile(float Verzoegerung);
    // Makes line current, then continues after StandardVerzoegerungVorWeiter.
    void ZeigeNaechsteZeile(int line);
    void ZeigeWartePfeilGo(float delay);
    // Waits, then shows the wait arrow with kind 1.
    Sequence ZeigeWartePfeil(float delay);
    void ZeigeSlider();
    void ResetCSV(int line);
    void AchteAufBaumoderSpace();
    void VariableSpeichern(std::string keyword);
    // Interprets the current line (and the chain of control lines that follows it).
    void InterpretiereCSV();

    // Live reload (--watch). The author's edited script replaces the running one's rows and the
    // story goes on at the current line; a story that a script error stopped at the current line
    // tries it again. While the story is held (an edit that does not check out waits to be
    // fixed), a request to interpret waits, and the hold's end carries it out.
    void ReloadScript(std::vector<StoryRow> rows);
    void SetHeld(bool held);
    bool Held() const { return held_; }
    // The last interpretation stopped with a script error at the current line.
    bool StoppedByError() const { return stoppedByError_; }
    // The notice (SkriptFehlt) with a text of the caller's, such as what is wrong with an edit
    // that waits to be fixed, and its end.
    void ShowNotice(const std::string& text);
    void HideNotice();

    // Chapters.
    void NaechstesKapitel();
    void LadeNeuesKapitel(std::string meinKapitel);

    // Elements and answers.
    void AddToMe(Object& element, const std::string& name);
    void Passe_Font_An(Object& element, const std::string& typ);
    void ZeigeAntwort(const std::string& AusgabeText, int NeueZeile, bool invertiertAnzeigen);
    void CreateAntwort(const std::string& WelcheVariable, int naechsteZeile);
    void EmptyContent();
    void SetTextSpeed();
    // The same, for a slider change event that passes the new value.
    void SetTextSpeed(float value);

    static void Describe(ClassInfo<Content_Script>& c);

private:
    enum class Flow { Stop, GoOn };

    // Cell reads of line; each throws a script error when the line or the column is missing or
    // the cell does not parse.
    const StoryRow& Row(int line) const;
    std::string Cell(int line, const std::string& column) const;
    // The column with the language suffix.
    std::string CellL(int line, const std::string& column) const;
    // Empty reads as 0.
    int IntCell(int line, const std::string& column) const;
    // Empty is an error too.
    int StrictIntCell(int line, const std::string& column) const;
    std::string AuthoredCell(int line, const std::string& column, const std::string& typed) const;
    float FloatCell(int line, const std::string& column) const;

    Flow InterpretLine(int line);
    // The branch by keywords of a "verzweigung" line, also the follow-up of a game-saving element.
    int BranchByKeywords(int line) const;
    Flow PlaceElement(int line, const std::string& typ);
    // The builders, by Typ (Content_Script_Placement.cpp).
    using Builder = void (Content_Script::*)(Object& element, int line, const std::string& typ, float delay);
    static const std::unordered_map<std::string, Builder>& Builders();
    void RunBuilder(Object& element, int line, const std::string& typ, float delay);
    void BuildText(Object& element, int line, const std::string& typ, float delay);
    void BuildClock(Object& element, int line, const std::string& typ, float delay);
    void BuildTypingField(Object& element, int line, const std::string& typ, float delay);
    void BuildGapText(Object& element, int line, const std::string& typ, float delay);
    void BuildGameSaving(Object& element, int line, const std::string& typ, float delay);
    void BuildInsert(Object& element, int line, const std::string& typ, float delay);
    void BuildContinueText(Object& element, int line, const std::string& typ, float delay);
    void BuildDecision(Object& element, int line, const std::string& typ, float delay);
    void BuildChoiceText(Object& element, int line, const std::string& typ, float delay);
    void BuildFilledText(Object& element, int line, const std::string& typ, float delay);
    void BuildSketch(Object& element, int line, const std::string& typ, float delay);
    // Logs the error and shows the notice (SkriptFehlt): the story stops at that line.
    void ReportScriptError(int line, const std::string& what);
    void ZeigeSkriptFehlt();

    // Chapters, story time and endings.
    Flow ChapterTitle(int line, const std::string& typ);
    Flow ResultTitle(int line);
    Flow ChapterEnd(int line);
    void AddStoryTime(int line);
    void RemoveChapterTime();
    Sequence InterpretAfter(float delay);
    Sequence AnimateProgress(float seconds);
    int ChapterNumberOfScript() const;

    Sequence ActivateAfter(Ref<Object> element, float delay);
    Sequence FadeOutAfter(Ref<Object> textAbstand, float delay);

    // Collaborators.
    GameSystem* GS();
    const GameSystem* GS() const;
    SettingsStore& Store() const;
    // The active save slot (1 when there is no game state).
    int Slot() const;
    bool English() const { return myTextField == "_EN"; }
    Text* TitleLabel() const;
    void LeaveScreen(const std::string& sceneName);
    Object* CopyTemplate(const std::string& templateName);

    bool held_ = false;
    bool interpretWhenReleased_ = false;
    bool stoppedByError_ = false;
};

} // namespace kap
