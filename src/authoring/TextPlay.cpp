/*
 * Plays the story in a terminal by running the real story screen without a window and standing in
 * for the reader's finger and keyboard. Run steps the app frame by frame; callbacks on StoryLaunch
 * print new text and note progress, and on every second frame Offer looks for something the reader
 * can answer. The first Offer method that finds its case asks for input, taps or types the answer
 * and lets frames run until the screen has moved on. End stores the exit code, which makes Run
 * leave its loop. The slot must be prepared before the app starts, and the player made after.
 */
#include "authoring/TextPlay.h"

#include "app/App.h"
#include "app/HeadlessDriver.h"
#include "authoring/Taps.h"
#include "creative/DrawingController.h"
#include "elements/zufallsgenerator.h"
#include "engine/anim/Animation.h"
#include "engine/audio/Microphone.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "menu/SaveSlot.h"
#include "menu/ZurueckZumSpiel.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/StoryLaunch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace kap::authoring {

namespace {

// A reader waits until what appeared has faded in before tapping it.
constexpr double kSettle = 0.3;
// Story time without a new line and without anything to answer before the story counts as
// stuck (the longest authored waits are a few seconds).
constexpr double kPatience = 60;
constexpr float kFrame = 1.0f / 30;

const char* kReset = "\x1b[0m";
const char* kDim = "\x1b[2m";

std::string Sgr(const Color32& c, bool trueColour) {
    if (trueColour)
        return "\x1b[38;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b) + "m";
    // The 6 x 6 x 6 cube of the 256-colour palette.
    auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    // Each channel goes to the nearest of the palette's six levels, 0, 95, 135, 175, 215 and 255.
    // For 255, 135, 0 the levels are 5, 2 and 0, so the colour is 16 + 180 + 12 + 0 = 208.
    return "\x1b[38;5;" + std::to_string(16 + 36 * level(c.r) + 6 * level(c.g) + level(c.b)) + "m";
}

// Stricter than ReadyToTap, which lets an object without a Button pass: here it counts as not
// interactable.
bool Interactable(Object& o) {
    auto* b = o.GetComponent<Button>();
    return b && b->interactable && b->IsActiveAndEnabled();
}

std::string LabelOf(Object& o) {
    Text* t = o.GetComponentInChildren<Text>();
    // Tags go and line breaks become spaces, so that the label fits one numbered row and a reader
    // can type it as the answer. Without a text the label is empty.
    std::string s = t ? RichText::StripTags(t->GetText()) : std::string();
    for (char& c : s)
        if (c == '\n')
            c = ' ';
    return s;
}

std::string Trim(std::string s) {
    // The carriage return is cut as well, so input with Windows line ends still matches numbers
    // and labels.
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    std::size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

class TextPlayer {
public:
    TextPlayer(App& app, std::istream& in, std::ostream& out, const TextPlayStyle& style)
        : app_(app), driver_(app, kFrame), in_(in), out_(out), style_(style) {
        // The callbacks hold a pointer to this player, so they must not outlive it; the destructor
        // takes them off again.
        StoryLaunch& launch = Engine_().Get<StoryLaunch>();
        launch.onText = [this](const std::string& rich, const std::string& plain, bool readersSide) {
            ShowText(rich, plain, readersSide);
        };
        launch.onLine = [this](const std::string&, int, const std::string&) { sawLine_ = true; };
        launch.onScriptError = [this](const std::string& script, int line, const std::string& what) {
            // The first error is kept, as later ones may just follow from it.
            if (!error_)
                error_ = "script error: " + script + " line " + std::to_string(line) + ": " + what;
        };
    }

    ~TextPlayer() {
        // Run shuts the app down before the player goes, so the lookup has to cope with
        // StoryLaunch being gone.
        if (StoryLaunch* launch = Engine_().TryGet<StoryLaunch>()) {
            launch->onText = nullptr;
            launch->onLine = nullptr;
            launch->onScriptError = nullptr;
        }
    }

    int Run();

private:
    Engine& Engine_() { return app_.GetEngine(); }
    bool English() {
        // Without a GameSystem the notes are in German.
        GameSystem* gs = GameSystem::Find(Engine_());
        return gs && gs->MyLanguage == "EN";
    }
    const char* Say(const char* de, const char* en) { return English() ? en : de; }
    Content_Script* Script() {
        Object* column = Engine_().Find("Content");
        return column ? column->GetComponent<Content_Script>() : nullptr;
    }

    void ShowText(const std::string& rich, const std::string& plain, bool readersSide);
    void Note(const std::string& text);
    std::optional<std::string> ReadLine(const std::string& prompt);
    std::optional<int> Choose(const std::vector<std::string>& labels);
    bool Enter(const std::string& what);

    bool Ready(Object* o);
    Object* ReadyChild(Object* parent, const std::string& name);
    bool Tap(Object* o);
    void Settle() { driver_.Wait(kSettle); }
    bool StepUntil(const std::function<bool()>& ok, double seconds);

    // One thing the reader is asked for, when there is one: true when it was dealt with; sets
    // exit_ when the play ends.
    bool Offer();
    bool OfferScreenChange();
    bool OfferPanels(Content_Script& cs);
    bool OfferDecision();
    bool OfferTyping(Content_Script& cs);
    bool OfferRoulette(Content_Script& cs);
    bool OfferBoard(Content_Script& cs);
    bool OfferColumnButtons(Content_Script& cs);
    // Only records the end: the caller still has to return, and Run leaves when it next looks at
    // exit_.
    void End(int code, const std::string& note) {
        if (!note.empty())
            Note(note);
        exit_ = code;
    }

    App& app_;
    HeadlessDriver driver_;
    std::istream& in_;
    std::ostream& out_;
    TextPlayStyle style_;
    std::optional<std::string> error_;
    // Empty while the play goes on, then the exit code: 0 for a regular end or the end of input, 1
    // for an error or a story that is stuck.
    std::optional<int> exit_;
    // Set by the onLine callback and cleared by Run at the start of each turn; a new line counts
    // as progress against the patience limit.
    bool sawLine_ = false;
    bool recorderNoted_ = false;
    // Keeps the blank line that separates texts from standing before the first one; used in colour
    // mode alone.
    bool textShown_ = false;
};

void TextPlayer::ShowText(const std::string& rich, const std::string& plain, bool readersSide) {
    if (!style_.colour) {
        // Without colour there are no escape codes and no indent, so both sides of the talk look
        // alike.
        out_ << plain << '\n' << std::flush;
        return;
    }
    // The reader's side stands indented, as it stands to the right in the window.
    std::string shown = TerminalText(rich, style_.trueColour);
    // The indent is repeated after each line break, or just the first row of a longer text would
    // stand to the right.
    if (readersSide) {
        std::string indented = "        ";
        for (char c : shown) {
            indented += c;
            if (c == '\n')
                indented += "        ";
        }
        shown = "\x1b[1m" + indented + kReset;
    }
    out_ << (textShown_ ? "\n" : "") << shown << '\n' << std::flush;
    textShown_ = true;
}

void TextPlayer::Note(const std::string& text) {
    if (style_.colour)
        out_ << '\n' << kDim << "[" << text << "]" << kReset << '\n' << std::flush;
    else
        out_ << "[" << text << "]\n" << std::flush;
}

std::optional<std::string> TextPlayer::ReadLine(const std::string& prompt) {
    if (style_.colour)
        out_ << kDim << prompt << kReset << std::flush;
    else
        out_ << prompt << std::flush;
    std::string line;
    // The end of input ends the play with code 0 here, so callers that get nullopt have no more to
    // do than return.
    if (!std::getline(in_, line)) {
        if (style_.colour || !prompt.empty())
            out_ << '\n';
        End(0, Say("Ende der Eingabe. Der Spielstand ist gespeichert; kapitel --text macht hier weiter.",
                   "End of input. The game is saved; kapitel --text goes on from here."));
        return std::nullopt;
    }
    line = Trim(line);
    // A terminal shows what the reader typed; input from a pipe is written out after its prompt.
    if (style_.echoInput) {
        // The answer completes the prompt's row, so a transcript from a pipe reads "> 2" as it
        // would on a terminal.
        if (!prompt.empty())
            out_ << line << '\n';
        else if (style_.colour)
            out_ << '\n';
    } else if (!style_.colour && !prompt.empty()) {
        out_ << '\n';
    }
    out_ << std::flush;
    return line;
}

// A numbered choice; nullopt at the end of input.
std::optional<int> TextPlayer::Choose(const std::vector<std::string>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string number = "[" + std::to_string(i + 1) + "] ";
        if (style_.colour)
            out_ << (i == 0 ? "\n" : "") << kDim << number << kReset << labels[i] << '\n';
        else
            out_ << number << labels[i] << '\n';
    }
    for (;;) {
        std::optional<std::string> answer = ReadLine("> ");
        if (!answer)
            return std::nullopt;
        // Takes the number as text or the label word for word, so "01" is refused. The first of
        // two equal labels wins, and a bare Enter is refused even when a label is empty. The
        // result counts from 1.
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (*answer == std::to_string(i + 1) || (!answer->empty() && *answer == labels[i]))
                return static_cast<int>(i) + 1;
        Note(std::string(Say("Bitte eine Zahl von 1 bis ", "Please a number from 1 to ")) + std::to_string(labels.size()));
    }
}

bool TextPlayer::Enter(const std::string& what) {
    Note(what);
    // Whatever is typed before Enter is ignored; false means the input has ended.
    return ReadLine("").has_value();
}

bool TextPlayer::Ready(Object* o) { return ReadyToTap(Engine_(), o); }

Object* TextPlayer::ReadyChild(Object* parent, const std::string& name) {
    // Tests just the first active object of that name: if it is not ready, a second one of the
    // same name is not tried.
    Object* found = ActiveChildNamed(parent, name);
    return Ready(found) ? found : nullptr;
}

bool TextPlayer::Tap(Object* o) { return TapAsAReader(Engine_(), driver_, o); }

bool TextPlayer::StepUntil(const std::function<bool()>& ok, double seconds) {
    return authoring::StepUntil(driver_, kFrame, ok, seconds);
}

// The story left its screen: a mini-game is left at once by its own way back; the menu or any
// other screen ends the play.
bool TextPlayer::OfferScreenChange() {
    // The interpreter's own screen is the normal case, left to the other offers.
    const std::string screen = Engine_().ActiveSceneName();
    if (screen == "Interpreter")
        return false;
    if (auto* back = Engine_().FindObjectOfType<ZurueckZumSpiel>()) {
        Note(std::string(Say("Das Spiel „", "The game \"")) + screen +
             Say("“ wird übersprungen, als käme man gleich zurück.", "\" is skipped, as if you came back at once."));
        back->ZurueckInsMenu();
        // The new screen may take some frames to appear. If the name has not changed after 10 s,
        // true is returned all the same and the next look tries again.
        StepUntil([&] { return Engine_().ActiveSceneName() != screen; }, 10);
        return true;
    }
    if (screen == App::kStartScreen)
        End(0, Say("Die Geschichte führt ins Hauptmenü. Der Spielstand ist gespeichert.",
                   "The story leads to the main menu. The game is saved."));
    else
        End(0, std::string(Say("Die Geschichte geht weiter auf dem Bildschirm „", "The story goes on on the screen \"")) +
                   screen + Say("“, den es nur im Fenster gibt.", "\", which only the window has."));
    return true;
}

// Frames run while the reader is waited for (a settle, a tap), and any object may go with them:
// what is kept across them is held by Ref, which reads as null once its object is gone.
bool TextPlayer::OfferPanels(Content_Script& cs) {
    if (cs.ZukunftTitel && cs.ZukunftTitel->ActiveInHierarchy()) {
        Ref<Object> future = ReadyChild(cs.ZukunftTitel.Get(), "Zukunft");
        Ref<Object> menu = ReadyChild(cs.ZukunftTitel.Get(), "Menue");
        // Not ready yet, for example still covered: false lets Run step on and ask again later,
        // rather than offering a way that cannot be tapped.
        if (!future)
            return false;
        std::vector<std::string> labels = {LabelOf(*future)};
        // The menu is listed only if it can be tapped, so the answer 2 below cannot occur without
        // it.
        if (menu)
            labels.push_back(LabelOf(*menu));
        Settle();
        Note(Say("Die Geschichte ist zu Ende. Wie geht es weiter?", "The story has ended. What comes next?"));
        std::optional<int> n = Choose(labels);
        // ReadLine has already ended the play, and true sends control back to Run, which sees
        // that. The other offers do the same.
        if (!n)
            return true;
        if (*n == 2) {
            End(0, Say("Zum Hauptmenü. Der Spielstand ist gespeichert.", "To the main menu. The game is saved."));
            return true;
        }
        // Settling ran frames since the button was found; if it has gone meanwhile, the Ref gives
        // null and Tap does nothing.
        Tap(future.Get());
        return true;
    }
    for (const Ref<Object>* panel : {&cs.ZumMenu, &cs.ZumIntro, &cs.Bewertungen})
        if (*panel && (*panel)->ActiveInHierarchy()) {
            End(0, std::string(Say("Hier endet die Geschichte im Terminal; im Fenster folgt „",
                                   "The story ends here in the terminal; the window shows \"")) +
                       (*panel)->name + Say("“.", "\"."));
            return true;
        }
    if (cs.KapitelEnde && cs.KapitelEnde->ActiveInHierarchy()) {
        Ref<Object> next = ReadyChild(cs.KapitelEnde.Get(), "Weiter");
        // The chapter end waits in the same way until its button can be tapped.
        if (!next)
            return false;
        auto label = [&](const char* name) {
            Object* o = cs.KapitelEnde->FindChild(name);
            return o ? LabelOf(*o) : std::string();
        };
        const std::string heading = label("Titel") + ": " + label("Untertitel");
        Settle();
        Note(heading);
        if (!Enter(Say("Enter: das nächste Kapitel", "Enter: the next chapter")))
            return true;
        Tap(next.Get());
        return true;
    }
    return false;
}

bool TextPlayer::OfferDecision() {
    Object* bar = Engine_().Find("Knoepfe");
    Ref<Object> b1 = ReadyChild(bar, "Button1");
    Ref<Object> b2 = ReadyChild(bar, "Button2");
    // Both buttons must be ready, so a decision that is still appearing is not offered with half
    // its answers.
    if (!b1 || !b2)
        return false;
    const std::vector<std::string> labels = {LabelOf(*b1), LabelOf(*b2)};
    Settle();
    std::optional<int> n = Choose(labels);
    if (!n)
        return true;
    Tap((*n == 1 ? b1 : b2).Get());
    // Waits for both buttons to go, up to 3 s; otherwise the next look could find the same
    // decision and ask it again.
    StepUntil([&] { return !Ready(b1.Get()) && !Ready(b2.Get()); }, 3);
    return true;
}

bool TextPlayer::OfferTyping(Content_Script& cs) {
    Object* found = nullptr;
    std::function<void(Object&)> walk = [&](Object& o) {
        for (auto& child : o.Children())
            if (child->ActiveInHierarchy()) {
                // The search does not stop at a hit, so the last active field in walking order is
                // the one used.
                if (child->name == "Eingabe")
                    found = child.get();
                walk(*child);
            }
    };
    walk(cs.GetObject());
    Ref<Object> field = found;
    auto input = [&]() -> InputField* { return field ? field->GetComponent<InputField>() : nullptr; };
    // The field must still exist, be active and hold the focus. This one test tells both that a
    // word is wanted and, after sending, that it was taken.
    auto waiting = [&] { return field && field->ActiveInHierarchy() && input() && input()->IsFocused(); };
    if (!waiting())
        return false;
    for (;;) {
        Note(Say("Tippe ein Wort und drücke Enter", "Type a word and press Enter"));
        std::optional<std::string> word = ReadLine("> ");
        if (!word)
            return true;
        if (word->empty())
            continue;
        // The field may have stopped waiting since the last round; then the word is dropped and
        // Run looks afresh.
        if (!waiting())
            return true;
        // A word typed before in the slot is offered again; the reader types over it.
        driver_.Key("End");
        // Deletes by decoded characters, not bytes: "Bär" has 4 bytes in UTF-8 but needs 3
        // presses. The End key before it puts the cursor behind the old word.
        for (std::size_t n = input() ? Utf8::Decode(input()->text).size() : 0; n > 0; --n)
            driver_.Key("Backspace");
        driver_.Type(*word);
        Ref<Object> send;
        // The send button may become ready some frames after the typing. If it does not within 3
        // s, send stays null, the tap fails and the reader is asked for another word.
        StepUntil([&] { return static_cast<bool>(send = ReadyChild(field.Get(), "Senden")); }, 3);
        if (Tap(send.Get())) {
            StepUntil([&] { return !waiting(); }, 3);
            if (!waiting())
                return true;
        }
        Note(Say("Das Wort wird nicht angenommen; ein anderes?", "The word is not taken; another one?"));
    }
}

bool TextPlayer::OfferRoulette(Content_Script& cs) {
    Ref<Object> zufall = cs.ZufallsGenerator.Get();
    if (!zufall || !zufall->ActiveInHierarchy())
        return false;
    auto* generator = zufall->GetComponent<zufallsgenerator>();
    // Offers the wheel only while it stands still with Start ready and no OK showing, so a spin
    // under way or already finished is not started again.
    if (!generator || generator->randoming || !ReadyChild(zufall.Get(), "Start") || ReadyChild(zufall.Get(), "OK"))
        return false;
    Settle();
    if (!Enter(Say("Enter dreht das Rad", "Enter spins the wheel")))
        return true;
    Tap(ReadyChild(zufall.Get(), "Start"));
    // The wheel runs a word every 0.1 s; where it stops is chance, as with a finger.
    driver_.Wait(1.0 + Engine_().random.Range(0.0f, 1.5f));
    // The same Start button is tapped a second time to stop the wheel; OK is then awaited as the
    // sign that a word stands.
    Tap(ReadyChild(zufall.Get(), "Start"));
    StepUntil([&] { return ReadyChild(zufall.Get(), "OK") != nullptr; }, 3);
    Settle();
    Tap(ReadyChild(zufall.Get(), "OK"));
    return true;
}

// The drawing board goes on as its save button does, without saving a picture; the slot keeps
// the picture it had, if any.
bool TextPlayer::OfferBoard(Content_Script& cs) {
    Ref<Object> board = cs.meinZeichenBrett.Get();
    if (!board || !board->ActiveInHierarchy() || !ReadyChild(board.Get(), "Speichern"))
        return false;
    Settle();
    Ref<Content_Script> script = Script();
    // Looked up again because settling ran frames. If it is gone, nothing is done and Run looks
    // again.
    Object* save = ReadyChild(board.Get(), "Speichern");
    if (!script || !save)
        return true;
    Note(Say("Das Zeichenbrett wird übersprungen: im Terminal entsteht kein Bild.",
             "The drawing board is skipped: a terminal draws no picture."));
    // With the button disabled, ReadyChild no longer finds it ready, so a board that is still
    // fading out is not skipped a second time, which would move the story on twice.
    if (auto* button = save->GetComponent<Button>())
        button->SetInteractable(false);
    if (auto* animation = board->GetComponent<Animation>())
        animation->Play("Zeichenbrett_ausblenden");
    if (Object* holder = Engine_().Find("myDrawingController"))
        if (auto* drawing = holder->GetComponent<DrawingController>())
            drawing->ClearPanel();
    script->ZeigeSlider();
    script->NaechsteZeile(0.0f);
    driver_.Step();
    return true;
}

// What only moves the story on waits for Enter; where a card offers more than one way (the
// break card, the game shelf), they are numbered.
bool TextPlayer::OfferColumnButtons(Content_Script& cs) {
    std::vector<Ref<Object>> buttons;
    std::function<void(Object&)> walk = [&](Object& o) {
        for (auto& child : o.Children()) {
            if (!child->ActiveInHierarchy())
                continue;
            // The send button is left out because it belongs to the typing offer, which must fill
            // the field first.
            if (child->name != "Senden" && Interactable(*child) && Ready(child.get()))
                buttons.emplace_back(child.get());
            walk(*child);
        }
    };
    walk(cs.GetObject());
    // The waiting arrow counts only when the column itself offers no button.
    if (buttons.empty() && Ready(cs.WartePfeil.Get()))
        buttons.emplace_back(cs.WartePfeil.Get());
    if (buttons.empty())
        return false;
    std::vector<std::string> labels;
    for (const Ref<Object>& b : buttons) {
        // A button without text is listed under its object name, so that its row is not blank.
        std::string label = LabelOf(*b);
        labels.push_back(label.empty() ? b->name : label);
    }
    Settle();
    Ref<Object> chosen = buttons.front();
    if (buttons.size() == 1) {
        if (!Enter(Say("weiter mit Enter", "Enter to go on")))
            return true;
    } else {
        std::optional<int> n = Choose(labels);
        if (!n)
            return true;
        chosen = buttons[static_cast<std::size_t>(*n - 1)];
        // This tap leaves the story for good, so the play ends here instead of waiting for the
        // other screen.
        if (chosen && chosen->name == "ZumMenue") {
            Tap(chosen.Get());
            End(0, Say("Die Geschichte führt ins Hauptmenü. Der Spielstand ist gespeichert.",
                       "The story leads to the main menu. The game is saved."));
            return true;
        }
    }
    // The button may have vanished while the reader was waited for; Ready is false for null, and
    // Run looks again.
    if (!Ready(chosen.Get()))
        return true;
    Tap(chosen.Get());
    // The tap's fade takes the button away; a reader does not tap twice.
    StepUntil([&] { return !Ready(chosen.Get()); }, 1);
    return true;
}

bool TextPlayer::Offer() {
    // An error comes first, since nothing on the screen can be relied on to go on after it. It
    // goes to the error stream as well as into the play's own text.
    if (error_) {
        std::cerr << "kapitel: " << *error_ << "\n";
        End(1, std::string(Say("Die Geschichte hält hier an: ", "The story stops here: ")) + *error_);
        return true;
    }
    if (OfferScreenChange())
        return true;
    Content_Script* cs = Script();
    if (!cs)
        return false;
    // The order matters: the column offer comes last because it takes nearly any button it finds.
    // An offer that returns false has run no frames, so cs still holds for the next one; after a
    // true it may not, and nothing more is done with it.
    if (OfferPanels(*cs) || OfferDecision() || OfferTyping(*cs) || OfferRoulette(*cs) || OfferBoard(*cs))
        return true;
    if (cs->AufnahmeFeld && cs->AufnahmeFeld->ActiveInHierarchy()) {
        // Said once for each time the recorder appears: the flag is cleared as soon as the field
        // is gone.
        if (!recorderNoted_)
            Note(Say("Der Rekorder bekommt im Terminal kein Mikrofon; die Geschichte geht ohne Aufnahme weiter.",
                     "The recorder gets no microphone in a terminal; the story goes on without a recording."));
        recorderNoted_ = true;
    } else {
        recorderNoted_ = false;
    }
    return OfferColumnButtons(*cs);
}

int TextPlayer::Run() {
    // Gives the screen a first frame before anything is looked for.
    driver_.Step();
    double quiet = 0;
    int frame = 0;
    while (!exit_) {
        sawLine_ = false;
        // Looking over the screen costs more than a frame; every other frame is soon enough.
        const bool acted = (++frame % 2 == 0 || error_) && Offer();
        if (exit_)
            break;
        // An offer that acted runs the frames it needs itself, so a plain step is taken only when
        // nothing was offered.
        if (!acted)
            driver_.Step();
        // Counts story time, not real time, so a reader may think for as long as they like. At 30
        // frames a second the limit is reached after about 1800 frames with neither a new line nor
        // an offer.
        quiet = acted || sawLine_ ? 0 : quiet + kFrame;
        if (quiet > kPatience)
            End(1, Say("Die Geschichte wartet auf etwas, das es im Terminal nicht gibt, und hält hier an.",
                       "The story waits for something a terminal does not have, and stops here."));
    }
    app_.Shutdown();
    return *exit_;
}

// Where the slot's menu button would go on: a new slot starts with the prologue's chapter, a
// finished one with its result script, any other with the highest chapter reached at its
// resume line.
void ChooseStart(App& app) {
    Engine& engine = app.GetEngine();
    SettingsStore* store = engine.services.store;
    if (!store)
        return;
    // The terminal play uses slot 1 throughout.
    const SaveSlot slot{1};
    StoryLaunch& launch = engine.Get<StoryLaunch>();
    // A slot without a date has not been played yet, which is why the date is written below once
    // the start is chosen.
    if (!store->HasKey(slot.DateKey())) {
        launch.startScript = "Kapitel00";
        launch.startLine = 1;
    } else if (std::string finished = store->GetString(slot.FinishedKey(), "nein"); finished != "nein") {
        launch.startScript = finished;
    } else {
        // A highest chapter of 3 gives "Kapitel03". The start line is left alone here, unlike for
        // a new slot.
        launch.startScript = "Kapitel0" + std::to_string(slot.ChapterReached(*store));
    }
    store->SetString(slot.DateKey(), SlotDateStamp(engine));
    store->Save();
}

} // namespace

std::string TerminalText(const std::string& richText, bool trueColour) {
    std::string out;
    for (const TextRun& run : RichText::Parse(richText)) {
        std::string sgr;
        if (run.style.bold)
            sgr += "\x1b[1m";
        if (run.style.italic)
            sgr += "\x1b[3m";
        // A fully transparent word is one the window fades in later: the terminal shows it.
        if (run.style.color && run.style.color->a > 0)
            sgr += Sgr(*run.style.color, trueColour);
        // Each styled run ends with a reset, so its style does not leak into the next; a run
        // without a style gets no codes at all.
        out += sgr + run.text + (sgr.empty() ? "" : kReset);
    }
    return out;
}

int PlayInText(AppOptions options, std::istream& in, std::ostream& out, const TextPlayStyle& style) {
    // The options are a copy, so the caller's own stay as they were. They must be set before the
    // App is built from them.
    options.headless = true;
    options.screen = "Interpreter";
    // A terminal has no microphone and shows no advert; the log goes to log.txt only, and the
    // play reports script errors itself.
    options.noMicrophone = true;
    options.noAds = true;
    if (!options.verbose)
        options.quiet = true;
    App app(options, AppMode::Headless);
    // A script named by the caller is kept as the start. The choice has to be made before Start,
    // which opens the story screen.
    if (options.script.empty())
        ChooseStart(app);
    if (!app.Start()) {
        std::cerr << "kapitel: the story screen does not start (log.txt in " << app.DataDir().string() << " says why)\n";
        return 1;
    }
    // The slot's keywords and story time, as the menu loads them before it opens the story, so
    // that what the reader chooses now is added to them rather than replacing them.
    if (GameSystem* gs = GameSystem::Find(app.GetEngine()))
        gs->Prepare_Hashes();
    // Declared after the app and so destroyed before it, as its destructor still reaches the
    // engine through the app.
    TextPlayer player(app, in, out, style);
    return player.Run();
}

int RunTextPlay(const AppOptions& options) {
    TextPlayStyle style;
    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    // Colour needs a terminal on the output, a TERM that is set and not "dumb", and NO_COLOR unset
    // or empty. Output sent to a file therefore stays free of escape codes.
    style.colour = isatty(STDOUT_FILENO) && term && std::string(term) != "dumb" && !(noColour && *noColour);
    const char* colourTerm = std::getenv("COLORTERM");
    // Any other value, or none, falls back to the 256-colour palette.
    style.trueColour = colourTerm && (std::string(colourTerm) == "truecolor" || std::string(colourTerm) == "24bit");
    // Input and output are judged apart: answers from a pipe are echoed even when the output is a
    // terminal.
    style.echoInput = !isatty(STDIN_FILENO);
    return PlayInText(options, std::cin, std::cout, style);
}

} // namespace kap::authoring
