#pragma once
// A reader on the real story screen, run headless: it taps what only moves the story on (a
// word button, the wait arrow, a pen, a card's button), and stops where the reader has to choose
// or where the story ends. The explorer and terminal play both read the story through it; it
// finds what a reader can do by the object names a play file uses (docs/authoring.md), and taps
// only what a reader could tap (HeadlessDriver::Tap).

#include "app/HeadlessDriver.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kap {
class Content_Script;
class GameSystem;
}

namespace kap::authoring {

// Where the reading stopped.
struct Moment {
    enum class Kind {
        Decision,    // two answers: `options` holds the buttons' labels
        Typing,      // a typing field has the focus; `options` holds its word's key ("NAME")
        Roulette,    // the theme roulette waits for Start; `options` holds its words
        Microphone,  // the recorder asks for the microphone
        ChapterEnd,  // the chapter end panel waits; `script` is the script that follows
        Finished,    // a "zukunft" line marked the slot finished; `script` continues it
        Panel,       // a panel of the story screen took over ("ZumMenu", "ZumIntro", "Bewertungen")
        Left,        // the story screen was left; `script` holds the screen now shown
        Stuck,       // nothing to tap and nothing goes on
        Error,       // the interpreter reported a script error
    };
    Kind kind = Kind::Stuck;
    // The running script and the line the moment belongs to (the decision's line, ...).
    std::string script;
    int line = 0;
    std::vector<std::string> options;
    std::string detail;
};

const char* KindName(Moment::Kind kind);

class StoryReader {
public:
    // The app runs the story screen headless; frameSeconds is the length of one stepped frame.
    StoryReader(App& app, float frameSeconds);
    ~StoryReader();

    // Told of every line the interpreter takes up (after the reader's own bookkeeping).
    std::function<void(const std::string& script, int line, const std::string& typ)> onLine;

    // Reads on until a moment; `patience` is how long nothing may happen before the reader gives
    // up as stuck (seconds of story time).
    Moment ReadOn(double patience = 30);

    // Ends the current ReadOn at once with this moment (from within a listener).
    void Interrupt(Moment m) { interrupt_ = std::move(m); }

    // The reader's answers to a moment.
    bool Answer(int n, std::string* why = nullptr);              // 1 or 2
    bool TypeWord(const std::string& word, std::string* why = nullptr);
    bool Spin(const std::string& word, std::string* why = nullptr);  // stops the roulette at that word
    bool SpinAtRandom(std::string* why = nullptr);
    bool Microphone(bool allow, std::string* why = nullptr);
    bool NextChapter(std::string* why = nullptr);
    // A finished slot opened again from the menu: the story screen with the script that continues it.
    void OpenFinishedSlot(const std::string& script);
    // After a prototype game: the game's own way back, as if the reader returned at once.
    bool ReturnFromGame(std::string* why = nullptr);

    // The drawing board is skipped without a picture (terminal play) or saved as drawn (empty).
    enum class Board { Save, Skip };
    Board board = Board::Save;
    // Called when the reader passes the drawing board or the recorder takes a sound.
    std::function<void(const std::string& what)> onNote;

    HeadlessDriver& Driver() { return driver_; }
    Engine& GetEngine() { return app_.GetEngine(); }
    Content_Script* Script();
    GameSystem* Game();
    // The line the interpreter last took up, and of which Typ.
    const std::string& LastScript() const { return lastScript_; }
    int LastLine() const { return lastLine_; }

private:
    // The story screen's fixed objects, found once per screen, and what the column offers,
    // looked over every few frames: walking the whole scene for each name every frame would cost
    // more than the story itself.
    struct Screen {
        std::string name;
        Ref<Content_Script> script;
        Ref<Object> bar, button1, button2, arrow;
    };
    struct Offers {
        Ref<Object> field, send;
        std::vector<Ref<Object>> buttons;  // interactable buttons of the column, by priority
    };
    void Refresh();
    void ScanColumn();

    bool Ready(Object* o);
    bool ReadyNamed(const std::string& name);
    Object* Named(const std::string& name);
    Object* ChildOf(Object* parent, const std::string& name);
    bool TapObject(Object* o, std::string* why);
    bool TapNamed(const std::string& name, std::string* why);
    bool StepUntil(const std::function<bool()>& ok, double seconds);
    std::optional<Moment> Look();
    bool MoveOn();
    Object* ProgressButton();
    Moment At(Moment::Kind kind, const std::string& typ);

    App& app_;
    HeadlessDriver driver_;
    float dt_;
    std::string lastScript_;
    int lastLine_ = 0;
    // The latest line of each Typ that stops for the reader.
    std::map<std::string, std::pair<std::string, int>> lastOfTyp_;
    std::optional<Moment> error_;
    std::optional<Moment> interrupt_;
    bool sawLine_ = false;
    Object* waitingTap_ = nullptr;
    double waitedForTap_ = 0;
    Screen screen_;
    Offers offers_;
    int framesSinceScan_ = 1000;
};

} // namespace kap::authoring
