#pragma once
// Plays the program without a window: steps fixed frames and acts as a reader would. It is also
// the C++ API of the end-to-end tests. Play files (docs/headless.md) list the same actions.

#include "app/App.h"

#include <optional>
#include <string>

namespace kap {

class Text;

class HeadlessDriver {
public:
    explicit HeadlessDriver(App& app, float frameSeconds = 1.0f / 60);

    Engine& GetEngine() { return app_.GetEngine(); }

    void Step(int frames = 1);
    void Wait(double seconds);
    // Steps until an active object of that name exists; false on timeout.
    bool Until(const std::string& name, double timeoutSeconds = 10);
    // Taps the active object of that name (where several are, the interactable one last in
    // hierarchy order, the newest) where it is seen, through the pointer's hit test: a press,
    // one frame, a release, one frame. False with a reason when there is none, when it is off
    // the screen, when nothing there takes the press, or when another object lies over it
    // ("covered by NAME"); nothing is pressed then.
    bool Tap(const std::string& name, std::string* why = nullptr);
    // Whether Tap would press the object now (it steps no frame).
    bool Tappable(const std::string& name, std::string* why = nullptr);
    // Press and release delivered to the object itself, whatever covers it; one frame.
    bool TapDirect(const std::string& name, std::string* why = nullptr);
    void Press(Vec2 canvasPoint);
    void Move(Vec2 canvasPoint);
    void Release();
    void Type(const std::string& utf8);
    void Key(const std::string& name);
    void AnswerMicrophone(bool allow);
    // The first text label in the active object of that name (itself or a child).
    Text* LabelOf(const std::string& name);
    std::optional<std::string> TextOf(const std::string& name);

    enum class PlayResult { Done = 0, Failed = 1, TimedOut = 2 };
    // Runs a play file's text; errors name the source and line.
    PlayResult Play(const std::string& script, const std::string& sourceName, std::string& error);
    PlayResult PlayFile(const std::string& path, std::string& error);

    bool QuitSeen() const { return quit_; }

private:
    Object* TapTarget(const std::string& name);
    int FramesFor(double seconds, double slack) const;
    // Where a tap on the object would land; false with the reason when it cannot.
    bool TapPoint(const std::string& name, Vec2& point, std::string* why);

    App& app_;
    float dt_;
    Vec2 pointer_;
    bool quit_ = false;
};

// Runs a whole headless session from the options; returns the process exit code.
int RunHeadless(App& app);

} // namespace kap
