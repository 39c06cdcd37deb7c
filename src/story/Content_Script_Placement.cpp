#include "story/Content_Script.h"

#include "engine/content/ResourceLoader.h"
#include "engine/platform/Log.h"
#include "engine/store/SettingsStore.h"
#include "story/Content_Config.h"
#include "story/Content_ScriptParts.h"
#include "story/StoryDesign.h"
#include "story/StoryElements.h"
#include "story/SaveKeys.h"

#include <array>
#include <unordered_map>

namespace kap {

using namespace content_script;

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
        std::string shown = label ? label->GetText() : std::string();
        if (typ == "standardtimed" || typ == "standardtimedrechts")
            shown = ReplaceAll(shown, "|", " ");
        const bool blank = RichText::StripTags(shown).find_first_not_of(" \n") == std::string::npos;
        Transcribe(GetEngine(), blank ? name : shown, OnReadersSide(typ) && typ != "ueberschrift");
    }
    // 7. A messenger stays as its template made it.
    if (typ != "messenger" || templateActive)
        element->SetActive(true);
    // 8.
    AktuelleZeile = next;
    return Flow::Stop;
}

// The builders fill a placed element from its line, by Typ. A Typ without a builder shows what
// its template holds, and its element continues the story.
const std::unordered_map<std::string, Content_Script::Builder>& Content_Script::Builders() {
    using C = Content_Script;
    static const std::unordered_map<std::string, Builder> builders = {
        {"standard", &C::BuildText},
        {"ueberschrift", &C::BuildText},
        {"zitat", &C::BuildText},
        {"antwort", &C::BuildText},
        {"standardtimed", &C::BuildText},
        {"standardtimedrechts", &C::BuildText},
        {"zeit", &C::BuildClock},
        {"zeit_dusche", &C::BuildClock},
        {"tippfeld", &C::BuildTypingField},
        {"lueckentext", &C::BuildGapText},
        {"gamespeichern", &C::BuildGameSaving},
        {"einschub", &C::BuildInsert},
        {"weiter", &C::BuildContinueText},
        {"entscheidung", &C::BuildDecision},
        {"entscheidunginvertiert", &C::BuildDecision},
        {"auswahl", &C::BuildChoiceText},
        {"auswahlinvertiert", &C::BuildChoiceText},
        {"einfuege", &C::BuildFilledText},
        {"grafik_space_a", &C::BuildSketch},
        {"grafik_space_b", &C::BuildSketch},
        {"grafik_space_c", &C::BuildSketch},
        {"grafik_baum_a", &C::BuildSketch},
        {"grafik_baum_b", &C::BuildSketch},
        {"grafik_baum_c", &C::BuildSketch},
    };
    return builders;
}

void Content_Script::RunBuilder(Object& element, int line, const std::string& typ, float delay) {
    const auto& builders = Builders();
    if (auto it = builders.find(typ); it != builders.end())
        (this->*(it->second))(element, line, typ, delay);
}

namespace {

void Show(Object& element, const std::string& text) {
    if (Text* label = FirstText(element))
        label->SetText(text);
}

} // namespace

// Plain texts: the line's text; the timed ones continue the story themselves.
void Content_Script::BuildText(Object& element, int line, const std::string& typ, float delay) {
    std::string text = CellL(line, "Text");
    if (typ == "ueberschrift")
        text += "\n";
    Show(element, text);
    if (typ != "standardtimed" && typ != "standardtimedrechts")
        StartSequence(ZeigeNaechsteZeile(delay));
    if (meinCSV == StoryDesign::kThemeScript && line == StoryDesign::kThemeResetLine) {
        GS()->RemoveItem("ananas");
        GS()->RemoveItem("pizza");
    }
}

// The story clock: its text, and the line's minutes added to the story time; the clock goes on.
void Content_Script::BuildClock(Object& element, int line, const std::string&, float) {
    Show(element, CellL(line, "Text"));
    AddStoryTime(line);
}

void Content_Script::BuildTypingField(Object& element, int line, const std::string&, float) {
    auto* field = ElementOf<TypingFieldElement>(element);
    if (!field)
        throw ScriptError{"the template of Typ \"tippfeld\" has no typing field (Tippfeld)"};
    const std::string word = CellL(line, "Text");
    const int next = IntCell(line, "Folgetext");
    field->SetTargetWort(word);
    field->SetNaechsteZeile(next);
}

// The gap text: the reader's words in the line's text, shown by the child "Text" and saved as the
// story of the reader's game.
void Content_Script::BuildGapText(Object& element, int line, const std::string&, float delay) {
    std::string text = CellL(line, "Text");
    for (const char* marker : {"NAME", "ADJEKTIV", "AUSRUF", "LIEBLINGSHELD", "SAMMLERSTUECK"}) {
        const std::string word = ToUpperText(Store().GetString(SaveKeys::Word(marker, Slot()), ""));
        text = ReplaceAll(text, marker, "<i>" + word + "</i>");
        text = ReplaceAll(text, "  ", " ");
    }
    if (Text* label = FirstText(element)) {
        label->SetText(text);
        label->color.a = 0;
    }
    if (Object* child = element.FindPath("Text"))
        if (Text* shown = FirstText(*child))
            shown->SetText(text);
    Store().SetString(SaveKeys::GameStory(Slot()), text);
    Store().Save();
    StartSequence(ZeigeNaechsteZeile(delay + 2));
}

void Content_Script::BuildGameSaving(Object& element, int line, const std::string&, float) {
    auto* saver = ElementOf<GameSavingElement>(element);
    if (!saver)
        throw ScriptError{"the template of Typ \"gamespeichern\" has no game-saving element (GameSpeichern)"};
    saver->SetNaechsteZeile(BranchByKeywords(line));
}

void Content_Script::BuildInsert(Object& element, int line, const std::string&, float delay) {
    auto* insert = ElementOf<InsertTextElement>(element);
    if (!insert)
        throw ScriptError{"the template of Typ \"einschub\" has no insert text (einschubtext)"};
    insert->SetEinschubTexte({InsertText(CellL(line, "Text"), CellL(line, "Einschub"))});
    StartSequence(ZeigeNaechsteZeile(delay));
}

// A continue text; "Game Over" and "Das Ende?" show as blank space (the fireworks come with the
// latter), and the word that covers the continue button is the "Einschub" cell.
void Content_Script::BuildContinueText(Object& element, int line, const std::string&, float) {
    const std::string text = CellL(line, "Text");
    if (IsOneOf(text, {"Game Over", "Game over", "Das Ende?", "The End?"})) {
        std::string breaks(7, '\n');
        if (text == "Das Ende?" || text == "The End?") {
            breaks += "\n\n";
            if (Feuerwerk)
                Feuerwerk->SetActive(true);
        }
        Show(element, breaks);
    } else {
        Show(element, text);
    }
    if (auto* continueText = ElementOf<ContinueTextElement>(element))
        continueText->SetParameters(CellL(line, "Einschub"));
}

void Content_Script::BuildDecision(Object& element, int line, const std::string& typ, float) {
    auto* decision = ElementOf<DecisionElement>(element);
    if (!decision)
        throw ScriptError{"the template of Typ \"" + typ + "\" has no decision (entscheidung)"};
    const bool inverted = typ == "entscheidunginvertiert";
    // All cells first: the answers remove keywords from the saved choices, which must not happen
    // for a line that then fails.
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

    Show(element, question);
    decision->RichteMichEin();
    if (inverted)
        decision->SetInvertiert(true);
    for (int n = 0; n < 2; ++n) {
        const Answer& a = answers[static_cast<std::size_t>(n)];
        decision->SetButtonText(n, a.label);
        // A decision met again replaces its earlier choice.
        GS()->RemoveItem(a.keyword);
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
}

// A text with the answer of the first held keyword ("Variable1" to "Variable4") at "<wert>".
void Content_Script::BuildChoiceText(Object& element, int line, const std::string&, float delay) {
    std::string taken;
    bool found = false;
    for (int k = 1; k <= 4 && !found; ++k) {
        const std::string variable = Cell(line, "Variable" + std::to_string(k));
        LogDebug(variable);
        if (GS()->HasItem(variable)) {
            taken = CellL(line, "Antwort" + std::to_string(k));
            found = true;
        }
    }
    if (!found || taken.empty())
        taken = CellL(line, "Antwort1");
    Show(element, ReplaceAll(ReplaceAll(CellL(line, "Text"), "<wert>", taken), "  ", " "));
    StartSequence(ZeigeNaechsteZeile(delay));
}

// A text with the reader's stored words of "Variable1" and "Variable2" at "<wert>" and "<wert2>".
void Content_Script::BuildFilledText(Object& element, int line, const std::string&, float delay) {
    const std::string first = Store().GetString(SaveKeys::Word(Cell(line, "Variable1"), Slot()), "");
    const std::string second = Store().GetString(SaveKeys::Word(Cell(line, "Variable2"), Slot()), "");
    std::string text = ReplaceAll(CellL(line, "Text"), "<wert>", first);
    text = ReplaceAll(text, "  ", " ");
    text = ReplaceAll(text, "<wert2>", second);
    text = ReplaceAll(text, "  ", " ");
    Show(element, text);
    StartSequence(ZeigeNaechsteZeile(delay));
}

// The reader's sketches: the element shows them itself, and the story goes on at once.
void Content_Script::BuildSketch(Object&, int, const std::string&, float) { StartSequence(ZeigeNaechsteZeile(0.0f)); }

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
    if (OnReadersSide(typ)) {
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

} // namespace kap
