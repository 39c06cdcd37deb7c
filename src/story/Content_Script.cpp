#include "story/Content_Script.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ResourceLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "story/Blackout.h"
#include "story/CSVReader.h"
#include "story/Content_Config.h"
#include "story/GameSystem.h"
#include "story/StoryElements.h"
#include "story/StoryScript.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <unordered_map>

namespace kap {

namespace {

// Thrown by the cell reads and the builders; caught where a line's interpretation began, which
// logs it. Nothing of it leaves the interpreter.
struct ScriptError {
    std::string what;
};

// Scripts must not contain a cycle of control lines; a longer chain than this in one step is
// reported as one instead of hanging the screen.
constexpr int kMaxControlChain = 10000;

// The fixed values of the story's design.
constexpr int kStoryTimeLimit = 240;
constexpr int kPrototypeReturnLine = 249;

std::string ToLowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Capital letters for the reader's words: ASCII and the Latin-1 letters (ä becomes Ä; ß has no
// single capital and stays).
std::string ToUpperText(std::string_view s) {
    std::u32string cps = Utf8::Decode(s);
    for (char32_t& c : cps) {
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            c -= 0x20;
        else if (c == 0xFF)
            c = 0x178;
    }
    return Utf8::Encode(cps);
}

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// An element's text label: the first Text in its tree, inactive parts included.
Text* FirstText(Object& o) { return o.GetComponentInChildren<Text>(IncludeInactive::Yes); }

// An element's behaviour of kind T: on its root or, failing that, anywhere in its tree.
template <class T> T* ElementOf(Object& o) { return o.GetComponentInChildren<T>(IncludeInactive::Yes); }

// An element's sound source: on its root or anywhere in its tree.
AudioSource* SoundSourceOf(Object& o) { return o.GetComponentInChildren<AudioSource>(IncludeInactive::Yes); }

// Plays a state of the object's animation (when it has one; an unknown state is logged by it).
void PlayState(Object* o, const char* state) {
    if (!o)
        return;
    if (Animation* anim = o->GetComponent<Animation>())
        anim->Play(state);
}

enum class Control {
    Verzweigung, Timing, ZeigeDieStory, BeendeDasSpiel, Kapitel, KapitelOhnePling, KapitelErgebnis,
    KapitelEnde, Zukunft, Ende, AtmoStart, AtmoEnde, BlackoutStart, BlackoutEnde, Farbwechsel,
    Zeichenbrett, Aufnahme, Zufall, Level, Prototype, Hauptmenu, ZumIntro, ZumMenu, Bewertungen,
    Feuerwerk, Nothing
};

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

bool IsOneOf(const std::string& s, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (s == v)
            return true;
    return false;
}

// The insert text's source: "<einschub>" becomes the highlighted insert (its colour still marked
// "alphazz" for the element's fade), "<ende>" a line break unless the text ends with it.
std::string InsertText(const std::string& text, const std::string& insert) {
    std::string piece = "<br><color=#ffffalphazzalphazz>" + insert + "</color><ende>";
    piece = ReplaceAll(piece, "<br>", "\n      ");
    std::string out = ReplaceAll(text, "<einschub>", piece);
    return out.ends_with("<ende>") ? ReplaceAll(out, "<ende>", "") : ReplaceAll(out, "<ende>", "\n");
}

// One transcript line: what the reader reads, without markup, on one line.
void Transcribe(Engine& engine, const std::string& text) {
    if (!engine.services.transcript)
        return;
    std::string line;
    bool space = false;
    for (char c : RichText::StripTags(text)) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            space = !line.empty();
            continue;
        }
        if (space)
            line += ' ';
        space = false;
        line += c;
    }
    if (!line.empty())
        engine.services.transcript(line);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Collaborators

GameSystem* Content_Script::GS() {
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
    return myGameSystem.Get();
}

const GameSystem* Content_Script::GS() const {
    return myGameSystem ? myGameSystem.Get() : GameSystem::Find(GetEngine());
}

SettingsStore& Content_Script::Store() const { return *GetEngine().services.store; }

std::string Content_Script::Slot() const {
    const GameSystem* gs = GS();
    return gs ? gs->Slot() : "1";
}

Text* Content_Script::TitleLabel() const { return KapitelTitel ? FirstText(*KapitelTitel) : nullptr; }

void Content_Script::LeaveScreen(const std::string& sceneName) {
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
    Object* copy = GetEngine().Instantiate(*templ, &GetObject());
    copy->localEulerAngles = {0, 0, 0};
    copy->SetWorldPosition(GetObject().WorldPosition());
    return copy;
}

void Content_Script::ReportScriptError(int line, const std::string& what) const {
    LogError("script error: " + meinCSV + " line " + std::to_string(line) + ": " + what);
}

// ---------------------------------------------------------------------------------------------
// Cells

const StoryRow& Content_Script::Row(int line) const {
    const int count = static_cast<int>(meineCSVDaten.size());
    if (line < 1 || line >= count)
        throw ScriptError{"no such line (the script has " + std::to_string(std::max(0, count - 1)) + " lines)"};
    return meineCSVDaten[static_cast<std::size_t>(line)];
}

std::string Content_Script::Cell(int line, const std::string& column) const {
    const StoryValue* value = Row(line).Get(column);
    if (!value)
        throw ScriptError{"missing column \"" + column + "\""};
    return CSVReader::ToText(*value);
}

std::string Content_Script::CellL(int line, const std::string& column) const {
    return Cell(line, column + myTextField);
}

// The cell as the author wrote it, for error messages: a long number was read as a float and
// would show as "1e+11".
std::string Content_Script::AuthoredCell(int line, const std::string& column, const std::string& typed) const {
    if (std::optional<std::string> text = GetEngine().resources.LoadText("CSV/" + meinCSV))
        if (std::optional<std::string> cell = ScriptCellText(*text, line, column))
            return *cell;
    return typed;
}

int Content_Script::IntCell(int line, const std::string& column) const {
    std::string text = Cell(line, column);
    if (text.empty())
        return 0;
    if (auto v = CSVReader::ParseInt32(text))
        return *v;
    throw ScriptError{"\"" + AuthoredCell(line, column, text) + "\" in column \"" + column + "\" is not an integer"};
}

int Content_Script::StrictIntCell(int line, const std::string& column) const {
    std::string text = Cell(line, column);
    if (auto v = CSVReader::ParseInt32(text))
        return *v;
    throw ScriptError{"\"" + AuthoredCell(line, column, text) + "\" in column \"" + column + "\" is not an integer"};
}

float Content_Script::FloatCell(int line, const std::string& column) const {
    std::string text = Cell(line, column);
    if (text.empty())
        return 0;
    if (auto v = CSVReader::ParseFloat(text))
        return *v;
    throw ScriptError{"\"" + text + "\" in column \"" + column + "\" is not a number"};
}

// ---------------------------------------------------------------------------------------------
// Creation and restart

void Content_Script::Start() {
    Engine& engine = GetEngine();
    // 1.
    if (GameSystem* gs = GameSystem::Find(engine))
        myGameSystem = gs;
    if (Object* o = engine.Find("Spielfeld"))
        mySpielFeld = o;
    if (Object* o = engine.Find("Kapitel-Titel"))
        KapitelTitel = o;
    if (Object* knoepfe = engine.Find("Knoepfe"))
        if (Object* zufall = knoepfe->FindPath("Zufall"))
            ZufallsGenerator = zufall;
    GameSystem* gs = myGameSystem.Get();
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
    if (!gs->myNextCSV.empty())
        meinCSV = gs->myNextCSV;
    // The command line's choice wins, for this first story screen only.
    if (!engine.services.startScript.empty()) {
        meinCSV = engine.services.startScript;
        engine.services.startScript.clear();
    }
    myTextField = gs->MyLanguage == "EN" ? "_EN" : "";
    invertiert = false;
    // 6.
    AchteAufBaumoderSpace();
    // 7.
    int startLine = 1;
    const std::string prototypeKey = "prototype-" + Slot();
    if (Store().GetInt(prototypeKey, 0) == 1) {
        startLine = kPrototypeReturnLine;
        Store().DeleteKey(prototypeKey);
        Store().Save();
        gs->AktuelleZeileSpeichern(kPrototypeReturnLine);
    } else if (Contains(meinCSV, "Ergebnis")) {
        startLine = 1;
    } else {
        startLine = Store().GetInt("myZeile" + Slot(), 1);
    }
    if (engine.services.startLine > 0) {
        startLine = engine.services.startLine;
        engine.services.startLine = 0;
    }
    // 8. The first line is placed with the fade-in time of construction; the stored text speed
    // applies from the next line on.
    ResetCSV(startLine);
    // 9.
    const float speed = Store().GetFloat("TextSpeed" + Slot(), 0.25f);
    if (Slider* slider = meinSpeed.Get())
        slider->SetValue(speed);
    StandardEinblendZeit = 1 - speed;
}

void Content_Script::ResetCSV(int line) {
    meineCSVDaten.clear();
    if (meinCSV.empty())
        return;
    if (!GS() || !GetEngine().services.store) {
        ReportScriptError(line, "no \"GameSystem\" or settings store on this screen");
        return;
    }
    // 2. Resume points of the story's design.
    if (meinCSV == "Kapitel01" && line == 195)
        line = 1;
    if (meinCSV == "Kapitel05" && (line <= 124 || (line >= 300 && line <= 416)))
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
    KapitelPfeilSichtbar = false;
    LevelVerlassen = false;
    AchteAufBaumoderSpace();
    AktuelleZeile = line;
    // 7.
    Text* title = TitleLabel();
    if (line > 1 && title) {
        if (meinCSV == "Kapitel00") {
            title->SetText(English() ? "Intro" : "Prolog");
        } else {
            std::string shown = ReplaceAll(meinCSV, "0", " ");
            title->SetText(English() ? ReplaceAll(shown, "Kapitel", "Chapter") : shown);
        }
    }
    // 8. to 10.
    try {
        AktuellesKapitel = Contains(meinCSV, "Ergebnis") ? 7
                           : Contains(meinCSV, "Kapitel") ? ChapterNumberOfScript()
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
    if (meinCSV != "Kapitel03")
        return;
    GameSystem* gs = GS();
    if (!gs)
        return;
    if (AktuelleZeile == 1) {
        gs->RemoveItem("ananas");
        gs->RemoveItem("pizza");
    }
    gs->checkBefehle();
}

void Content_Script::VariableSpeichern(std::string keyword) {
    if (GameSystem* gs = GS())
        gs->SaveItem(std::move(keyword));
}

// ---------------------------------------------------------------------------------------------
// Continuation

void Content_Script::NaechsteZeile(float delay) { StartSequence(ZeigeNaechsteZeile(delay)); }

Sequence Content_Script::ZeigeNaechsteZeile(float Verzoegerung) {
    co_await Wait(Verzoegerung);
    if (!WartePfeilSichtbar && !KapitelPfeilSichtbar)
        InterpretiereCSV();
}

void Content_Script::ZeigeNaechsteZeile(int line) {
    AktuelleZeile = line;
    StartSequence(ZeigeNaechsteZeile(StandardVerzoegerungVorWeiter));
}

void Content_Script::ZeigeWartePfeilGo(float delay) { StartSequence(ZeigeWartePfeil(delay)); }

Sequence Content_Script::ZeigeWartePfeil(float delay) {
    co_await Wait(delay);
    if (Object* arrow = WartePfeil.Get()) {
        arrow->SetActive(true);
        if (auto* kind = ElementOf<WaitArrowElement>(*arrow))
            kind->SetTyp(1);
    }
}

void Content_Script::ZeigeSlider() {
    if (HauptKameraAspect && WeisseLinie)
        WeisseLinie->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Dispatch and control lines

void Content_Script::InterpretiereCSV() {
    if (!GS() || !GetEngine().services.store) {
        ReportScriptError(AktuelleZeile, "no \"GameSystem\" or settings store on this screen");
        return;
    }
    int chain = 0;
    for (;;) {
        const int line = AktuelleZeile;
        Flow flow = Flow::Stop;
        try {
            flow = InterpretLine(line);
        } catch (const ScriptError& e) {
            ReportScriptError(line, e.what);
            return;
        } catch (const std::exception& e) {
            ReportScriptError(line, std::string("failed: ") + e.what());
            return;
        }
        if (flow == Flow::Stop)
            return;
        if (++chain > kMaxControlChain) {
            ReportScriptError(AktuelleZeile, "more than " + std::to_string(kMaxControlChain) +
                                                 " control lines in one step (a cycle?); the story stops here");
            return;
        }
    }
}

Content_Script::Flow Content_Script::InterpretLine(int line) {
    const std::string typ = Cell(line, "Typ");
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
    auto requirePanel = [](const Ref<Object>& panel, const char* what) -> Object& {
        if (!panel)
            throw ScriptError{std::string("the story screen has no ") + what};
        return *panel;
    };

    switch (*control) {
    case Control::Verzweigung:
        return goOnAt(BranchByKeywords(line));
    case Control::Timing:
        return goOnAt(gs.MeineZeit <= kStoryTimeLimit ? StrictIntCell(line, "Folgetext1")
                                                      : StrictIntCell(line, "Folgetext2"));
    case Control::ZeigeDieStory:
        return goOnAt(StoryVariant());
    case Control::BeendeDasSpiel:
        return goOnAt(EndingLine());
    case Control::Kapitel:
    case Control::KapitelOhnePling:
        return ChapterTitle(line, typ);
    case Control::KapitelErgebnis:
        return ResultTitle(line);
    case Control::KapitelEnde:
        return ChapterEnd(line);
    case Control::Zukunft: {
        const std::string next = CellL(line, "Text");
        FolgeKapitel = next;
        Store().SetString("spielstand" + Slot() + "fertig", next);
        Store().Save();
        if (ZukunftTitel)
            ZukunftTitel->SetActive(true);
        return Flow::Stop;
    }
    case Control::Ende: {
        const int ending = IntCell(line, "Text");
        const int next = IntCell(line, "Folgetext");
        Store().SetInt("spielstand" + Slot() + "ende", ending);
        Store().Save();
        return goOnAt(next);
    }
    case Control::AtmoStart:
    case Control::AtmoEnde: {
        const int next = IntCell(line, "Folgetext");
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
        invertiert = CellL(line, "Text") == "invertiert";
        return goOnAt(next);
    }
    case Control::Zeichenbrett: {
        Object& panel = requirePanel(meinZeichenBrett, "drawing panel (meinZeichenBrett)");
        const int resume = IntCell(line, "Einschub");
        const std::string heading = English() ? Cell(line, "Ton") : Cell(line, "Weiter");
        const std::string picture = CellL(line, "Text");
        const int next = IntCell(line, "Folgetext");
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
        panel.SetActive(true);
        if (auto* recorder = ElementOf<RecorderElement>(panel))
            recorder->SetTargetFilename(file);
        AktuelleZeile = next;
        return Flow::Stop;
    }
    case Control::Zufall: {
        Object& panel = requirePanel(ZufallsGenerator, "random word generator (Knoepfe/Zufall)");
        const int next = IntCell(line, "Folgetext");
        panel.SetActive(true);
        if (auto* generator = ElementOf<RandomWordElement>(panel))
            generator->SetNaechsteZeile(next);
        return Flow::Stop;
    }
    case Control::Prototype:
    case Control::Level: {
        const std::string screen = CellL(line, "Text");
        if (!GetEngine().CanLoadScene(screen))
            throw ScriptError{"the screen \"" + screen + "\" cannot be loaded; the story stays here"};
        if (*control == Control::Prototype) {
            Store().SetInt("prototype-" + Slot(), 1);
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
    if (variables[1] == "beenden" || gs.HasItem("beenden"))
        result = 651;
    else if (variables[2] == "einreichen" || gs.HasItem("einreichen"))
        result = 642;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Placement and builders

Content_Script::Flow Content_Script::PlaceElement(int line, const std::string& typ) {
    // Everything the placement itself reads is read first, so that a bad cell stops the line
    // before anything is placed or a continuation is started.
    const std::string name = CellL(line, "Text");
    const float extraDelay = FloatCell(line, "Verzoegerung");
    const std::string weiter = ToLowerAscii(Cell(line, "Weiter"));
    const std::string ton = Cell(line, "Ton");
    const int next = IntCell(line, "Folgetext");

    std::string templateName;
    if (typ == "weiter" || typ == "einschub")
        templateName = "UI/" + typ + "/" + Cell(line, "Prefabname") + (English() ? "EN" : "");
    else if (typ == "artikel")
        templateName = "UI/artikel/" + Cell(line, "Prefabname");
    else
        templateName = "UI/" + typ;
    std::shared_ptr<Object> templ = GetEngine().resources.LoadTemplate(templateName);
    if (!templ)
        throw ScriptError{"no template \"" + templateName + "\" for Typ \"" + typ + "\""};
    if (typ == "beenden")
        templ->SetActive(true);

    // 1. The copy is made inactive and wakes when step 7 activates it, so that its creation steps
    // see what the builder set (a typing field offers the word stored under its TargetWort), even
    // when its template is active.
    const bool templateActive = templ->ActiveSelf();
    templ->SetActive(false);
    Object* element = GetEngine().Instantiate(*templ, &GetObject());
    templ->SetActive(templateActive);
    element->localEulerAngles = {0, 0, 0};
    element->SetWorldPosition(GetObject().WorldPosition());
    AddToMe(*element, name);
    // 2. An empty "Verzoegerung" reads as 0.
    const float delay = StandardVerzoegerungVorWeiter + StandardEinblendZeit + extraDelay;
    // 4. A builder that fails takes its half-built element with it.
    try {
        RunBuilder(*element, line, typ, delay);
    } catch (...) {
        GetEngine().Destroy(element);
        throw;
    }
    // 3. Done after the builder so that a failing line shows no arrow; the arrow sequence and a
    // builder's continuation both only wait at first, so their order makes no difference.
    if (weiter == "pause" || weiter == "ohnepause") {
        if (weiter == "pause")
            StartSequence(ZeigeWartePfeil(delay));
        WartePfeilSichtbar = true;
        KapitelPfeilSichtbar = false;
        FolgeKapitel.clear();
    }
    // 5.
    if (!ton.empty() && GS()->SoundAbspielen == 1)
        if (AudioSource* source = SoundSourceOf(*element))
            source->SetClip("fx/" + ton);
    // 6.
    Passe_Font_An(*element, typ);
    if (typ == "lueckentext") {
        // The style gives the gap text's own label an opaque colour again; the reader is meant to
        // see only the label of its child "Text", so the own label stays transparent.
        Object* child = element->FindPath("Text");
        Text* own = FirstText(*element);
        if (own && child && FirstText(*child) != own)
            own->color.a = 0;
    }
    // The transcript gets what the element shows; an element without text of its own (an
    // article, a messenger entry) is named after its line. A typing field shows nothing yet: its
    // word is transcribed when it is echoed.
    if (typ == "einschub") {
        Transcribe(GetEngine(), ReplaceAll(InsertText(CellL(line, "Text"), CellL(line, "Einschub")), "alphazz", "ff"));
    } else if (typ != "tippfeld") {
        Text* label = FirstText(*element);
        std::string shown = label ? RichText::StripTags(label->GetText()) : std::string();
        if (typ == "standardtimed" || typ == "standardtimedrechts")
            shown = ReplaceAll(shown, "|", " ");
        Transcribe(GetEngine(), shown.find_first_not_of(" \n") == std::string::npos ? name : shown);
    }
    // 7. A messenger stays as its template made it.
    if (typ != "messenger" || templateActive)
        element->SetActive(true);
    // 8.
    AktuelleZeile = next;
    return Flow::Stop;
}

void Content_Script::RunBuilder(Object& element, int line, const std::string& typ, float delay) {
    Text* label = FirstText(element);
    auto show = [label](const std::string& text) {
        if (label)
            label->SetText(text);
    };
    GameSystem& gs = *GS();

    if (IsOneOf(typ, {"standard", "ueberschrift", "zitat", "antwort", "standardtimed", "standardtimedrechts"})) {
        std::string text = CellL(line, "Text");
        if (typ == "ueberschrift")
            text += "\n";
        show(text);
        if (typ != "standardtimed" && typ != "standardtimedrechts")
            StartSequence(ZeigeNaechsteZeile(delay));
        if (meinCSV == "Kapitel03" && line == 56) {
            gs.RemoveItem("ananas");
            gs.RemoveItem("pizza");
        }
        return;
    }
    if (typ == "zeit" || typ == "zeit_dusche") {
        show(CellL(line, "Text"));
        AddStoryTime(line);
        return;
    }
    if (typ == "tippfeld") {
        auto* field = ElementOf<TypingFieldElement>(element);
        if (!field)
            throw ScriptError{"the template of Typ \"tippfeld\" has no typing field (Tippfeld)"};
        const std::string word = CellL(line, "Text");
        const int next = IntCell(line, "Folgetext");
        field->SetTargetWort(word);
        field->SetNaechsteZeile(next);
        return;
    }
    if (typ == "lueckentext") {
        std::string text = CellL(line, "Text");
        for (const char* marker : {"NAME", "ADJEKTIV", "AUSRUF", "LIEBLINGSHELD", "SAMMLERSTUECK"}) {
            const std::string word = ToUpperText(Store().GetString(marker + Slot(), ""));
            text = ReplaceAll(text, marker, "<i>" + word + "</i>");
            text = ReplaceAll(text, "  ", " ");
        }
        if (label) {
            label->SetText(text);
            label->color.a = 0;
        }
        if (Object* child = element.FindPath("Text"))
            if (Text* shown = FirstText(*child))
                shown->SetText(text);
        Store().SetString("story" + Slot(), text);
        Store().Save();
        StartSequence(ZeigeNaechsteZeile(delay + 2));
        return;
    }
    if (typ == "gamespeichern") {
        auto* saver = ElementOf<GameSavingElement>(element);
        if (!saver)
            throw ScriptError{"the template of Typ \"gamespeichern\" has no game-saving element (GameSpeichern)"};
        saver->SetNaechsteZeile(BranchByKeywords(line));
        return;
    }
    if (typ == "einschub") {
        auto* insert = ElementOf<InsertTextElement>(element);
        if (!insert)
            throw ScriptError{"the template of Typ \"einschub\" has no insert text (einschubtext)"};
        insert->SetEinschubTexte({InsertText(CellL(line, "Text"), CellL(line, "Einschub"))});
        StartSequence(ZeigeNaechsteZeile(delay));
        return;
    }
    if (typ == "weiter") {
        const std::string text = CellL(line, "Text");
        if (IsOneOf(text, {"Game Over", "Game over", "Das Ende?", "The End?"})) {
            std::string breaks(7, '\n');
            if (text == "Das Ende?" || text == "The End?") {
                breaks += "\n\n";
                if (Feuerwerk)
                    Feuerwerk->SetActive(true);
            }
            show(breaks);
        } else {
            show(text);
        }
        if (auto* continueText = ElementOf<ContinueTextElement>(element))
            continueText->SetParameters(CellL(line, "Einschub"));
        return;
    }
    if (typ == "entscheidung" || typ == "entscheidunginvertiert") {
        auto* decision = ElementOf<DecisionElement>(element);
        if (!decision)
            throw ScriptError{"the template of Typ \"" + typ + "\" has no decision (entscheidung)"};
        const bool inverted = typ == "entscheidunginvertiert";
        // All cells first: the answers remove keywords from the saved choices, which must not
        // happen for a line that then fails.
        struct Answer {
            std::string label, keyword, sound, echo;
            int target = 0;
        };
        std::array<Answer, 2> answers;
        for (int n = 1; n <= 2; ++n) {
            const std::string k = std::to_string(n);
            Answer& a = answers[static_cast<std::size_t>(n - 1)];
            a.label = ReplaceAll(CellL(line, "Entscheidung" + k), "<br>", "\n");
            a.keyword = Cell(line, "Variable" + k);
            a.target = IntCell(line, "Folgetext" + k);
            a.sound = Cell(line, "Sound" + k);
            a.echo = CellL(line, "Antwort" + k);
        }
        const std::string question = CellL(line, "Text");
        const bool leeren = Cell(line, "Weiter") == "loeschen";
        const bool echo = Cell(line, "Einschub") != "keineantwort";

        show(question);
        decision->RichteMichEin();
        if (inverted)
            decision->SetInvertiert(true);
        for (int n = 0; n < 2; ++n) {
            const Answer& a = answers[static_cast<std::size_t>(n)];
            decision->SetButtonText(n, a.label);
            // A decision met again replaces its earlier choice.
            gs.RemoveItem(a.keyword);
            decision->SetParameter(n, a.keyword);
            decision->SetTargetID(n, a.target);
            decision->SetLeeren(leeren);
            if (!a.sound.empty()) {
                const std::string clipName = "fx/" + a.sound;
                decision->SetAudio(n, ClipRef{clipName, GetEngine().resources.LoadClip(clipName)});
            }
            decision->SetAntwort(n, a.echo.empty() ? a.label : a.echo);
            if (inverted && myCurrentConfig)
                decision->SetFont(n, myCurrentConfig->StandardTextFont);
        }
        ZeigeDieAntwort = echo;
        return;
    }
    if (typ == "auswahl" || typ == "auswahlinvertiert") {
        std::string taken;
        bool found = false;
        for (int k = 1; k <= 4 && !found; ++k) {
            const std::string variable = Cell(line, "Variable" + std::to_string(k));
            LogDebug(variable);
            if (gs.HasItem(variable)) {
                taken = CellL(line, "Antwort" + std::to_string(k));
                found = true;
            }
        }
        if (!found || taken.empty())
            taken = CellL(line, "Antwort1");
        show(ReplaceAll(ReplaceAll(CellL(line, "Text"), "<wert>", taken), "  ", " "));
        StartSequence(ZeigeNaechsteZeile(delay));
        return;
    }
    if (typ == "einfuege") {
        const std::string first = Store().GetString(Cell(line, "Variable1") + Slot(), "");
        const std::string second = Store().GetString(Cell(line, "Variable2") + Slot(), "");
        std::string text = ReplaceAll(CellL(line, "Text"), "<wert>", first);
        text = ReplaceAll(text, "  ", " ");
        text = ReplaceAll(text, "<wert2>", second);
        text = ReplaceAll(text, "  ", " ");
        show(text);
        StartSequence(ZeigeNaechsteZeile(delay));
        return;
    }
    if (IsOneOf(typ, {"grafik_space_a", "grafik_space_b", "grafik_space_c", "grafik_baum_a", "grafik_baum_b",
                      "grafik_baum_c"})) {
        StartSequence(ZeigeNaechsteZeile(0.0f));
        return;
    }
    // Every other Typ shows what its template holds; its element continues the story.
}

void Content_Script::AddToMe(Object& element, const std::string& name) {
    if (element.Parent() != &GetObject())
        element.SetParent(&GetObject(), true);
    element.localScale = {1, 1, 1};
    element.name = name;
}

void Content_Script::Passe_Font_An(Object& element, const std::string& typ) {
    Text* label = FirstText(element);
    const Content_Config* config = myCurrentConfig.Get();
    if (!label || !config)
        return;
    const bool readersSide =
        IsOneOf(typ, {"ueberschrift", "antwort", "entscheidunginvertiert", "auswahlinvertiert", "standardtimedrechts"});
    if (readersSide) {
        label->color = config->AuswahlTextFarbe;
        label->font = config->StandardAuswahlFont;
        label->fontSize = typ == "ueberschrift" ? 50 : config->StandardAuswahlFontSize;
        label->lineSpacing = config->StandardAuswahlFontLineSpacing;
    } else {
        label->color = config->StandardTextFarbe;
        label->font = config->StandardTextFont;
        label->fontSize = config->StandardTextFontSize;
        label->lineSpacing = config->StandardTextFontLineSpacing;
    }
}

// ---------------------------------------------------------------------------------------------
// Answers, emptying the column, text speed

void Content_Script::ZeigeAntwort(const std::string& AusgabeText, int NeueZeile, bool invertiertAnzeigen) {
    if (LevelVerlassen)
        return;
    AktuelleZeile = NeueZeile;
    if (ZeigeDieAntwort) {
        const std::string templateName = invertiertAnzeigen ? "UI/standard" : "UI/antwort";
        if (Object* echo = CopyTemplate(templateName)) {
            AddToMe(*echo, AusgabeText);
            if (Text* label = FirstText(*echo))
                label->SetText(AusgabeText);
            Passe_Font_An(*echo, "antwort");
            if (invertiertAnzeigen && myCurrentConfig)
                if (Text* label = FirstText(*echo))
                    label->font = myCurrentConfig->StandardTextFont;
            StartSequence(ActivateAfter(Ref<Object>(echo), 0.15f));
            Transcribe(GetEngine(), AusgabeText);
        } else {
            LogError("no template \"" + templateName + "\" for the echoed answer");
        }
    }
    WartePfeilSichtbar = false;
    KapitelPfeilSichtbar = false;
    StartSequence(ZeigeNaechsteZeile(1.0f));
}

Sequence Content_Script::ActivateAfter(Ref<Object> element, float delay) {
    co_await Wait(delay);
    if (Object* o = element.Get())
        o->SetActive(true);
}

void Content_Script::CreateAntwort(const std::string& WelcheVariable, int naechsteZeile) {
    if (Object* echo = CopyTemplate("UI/antwort")) {
        AddToMe(*echo, WelcheVariable);
        Passe_Font_An(*echo, "antwort");
        if (Text* label = FirstText(*echo))
            label->SetText(WelcheVariable);
        echo->SetActive(true);
        Transcribe(GetEngine(), WelcheVariable);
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
    auto collect = [&](auto& self, Object& o) -> void {
        for (auto& child : o.Children())
            if (child->ActiveInHierarchy()) {
                descendants.push_back(child.get());
                self(self, *child);
            }
    };
    collect(collect, column);
    float delay = 0.075f;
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
    if (!GetEngine().services.store)
        return;
    Store().SetFloat("TextSpeed" + Slot(), value);
    Store().Save();
}

// ---------------------------------------------------------------------------------------------
// Chapters, story time and endings

int Content_Script::ChapterNumberOfScript() const {
    const std::string digits = meinCSV.size() >= 2 ? meinCSV.substr(meinCSV.size() - 2) : meinCSV;
    if (auto v = CSVReader::ParseInt32(digits))
        return *v;
    throw ScriptError{"the script name \"" + meinCSV + "\" does not end in a two-digit chapter number"};
}

Content_Script::Flow Content_Script::ChapterTitle(int line, const std::string& typ) {
    const std::string text = CellL(line, "Text");
    const int next = IntCell(line, "Folgetext");
    const int chapter = ChapterNumberOfScript();
    GameSystem& gs = *GS();
    // 1. to 3.
    Text* title = TitleLabel();
    if (title)
        title->SetText(text);
    PlayState(KapitelTitel.Get(), "kapitel_einblenden_neu");
    AktuelleZeile = next;
    if (English() && title)
        title->SetText(ReplaceAll(ReplaceAll(title->GetText(), "Kapitel", "Chapter"), "Ergebnis", "Result"));
    // 4. to 6.
    AktuellesKapitel = chapter == 5 && AktuelleZeile > 616 ? 6 : chapter;
    StartSequence(AnimateProgress(1.0f));
    if (typ == "kapitel" && KapitelTitel)
        if (AudioSource* source = SoundSourceOf(*KapitelTitel))
            source->Play();
    // 7. to 9. The chapters reached, which the menu's chapter list reads.
    for (int c = 0; c <= 5; ++c)
        Store().SetInt("bereitsgespielt-" + Slot() + "-" + std::to_string(c), c <= AktuellesKapitel ? 1 : 0);
    if (AktuelleZeile <= 9)
        gs.AktuelleZeileSpeichern(1);
    Store().Save();
    // 10. and 11.
    RemoveChapterTime();
    StartSequence(InterpretAfter(1.5f));
    return Flow::Stop;
}

Sequence Content_Script::InterpretAfter(float delay) {
    co_await Wait(delay);
    // The title's own pause: the arrows do not hold it.
    InterpretiereCSV();
}

Content_Script::Flow Content_Script::ResultTitle(int line) {
    const std::string text = CellL(line, "Text");
    const int next = IntCell(line, "Folgetext");
    Text* title = TitleLabel();
    if (title)
        title->SetText(text);
    PlayState(KapitelTitel.Get(), "kapitel_einblenden_neu");
    AktuelleZeile = next;
    const std::string shown = title ? title->GetText() : text;
    Store().SetInt("mentorklaut-" + Slot(), shown == "Der Dieb" || shown == "The Thief" ? 1 : 0);
    Store().Save();
    return Flow::GoOn;
}

Content_Script::Flow Content_Script::ChapterEnd(int line) {
    if (!KapitelEnde)
        throw ScriptError{"the story screen has no chapter end panel (KapitelEnde)"};
    const std::string next = CellL(line, "Text");
    std::string heading = Cell(line, "Weiter");
    const std::string subtitle = CellL(line, "Einschub");
    if (English())
        heading = ReplaceAll(ReplaceAll(heading, "Kapitel", "Chapter"), "Ergebnis", "Result");

    PlayState(KapitelTitel.Get(), "kapitel_ausblenden_neu");
    FolgeKapitel = next;
    if (auto* panel = ElementOf<ChapterEndElement>(*KapitelEnde)) {
        panel->SetTitel(heading);
        panel->SetUntertitel(subtitle);
    }
    KapitelEnde->SetActive(true);
    return Flow::Stop;
}

Sequence Content_Script::AnimateProgress(float seconds) {
    float elapsed = 0;
    while (elapsed < seconds) {
        elapsed += DeltaTime();
        const float chapter = static_cast<float>(AktuellesKapitel);
        if (Slider* slider = meinFortschritt.Get())
            slider->SetValue(std::min(chapter - 1 + elapsed / seconds, chapter));
        co_await NextFrame();
    }
}

void Content_Script::AddStoryTime(int line) {
    const int value = IntCell(line, "Einschub");
    GameSystem& gs = *GS();
    gs.myTimes += std::to_string(AktuellesKapitel) + ":" + std::to_string(value) + "|";
    gs.AddStoryTime(value);
    gs.SavePrefs();
}

void Content_Script::RemoveChapterTime() {
    GameSystem& gs = *GS();
    const std::string einschub = "Einschub" + myTextField;
    const std::string prefix = std::to_string(AktuellesKapitel) + ":";
    // The last row of the script is not looked at, and the suffixed column is read: both as the
    // stored saves were made.
    for (std::size_t r = 1; r + 1 < meineCSVDaten.size(); ++r) {
        const StoryRow& row = meineCSVDaten[r];
        const StoryValue* typ = row.Get("Typ");
        const StoryValue* cell = row.Get(einschub);
        if (!typ || !cell || CSVReader::ToText(*typ) != "zeit")
            continue;
        std::optional<std::int32_t> value = CSVReader::ParseInt32(CSVReader::ToText(*cell));
        if (!value || *value <= 0)
            continue;
        const std::string entry = prefix + std::to_string(*value) + "|";
        if (gs.myTimes.find(entry) != std::string::npos) {
            gs.myTimes = ReplaceAll(gs.myTimes, entry, "");
            gs.AddStoryTime(-*value);
        }
    }
}

int Content_Script::StoryVariant() const {
    const std::string& choices = GS()->myChoices;
    const bool angriff = Contains(choices, "angriff");
    const bool ananas = Contains(choices, "ananas");
    const bool pizza = Contains(choices, "pizza");
    if (angriff)
        return ananas ? 257 : pizza ? 258 : 256;
    return ananas ? 272 : pizza ? 273 : 271;
}

int Content_Script::EndingLine() const {
    const GameSystem& gs = *GS();
    const std::string& c = gs.myChoices;
    auto has = [&c](const char* keyword) { return Contains(c, keyword); };
    if (gs.MeineZeit > kStoryTimeLimit) {
        LogDebug("drüber");
        if (has("beenden") || !has("einreichen"))
            return 651;
        if (has("space") && has("geld"))
            return 639;
        if (has("space") && has("story"))
            return 642;
        if (has("baum") && has("geld"))
            return 645;
        if (has("baum") && has("story"))
            return 648;
        return 651;
    }
    LogDebug("drunter");
    if (has("cooleidee")) {
        if (!has("ignorieren"))
            return 677;
        if (has("vorahnung") && has("endezeichnen"))
            return 680;
        if (has("okay") && has("wiebitte"))
            return 680;
        return 677;
    }
    if (!has("prototyp"))
        return 651;
    if (has("space") && has("geld"))
        return 662;
    if (has("space") && has("story"))
        return 665;
    if (has("baum") && has("geld"))
        return 668;
    if (has("baum") && has("story"))
        return 671;
    return 651;
}

void Content_Script::NaechstesKapitel() {
    meinCSV = FolgeKapitel;
    AktuelleZeile = 1;
    ResetCSV(1);
}

void Content_Script::LadeNeuesKapitel(std::string meinKapitel) {
    meinCSV = meinKapitel;
    AktuelleZeile = 1;
    if (GameSystem* gs = GS()) {
        gs->AktuelleZeileSpeichern(1);
        gs->myNextCSV = meinKapitel;
    }
    LeaveScreen("Interpreter");
}

// ---------------------------------------------------------------------------------------------

void Content_Script::Describe(ClassInfo<Content_Script>& c) {
    using C = Content_Script;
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
