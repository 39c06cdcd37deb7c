/*
 * Plays the story screen headless the way a reader would, one stepped frame at a time, and reports
 * the next point where a choice, an ending or a standstill holds the story. ReadOn alternates
 * Look, which checks for such a point, with MoveOn, which taps, passes a board or steps a frame.
 * Listeners set on StoryLaunch feed both with the latest script line, the latest line per Typ and
 * the first script error. The caller answers a moment with the matching method, such as Answer,
 * TypeWord or Spin, and then calls ReadOn again. Screen objects are cached and looked up afresh
 * when the scene or its script component changes.
 */
#include "authoring/Reader.h"

#include "authoring/Taps.h"
#include "elements/zufallsgenerator.h"
#include "engine/anim/Animation.h"
#include "engine/audio/TestMicrophone.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "menu/ZurueckZumSpiel.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/StoryLaunch.h"

#include <cmath>
#include <set>

namespace kap::authoring {

namespace {

// Buttons in the column that are not the way on: the break card's way to the menu and the game
// library's places, which a reader may take or leave.
const std::set<std::string> kAsides = {"ZumMenue", "Platz1", "Platz2", "Platz3"};
// What only moves the story on, in the order a reader would take it.
const char* kProgress[] = {"weiterbutton", "Stift", "Weiterlesen"};

// A reader waits until what appeared has faded in.
constexpr double kSettle = 0.3;

// An object without a Button counts as not interactable; otherwise the button's own switch and the
// state of the component must both allow it.
bool Interactable(Object& o) {
    auto* b = o.GetComponent<Button>();
    return b && b->interactable && b->IsActiveAndEnabled();
}

// Markup is stripped so that a decision's options read as plain words; a null object or one
// without a Text gives an empty label.
std::string LabelText(Object* o) {
    Text* t = o ? o->GetComponentInChildren<Text>() : nullptr;
    return t ? RichText::StripTags(t->GetText()) : std::string();
}

// A child at any depth, shown or not.
Object* Descendant(Object* parent, const std::string& name) {
    if (!parent)
        return nullptr;
    // Depth first, a child before its own subtree, so among equal names the first in that order
    // wins. The parent itself is not tested.
    for (auto& child : parent->Children()) {
        if (child->name == name)
            return child.get();
        if (Object* found = Descendant(child.get(), name))
            return found;
    }
    return nullptr;
}

} // namespace

const char* KindName(Moment::Kind kind) {
    switch (kind) {
    case Moment::Kind::Decision: return "decision";
    case Moment::Kind::Typing: return "typing field";
    case Moment::Kind::Roulette: return "roulette";
    case Moment::Kind::Microphone: return "microphone";
    case Moment::Kind::ChapterEnd: return "chapter end";
    case Moment::Kind::Finished: return "finished";
    case Moment::Kind::Panel: return "panel";
    case Moment::Kind::Left: return "left the story screen";
    case Moment::Kind::Stuck: return "stuck";
    case Moment::Kind::Error: return "script error";
    }
    // Reached only by a value outside the enumeration, since each kind has its case above.
    return "?";
}

// Both listeners capture this, so the reader has to stay at its address until the destructor
// clears them. Assigning them replaces whatever listener was set before, so one reader at a time
// can follow a launch.
StoryReader::StoryReader(App& app, float frameSeconds) : app_(app), driver_(app, frameSeconds), dt_(frameSeconds) {
    StoryLaunch& launch = GetEngine().Get<StoryLaunch>();
    launch.onLine = [this](const std::string& script, int line, const std::string& typ) {
        lastScript_ = script;
        lastLine_ = line;
        // Both kinds of decision are one kind of moment, and so are both kinds of typing field.
        const std::string kind = typ == "entscheidunginvertiert" ? "entscheidung" : typ == "namensfeld" ? "tippfeld" : typ;
        // At reads this map when a moment is found, by which time further lines may have been
        // taken up. A newer line of the same kind overwrites the older one.
        lastOfTyp_[kind] = {script, line};
        // ReadOn clears this flag before each MoveOn; finding it set again counts as progress and
        // restarts its patience.
        sawLine_ = true;
        if (onLine)
            onLine(script, line, typ);
    };
    launch.onScriptError = [this](const std::string& script, int line, const std::string& what) {
        // The first error is kept until Look hands it out, and further ones reported before then
        // are dropped, so the moment names where the trouble began.
        if (!error_)
            error_ = Moment{Moment::Kind::Error, script, line, {}, what};
    };
}

StoryReader::~StoryReader() {
    // The launch may be gone from the engine before the reader is. If it is still there, listeners
    // left in place would call into a destroyed reader.
    if (StoryLaunch* launch = GetEngine().TryGet<StoryLaunch>()) {
        launch->onLine = nullptr;
        launch->onScriptError = nullptr;
    }
}

// Refreshes first, so the pointer belongs to the scene now active; null where that scene has no
// "Content" object with a Content_Script.
Content_Script* StoryReader::Script() {
    Refresh();
    return screen_.script.Get();
}

void StoryReader::Refresh() {
    Engine& engine = GetEngine();
    // The name alone would miss a scene loaded again under the same name, so the cached script
    // reference has to hold as well.
    if (screen_.name == engine.ActiveSceneName() && screen_.script)
        return;
    screen_ = Screen{};
    offers_ = Offers{};
    // Any count of 2 or more makes the next ProgressButton call scan at once instead of waiting
    // out its interval with empty offers.
    framesSinceScan_ = 1000;
    screen_.name = engine.ActiveSceneName();
    Object* column = engine.Find("Content");
    Content_Script* cs = column ? column->GetComponent<Content_Script>() : nullptr;
    if (!cs) {
        // Nothing is left looking valid here: the script reference stays null, so each later call
        // searches again until the column exists.
        screen_.name.clear();
        return;
    }
    screen_.script = cs;
    // If there is no bar, both buttons below stay null, because Descendant accepts a null parent.
    screen_.bar = engine.Find("Knoepfe");
    // The answers are hidden until a decision shows them.
    screen_.button1 = Descendant(screen_.bar.Get(), "Button1");
    screen_.button2 = Descendant(screen_.bar.Get(), "Button2");
    screen_.arrow = cs->WartePfeil.Get();
}

// One walk over the column: the typing field, and every button a reader could tap to go on,
// the known ones first (the newest of each), then the others.
void StoryReader::ScanColumn() {
    framesSinceScan_ = 0;
    // Cleared before the script is checked, so offers from an earlier screen do not outlive it.
    offers_ = Offers{};
    Content_Script* cs = screen_.script.Get();
    if (!cs)
        return;
    std::map<std::string, Object*> known;
    std::vector<Object*> others;
    std::function<void(Object&)> walk = [&](Object& o) {
        for (auto& child : o.Children()) {
            // A hidden child is skipped together with everything beneath it.
            if (!child->ActiveInHierarchy())
                continue;
            Object* c = child.get();
            // Later finds overwrite earlier ones, so with two typing fields in the column the last
            // one in walk order is offered.
            if (c->name == "Eingabe")
                offers_.field = c;
            else if (c->name == "Senden")
                offers_.send = c;
            // Asides are left out so that the reader does not wander off the story, and "Senden"
            // is kept out of the general buttons because TypeWord presses it after the word is
            // typed.
            if (Interactable(*c) && !kAsides.count(c->name)) {
                if (std::find(std::begin(kProgress), std::end(kProgress), c->name) != std::end(kProgress))
                    known[c->name] = c;
                else if (c->name != "Senden")
                    others.push_back(c);
            }
            walk(*c);
        }
    };
    walk(cs->GetObject());
    // Priority comes from kProgress, not from the place in the column: a walk that meets
    // "Weiterlesen", some other button and then "weiterbutton" yields "weiterbutton",
    // "Weiterlesen", the other button.
    for (const char* name : kProgress)
        if (auto it = known.find(name); it != known.end())
            offers_.buttons.emplace_back(it->second);
    for (Object* o : others)
        offers_.buttons.emplace_back(o);
}

GameSystem* StoryReader::Game() { return GameSystem::Find(GetEngine()); }

Object* StoryReader::Named(const std::string& name) { return GetEngine().Find(name); }

Object* StoryReader::ChildOf(Object* parent, const std::string& name) { return ActiveChildNamed(parent, name); }

bool StoryReader::Ready(Object* o) { return ReadyToTap(GetEngine(), o); }

bool StoryReader::ReadyNamed(const std::string& name) { return Ready(Named(name)); }

bool StoryReader::TapObject(Object* o, std::string* why) { return TapAsAReader(GetEngine(), driver_, o, why); }

bool StoryReader::TapNamed(const std::string& name, std::string* why) { return TapObject(Named(name), why); }

bool StoryReader::StepUntil(const std::function<bool()>& ok, double seconds) {
    // The qualified name is needed: inside the class the member of the same name hides the free
    // function.
    return authoring::StepUntil(driver_, dt_, ok, seconds);
}

Moment StoryReader::At(Moment::Kind kind, const std::string& typ) {
    Moment m;
    m.kind = kind;
    if (auto it = lastOfTyp_.find(typ); !typ.empty() && it != lastOfTyp_.end()) {
        m.script = it->second.first;
        m.line = it->second.second;
    } else {
        m.script = lastScript_;
        m.line = lastLine_;
    }
    return m;
}

// What waits for the reader now, if anything.
std::optional<Moment> StoryReader::Look() {
    // Comes before everything else, so a listener's interrupt outranks even a script error, which
    // then waits for the next Look. It is cleared on delivery, or every later ReadOn would stop at
    // it again.
    if (interrupt_) {
        Moment m = *interrupt_;
        interrupt_.reset();
        return m;
    }
    if (error_) {
        Moment m = *error_;
        // Cleared once handed out, so one error ends one ReadOn and the caller may read on.
        error_.reset();
        return m;
    }
    Engine& engine = GetEngine();
    Refresh();
    // Tested before the column is looked at, since another scene need not have one. The moment
    // keeps the last story line as its place and names the new scene in detail.
    if (engine.ActiveSceneName() != "Interpreter") {
        Moment m = At(Moment::Kind::Left, "");
        m.detail = engine.ActiveSceneName();
        return m;
    }
    Content_Script* cs = Script();
    // A story screen without its column yet is no moment; ReadOn keeps stepping and its patience
    // keeps running.
    if (!cs)
        return std::nullopt;
    // From here the order of the tests decides which moment is reported when several objects are
    // shown at once: finished, panel, chapter end, decision, typing, roulette, microphone.
    if (cs->ZukunftTitel && cs->ZukunftTitel->ActiveInHierarchy()) {
        Moment m = At(Moment::Kind::Finished, "zukunft");
        m.detail = cs->FolgeKapitel;
        return m;
    }
    for (const Ref<Object>* panel : {&cs->ZumMenu, &cs->ZumIntro, &cs->Bewertungen})
        if (*panel && (*panel)->ActiveInHierarchy()) {
            Moment m = At(Moment::Kind::Panel, "");
            m.detail = (*panel)->name;
            return m;
        }
    // The panel being shown is not enough: its "Weiter" must be ready too, because NextChapter
    // taps that very button.
    if (cs->KapitelEnde && cs->KapitelEnde->ActiveInHierarchy() && Ready(ChildOf(cs->KapitelEnde.Get(), "Weiter"))) {
        Moment m = At(Moment::Kind::ChapterEnd, "kapitelende");
        m.detail = cs->FolgeKapitel;
        return m;
    }
    Object* b1 = screen_.button1.Get();
    Object* b2 = screen_.button2.Get();
    // Both answers must be ready, so that the caller can take either one. The labels keep the
    // numbering of Answer: options[0] belongs to answer 1.
    if (b1 && b2 && b1->ActiveInHierarchy() && b2->ActiveInHierarchy() && Ready(b1) && Ready(b2)) {
        Moment m = At(Moment::Kind::Decision, "entscheidung");
        m.options = {LabelText(b1), LabelText(b2)};
        return m;
    }
    // The field comes from the last ScanColumn and may be some frames old, so its state is checked
    // again. A new field is noticed once ProgressButton has scanned again.
    if (Object* field = offers_.field.Get(); field && field->ActiveInHierarchy())
        if (auto* input = field->GetComponent<InputField>(); input && input->IsFocused()) {
            Moment m = At(Moment::Kind::Typing, "tippfeld");
            m.options = {};
            return m;
        }
    if (Object* zufall = cs->ZufallsGenerator.Get(); zufall && zufall->ActiveInHierarchy()) {
        auto* generator = zufall->GetComponent<zufallsgenerator>();
        Object* ok = ChildOf(zufall, "OK");
        // The roulette waits for a spin only while it stands still, shows no "OK" and has a ready
        // "Start". Once "OK" is there the word has been drawn, and the same roulette is not
        // reported as a fresh one.
        if (generator && !generator->randoming && !ok && Ready(ChildOf(zufall, "Start"))) {
            Moment m = At(Moment::Kind::Roulette, "zufall");
            const GameSystem* gs = Game();
            // The English words are used only when a game system exists and its language is "EN";
            // in every other case the list is randomWorte.
            m.options = gs && gs->MyLanguage == "EN" ? generator->randomWorteEN : generator->randomWorte;
            return m;
        }
    }
    // Only an open question stops the reading. Once permission is granted or refused this no
    // longer matches, and MoveOn deals with the recorder.
    if (cs->AufnahmeFeld && cs->AufnahmeFeld->ActiveInHierarchy())
        if (auto* mic = engine.services.microphone; mic && mic->Permission() == MicrophonePermission::Pending)
            return At(Moment::Kind::Microphone, "aufnahme");
    return std::nullopt;
}

Object* StoryReader::ProgressButton() {
    // ScanColumn sets the count to 0, so calls that find 1 and 2 use the cached offers and the one
    // that reaches 3 scans again: one walk in three calls.
    if (++framesSinceScan_ >= 3)
        ScanColumn();
    // Cached buttons may have changed since the scan, so each is tested again, and the first
    // usable one in priority order wins.
    for (const Ref<Object>& b : offers_.buttons)
        if (Object* o = b.Get(); o && o->ActiveInHierarchy() && Interactable(*o) && Ready(o))
            return o;
    // The arrow comes last, so a usable button in the column is preferred to it.
    if (Object* arrow = screen_.arrow.Get(); arrow && arrow->ActiveInHierarchy() && Ready(arrow))
        return arrow;
    return nullptr;
}

// One step of reading: a tap on what moves the story on once it has settled, the drawing board,
// the recorder's take, or a frame of waiting.
bool StoryReader::MoveOn() {
    // True means a tap or another action was carried out, which restarts ReadOn's patience; false
    // means that a frame merely passed or that a tap failed.
    Content_Script* cs = Script();
    if (cs && cs->meinZeichenBrett && cs->meinZeichenBrett->ActiveInHierarchy()) {
        Object* save = ChildOf(cs->meinZeichenBrett.Get(), "Speichern");
        // Until save is ready, control falls through to the ordinary buttons and the frame step
        // below.
        if (Ready(save)) {
            driver_.Wait(kSettle);
            if (board == Board::Save) {
                if (onNote)
                    onNote("the drawing board: the picture is saved as it is (empty)");
                return TapObject(save, nullptr);
            }
            if (onNote)
                onNote("the drawing board is skipped (no picture)");
            // The save button's way on, without the picture.
            if (auto* button = save->GetComponent<Button>())
                button->SetInteractable(false);
            if (auto* animation = cs->meinZeichenBrett->GetComponent<Animation>())
                animation->Play("Zeichenbrett_ausblenden");
            // Without a tap on save the story has to be sent on from here: the slider is shown,
            // the next line is asked for, and a frame is stepped so that time passes in this
            // branch too.
            cs->ZeigeSlider();
            cs->NaechsteZeile(0.0f);
            driver_.Step();
            return true;
        }
    }
    if (cs && cs->AufnahmeFeld && cs->AufnahmeFeld->ActiveInHierarchy()) {
        Object* save = ChildOf(cs->AufnahmeFeld.Get(), "AufnahmeSpeichern");
        Object* record = ChildOf(cs->AufnahmeFeld.Get(), "Aufnehmen");
        auto* mic = GetEngine().services.microphone;
        // Checked before a new take is started, so a finished one is kept rather than recorded
        // over. While the microphone is still recording, save is left alone.
        if (Ready(save) && !(mic && mic->IsRecording())) {
            driver_.Wait(kSettle);
            if (onNote)
                onNote("the recorder keeps the take");
            return TapObject(save, nullptr);
        }
        // A take needs granted permission, a ready record button and an idle microphone. Once an
        // "Abspielen" child exists no further take is started, and the reader waits for save
        // instead.
        if (mic && mic->Permission() == MicrophonePermission::Granted && Ready(record) && !mic->IsRecording() &&
            !ChildOf(cs->AufnahmeFeld.Get(), "Abspielen")) {
            // A take of a second.
            driver_.Wait(kSettle);
            if (!TapObject(record, nullptr))
                return false;
            driver_.Wait(1.0);
            // The same button name starts and ends the take. It is looked up again because a
            // second of story time has passed since the first tap.
            TapObject(ChildOf(cs->AufnahmeFeld.Get(), "Aufnehmen"), nullptr);
            return true;
        }
    }
    Object* tap = ProgressButton();
    if (tap) {
        // A different button starts its own settling time. The stored pointer is only compared,
        // not followed, so it does no harm if the object is gone by now.
        if (tap != waitingTap_) {
            waitingTap_ = tap;
            waitedForTap_ = 0;
        }
        // Counted across calls, not in one wait, so that Look still runs before every frame. With
        // frames of 0.125 s the calls see 0, 0.125, 0.25 and 0.375, and the fourth one taps.
        if (waitedForTap_ >= kSettle) {
            waitingTap_ = nullptr;
            return TapObject(tap, nullptr);
        }
        waitedForTap_ += dt_;
    } else {
        // A button that vanishes loses its waiting time; if it comes back, it settles from zero.
        waitingTap_ = nullptr;
    }
    driver_.Step();
    return false;
}

Moment StoryReader::ReadOn(double patience) {
    double quiet = 0;
    for (;;) {
        // Look runs before the first step, so a moment that is already waiting is returned without
        // a frame passing.
        if (std::optional<Moment> m = Look())
            return *m;
        sawLine_ = false;
        const bool acted = MoveOn();
        if (acted || sawLine_)
            quiet = 0;
        else
            quiet += dt_;
        // Patience has to be exceeded, not just reached: with 30 s and frames of 0.25 s, 120 idle
        // rounds make exactly 30, and the round after that gives up.
        if (quiet > patience) {
            Moment m = At(Moment::Kind::Stuck, "");
            m.detail = "nothing to tap and nothing goes on for " + std::to_string(static_cast<int>(patience)) + " s";
            return m;
        }
    }
}

// Uses the buttons as Look last cached them, so it belongs right after a decision moment. Any n
// other than 1 takes the second answer.
bool StoryReader::Answer(int n, std::string* why) {
    driver_.Wait(kSettle);
    Object* button = (n == 1 ? screen_.button1 : screen_.button2).Get();
    if (!TapObject(button, why))
        return false;
    return true;
}

bool StoryReader::TypeWord(const std::string& word, std::string* why) {
    // Scans afresh, because the cached offers can be a few frames behind.
    ScanColumn();
    Object* field = offers_.field.Get();
    auto* input = field ? field->GetComponent<InputField>() : nullptr;
    if (!input || !input->IsFocused()) {
        if (why)
            *why = "no typing field has the focus";
        return false;
    }
    // A word typed earlier in the slot is offered again; the reader types over it.
    driver_.Key("End");
    // Backspace removes to the left, hence "End" first. Decoded characters are counted, not bytes:
    // "Käse" has five bytes in UTF-8 but needs four presses.
    for (std::size_t n = Utf8::Decode(input->text).size(); n > 0; --n)
        driver_.Key("Backspace");
    driver_.Type(word);
    // Waits up to 3 s on the button found by the scan above; no new scan is made while stepping.
    if (!StepUntil([&] { return Ready(offers_.send.Get()); }, 3)) {
        if (why)
            *why = "the send button does not come";
        return false;
    }
    return TapObject(offers_.send.Get(), why);
}

// Spins until the wanted word is showing and stops on it, then confirms with "OK". The word must
// match the displayed text exactly, so it should come from the roulette moment's options.
bool StoryReader::Spin(const std::string& word, std::string* why) {
    Content_Script* cs = Script();
    Object* zufall = cs ? cs->ZufallsGenerator.Get() : nullptr;
    auto* generator = zufall ? zufall->GetComponent<zufallsgenerator>() : nullptr;
    Text* shown = generator ? generator->targetWort.Get() : nullptr;
    if (!generator || !shown) {
        if (why)
            *why = "no roulette";
        return false;
    }
    // Start, wait for the word and stop on it; a stop that came a moment late spins again.
    for (int attempt = 0; attempt < 6; ++attempt) {
        driver_.Wait(kSettle);
        if (!TapObject(ChildOf(zufall, "Start"), why))
            return false;
        // Without this pause, a word still displayed from before the spin could pass the test
        // below at once.
        driver_.Wait(0.25);
        if (!StepUntil([&] { return shown->GetText() == word; }, 3)) {
            if (why)
                *why = "the roulette never shows \"" + word + "\"";
            return false;
        }
        // The "Start" button also stops the spin.
        if (!TapObject(ChildOf(zufall, "Start"), why))
            return false;
        // The word can change between the match and the stop, so what is shown afterwards decides;
        // a mismatch starts another of the six attempts.
        if (shown->GetText() == word)
            break;
    }
    if (!StepUntil([&] { return Ready(ChildOf(zufall, "OK")); }, 3)) {
        if (why)
            *why = "the roulette's OK does not come";
        return false;
    }
    driver_.Wait(kSettle);
    return TapObject(ChildOf(zufall, "OK"), why);
}

bool StoryReader::SpinAtRandom(std::string* why) {
    Content_Script* cs = Script();
    Object* zufall = cs ? cs->ZufallsGenerator.Get() : nullptr;
    if (!zufall)
        return false;
    driver_.Wait(kSettle);
    if (!TapObject(ChildOf(zufall, "Start"), why))
        return false;
    // Lets the roulette run for a fixed 1.3 s and stops it on whatever it shows then, without
    // comparing words.
    driver_.Wait(1.3);
    if (!TapObject(ChildOf(zufall, "Start"), why))
        return false;
    if (!StepUntil([&] { return Ready(ChildOf(zufall, "OK")); }, 3))
        return false;
    driver_.Wait(kSettle);
    return TapObject(ChildOf(zufall, "OK"), why);
}

bool StoryReader::Microphone(bool allow, std::string* why) {
    // Only a TestMicrophone can be answered this way. The cast gives null for any other microphone
    // and for none at all, and both are refused with the reason below.
    auto* mic = dynamic_cast<TestMicrophone*>(GetEngine().services.microphone);
    if (!mic || mic->Permission() != MicrophonePermission::Pending) {
        if (why)
            *why = "the microphone is not being asked for";
        return false;
    }
    driver_.AnswerMicrophone(allow);
    return true;
}

bool StoryReader::NextChapter(std::string* why) {
    Content_Script* cs = Script();
    driver_.Wait(kSettle);
    // Taps the same "Weiter" child whose readiness made Look report the chapter end.
    return TapObject(cs && cs->KapitelEnde ? ChildOf(cs->KapitelEnde.Get(), "Weiter") : nullptr, why);
}

void StoryReader::OpenFinishedSlot(const std::string& script) {
    // The script name is stored before the scene is loaded, so it is in place when the story
    // screen comes up.
    if (GameSystem* gs = Game())
        gs->myNextCSV = script;
    GetEngine().LoadScene("Interpreter");
    driver_.Step();
}

bool StoryReader::ReturnFromGame(std::string* why) {
    auto* back = GetEngine().FindObjectOfType<ZurueckZumSpiel>();
    if (!back) {
        if (why)
            *why = "the game screen \"" + GetEngine().ActiveSceneName() + "\" has no way back (ZurueckZumSpiel)";
        return false;
    }
    // Calls the component's way back directly, without a tap, so nothing on the game screen has to
    // be ready first.
    back->ZurueckInsMenu();
    // The scene name alone does not show that the column exists, so the script component is
    // awaited as well, for up to 10 s. Calling Script here also renews the cache for the next
    // ReadOn.
    if (StepUntil([&] { return GetEngine().ActiveSceneName() == "Interpreter" && Script() != nullptr; }, 10))
        return true;
    if (why)
        *why = "the game's way back leads to \"" + GetEngine().ActiveSceneName() + "\", not to the story";
    return false;
}

} // namespace kap::authoring
