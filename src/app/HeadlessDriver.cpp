/*
 * Drives the app without a window by stepping frames of a fixed length and feeding input to the
 * engine between them. RunHeadless chooses between a play file and a plain wait; Play parses a
 * script line by line and hands each action to the same methods that a C++ test calls directly.
 * Input that was delivered is followed by at least one frame, so the app has seen it before the
 * next action. Objects are looked up by name again for each action, so no object pointer has to
 * survive a frame. The last pointer position and the quit flag are the state carried from one
 * action to the next.
 */
#include "app/HeadlessDriver.h"

#include "app/PlayFile.h"
#include "engine/audio/TestMicrophone.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace kap {

HeadlessDriver::HeadlessDriver(App& app, float frameSeconds) : app_(app), dt_(frameSeconds) {}

void HeadlessDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        app_.Step(dt_);
}

// How many frames a span of time takes; nothing for a negative or not-a-number span, and at most
// one simulated day, so that no count overflows.
int HeadlessDriver::FramesFor(double seconds, double slack) const {
    // Written as a negated comparison because any comparison with not-a-number is false, so this
    // one test catches it together with zero and negative spans.
    if (!(seconds > 0))
        return 0;
    seconds = std::min(seconds, PlayAction::kMaxSeconds);
    // A begun frame counts as a whole one: at 1/60 s, 0.02 s is 1.2 frames and takes 2. The slack
    // is measured in frames and keeps a tiny excess over a whole number from costing one more.
    return static_cast<int>(std::ceil(seconds / dt_ - slack));
}

// The slack of a millionth of a frame absorbs rounding in the division.
void HeadlessDriver::Wait(double seconds) { Step(FramesFor(seconds, 1e-6)); }

bool HeadlessDriver::Until(const std::string& name, double timeoutSeconds) {
    int frames = FramesFor(timeoutSeconds, 0);
    // Looks once more than it steps, so the state after the last frame still counts. With a
    // timeout of zero it looks once and steps nothing, and an object that is already there costs
    // no frame.
    for (int i = 0; i <= frames; ++i) {
        if (GetEngine().Find(name))
            return true;
        if (i < frames)
            Step();
    }
    return false;
}

static bool Interactable(Object& o) {
    for (auto& c : o.Components()) {
        // The first Button decides the answer, even a no, and components after it are not asked. A
        // pointer handler that comes before it can already have said yes.
        if (auto* b = dynamic_cast<Button*>(c.get()))
            return b->interactable && b->IsActiveAndEnabled();
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->TakesPress() && c->IsActiveAndEnabled())
            return true;
    }
    return false;
}

// Walks the whole hierarchy because a later match replaces an earlier one. If only the second of
// three objects with the name is interactable, the second is returned; if none is, the last one
// is, so that TapPoint can say why that object takes no press instead of calling the name unknown.
Object* HeadlessDriver::TapTarget(const std::string& name) {
    Object* last = nullptr;
    Object* lastInteractable = nullptr;
    GetEngine().ForEachObject(
        [&](Object& o) {
            if (o.name == name) {
                last = &o;
                if (Interactable(o))
                    lastInteractable = &o;
            }
            return true;
        },
        IncludeInactive::No);
    return lastInteractable ? lastInteractable : last;
}

// Does the checks for both Tap and Tappable, so the two agree on what can be pressed. The point is
// written only on success, and the reason only when the caller passed a place for it.
bool HeadlessDriver::TapPoint(const std::string& name, Vec2& point, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    Object* target = TapTarget(name);
    if (!target)
        return fail("no active object named \"" + name + "\"");
    using Outcome = UiInput::TapProbe::Outcome;
    UiInput::TapProbe probe = GetEngine().Get<UiInput>().ProbeTap(*target);
    switch (probe.outcome) {
    case Outcome::OffScreen:
        return fail("\"" + name + "\" is not on the screen");
    case Outcome::NothingThere:
        return fail("nothing at \"" + name + "\" takes a press");
    case Outcome::Covered:
        return fail("covered by " + probe.covering->name);
    case Outcome::Reaches:
        break;
    }
    point = probe.point;
    return true;
}

bool HeadlessDriver::Tappable(const std::string& name, std::string* why) {
    Vec2 point;
    return TapPoint(name, point, why);
}

bool HeadlessDriver::Tap(const std::string& name, std::string* why) {
    Vec2 point;
    if (!TapPoint(name, point, why))
        return false;
    pointer_ = point;
    // Press and release use the point found before the press, so the release lands there even if
    // the object moves or disappears in the frame between them.
    GetEngine().input.PointerDown(point);
    Step();
    GetEngine().input.PointerUp(point);
    Step();
    return true;
}

// Skips the probe that Tap relies on, so being covered or off the screen does not stop it. True
// means only that an active object of that name was found, not that it reacted.
bool HeadlessDriver::TapDirect(const std::string& name, std::string* why) {
    Object* target = TapTarget(name);
    if (!target) {
        if (why)
            *why = "no active object named \"" + name + "\"";
        return false;
    }
    GetEngine().Get<UiInput>().Tap(*target);
    Step();
    return true;
}

// Leaves the pointer down, so that Move calls can follow as a drag until Release.
void HeadlessDriver::Press(Vec2 p) {
    pointer_ = p;
    GetEngine().input.PointerDown(p);
    Step();
}

void HeadlessDriver::Move(Vec2 p) {
    pointer_ = p;
    GetEngine().input.PointerMove(p);
    Step();
}

void HeadlessDriver::Release() {
    // A release carries no position of its own; it happens where the last Tap, Press or Move left
    // the pointer.
    GetEngine().input.PointerUp(pointer_);
    Step();
}

// Sends the whole string as one input in one frame. The focus is not checked here; Play does that
// before it calls.
void HeadlessDriver::Type(const std::string& utf8) {
    GetEngine().input.Text(utf8);
    Step();
}

void HeadlessDriver::Key(const std::string& name) {
    GetEngine().input.Key(name);
    Step();
}

void HeadlessDriver::AnswerMicrophone(bool allow) {
    if (auto* mic = dynamic_cast<TestMicrophone*>(&app_.GetMicrophone())) {
        // Sets the answer first, then also answers a request that is already pending. With any
        // other kind of microphone only the frame is stepped.
        mic->SetAnswer(allow ? TestMicrophone::Answer::Grant : TestMicrophone::Answer::Refuse);
        if (mic->Permission() == MicrophonePermission::Pending)
            mic->AnswerRequest(allow);
    }
    Step();
}

Text* HeadlessDriver::LabelOf(const std::string& name) {
    Object* o = GetEngine().Find(name);
    return o ? o->GetComponentInChildren<Text>() : nullptr;
}

// Returns the label's text as stored, with its rich text tags; a missing object and a missing
// label both give nullopt.
std::optional<std::string> HeadlessDriver::TextOf(const std::string& name) {
    Text* t = LabelOf(name);
    if (!t)
        return std::nullopt;
    return t->text;
}

HeadlessDriver::PlayResult HeadlessDriver::Play(const std::string& script, const std::string& source,
                                                std::string& error) {
    std::istringstream in(script);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = TrimPlayLine(raw);
        auto fail = [&](const std::string& what) {
            error = source + ":" + std::to_string(lineNo) + ": " + line + ": " + what;
            return PlayResult::Failed;
        };
        std::string why;
        std::optional<PlayAction> action = ParsePlayLine(line, &why);
        // No action but a reason is a malformed line and ends the run; no action and no reason is
        // a line with nothing to do.
        if (!action) {
            if (!why.empty())
                return fail(why);
            continue;
        }
        using V = PlayAction::Verb;
        switch (action->verb) {
        case V::Wait:
            Wait(action->seconds);
            break;
        case V::Until:
            if (!Until(action->name, action->seconds)) {
                // Built without the fail helper because a timeout has its own result, which
                // RunHeadless turns into a different exit code.
                error = source + ":" + std::to_string(lineNo) + ": " + line + ": timed out after " +
                        TrimPlayLine(std::to_string(action->seconds)) + " s";
                return PlayResult::TimedOut;
            }
            break;
        case V::Tap:
        case V::TapIfAny:
        case V::TapDirect: {
            std::string tapWhy;
            const bool done = action->verb == V::TapDirect ? TapDirect(action->name, &tapWhy) : Tap(action->name, &tapWhy);
            // "tap?" offers a tap that a reader may not be able to make at this moment.
            if (!done && action->verb != V::TapIfAny)
                return fail(tapWhy);
            break;
        }
        case V::Press:
            Press(action->point);
            break;
        case V::Move:
            Move(action->point);
            break;
        case V::Release:
            Release();
            break;
        case V::Type:
            if (!GetEngine().Get<UiInput>().Focused())
                return fail("no field has the focus (tap one first)");
            Type(action->name);
            break;
        case V::Key:
            Key(action->name);
            break;
        case V::Expect: {
            Text* label = LabelOf(action->name);
            if (!label)
                return fail("no active object named \"" + action->name + "\" with a text label");
            // The expected text may be any part of the label, with or without tags. If only the
            // word Hallo is bold in Hallo Welt, the plain words match the stripped text alone.
            std::string shown = RichText::StripTags(label->text);
            if (label->text.find(action->text) == std::string::npos && shown.find(action->text) == std::string::npos)
                return fail("the label shows \"" + shown + "\"");
            break;
        }
        case V::Mic:
            AnswerMicrophone(action->allow);
            break;
        case V::Quit:
            // Ends the script as a success and leaves the flag set, so RunHeadless adds no further
            // wait.
            quit_ = true;
            return PlayResult::Done;
        }
    }
    return PlayResult::Done;
}

HeadlessDriver::PlayResult HeadlessDriver::PlayFile(const std::string& path, std::string& error) {
    std::error_code ec;
    // Tested first because on some platforms a folder opens as a stream and reads as empty, which
    // would pass as a script with nothing to do. The error code overload keeps a bad path from
    // throwing.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": --play: a folder, not a play file";
        return PlayResult::Failed;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the play file " + path;
        return PlayResult::Failed;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return Play(buf.str(), path, error);
}

int RunHeadless(App& app) {
    HeadlessDriver driver(app);
    const AppOptions& o = app.Options();
    int code = 0;
    if (!o.playFile.empty()) {
        std::string error;
        auto result = driver.PlayFile(o.playFile, error);
        if (result != HeadlessDriver::PlayResult::Done) {
            LogError("play: " + error);
            std::cerr << "play failed: " << error << "\n";
            // The enum values double as exit codes: 1 for a failed line or file, 2 for a timeout.
            code = static_cast<int>(result);
        }
        // With a play file the seconds are extra time after its last action, given only if it
        // succeeded without quitting. Without one they are the whole run, one second by default.
        if (o.seconds && code == 0 && !driver.QuitSeen())
            driver.Wait(*o.seconds);
    } else {
        driver.Wait(o.seconds.value_or(1.0));
    }
    // Reached after a failed script too, so the app is shut down before the code is returned.
    app.Shutdown();
    return code;
}

} // namespace kap
