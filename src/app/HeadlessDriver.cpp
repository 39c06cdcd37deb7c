#include "app/HeadlessDriver.h"

#include "engine/audio/TestMicrophone.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace kap {

HeadlessDriver::HeadlessDriver(App& app, float frameSeconds) : app_(app), dt_(frameSeconds) {}

void HeadlessDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        app_.Step(dt_);
}

void HeadlessDriver::Wait(double seconds) {
    int frames = static_cast<int>(std::ceil(seconds / dt_ - 1e-6));
    Step(frames);
}

bool HeadlessDriver::Until(const std::string& name, double timeoutSeconds) {
    int frames = static_cast<int>(std::ceil(timeoutSeconds / dt_));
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
        if (auto* b = dynamic_cast<Button*>(c.get()))
            return b->interactable && b->IsActiveAndEnabled();
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->TakesPress() && c->IsActiveAndEnabled())
            return true;
    }
    return false;
}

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
    GetEngine().input.PointerDown(point);
    Step();
    GetEngine().input.PointerUp(point);
    Step();
    return true;
}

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
    GetEngine().input.PointerUp(pointer_);
    Step();
}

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

std::optional<std::string> HeadlessDriver::TextOf(const std::string& name) {
    Text* t = LabelOf(name);
    if (!t)
        return std::nullopt;
    return t->text;
}

namespace {

std::string Trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return std::string(s.substr(a, b - a));
}

bool ParseNumber(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits "verb rest" at the first blank.
std::pair<std::string, std::string> Verb(const std::string& line) {
    auto sp = line.find_first_of(" \t");
    if (sp == std::string::npos)
        return {line, ""};
    return {line.substr(0, sp), Trim(line.substr(sp + 1))};
}

} // namespace

HeadlessDriver::PlayResult HeadlessDriver::Play(const std::string& script, const std::string& source,
                                                std::string& error) {
    std::istringstream in(script);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        auto [verb, rest] = Verb(line);
        auto fail = [&](const std::string& what) {
            error = source + ":" + std::to_string(lineNo) + ": " + line + ": " + what;
            return PlayResult::Failed;
        };
        if (verb == "wait") {
            double s = 0;
            if (!ParseNumber(rest, s) || s < 0)
                return fail("expected a number of seconds");
            Wait(s);
        } else if (verb == "until") {
            auto [name, timeoutText] = Verb(rest);
            double timeout = 10;
            if (!timeoutText.empty() && !ParseNumber(timeoutText, timeout))
                return fail("expected a timeout in seconds after the name");
            if (name.empty())
                return fail("expected an object name");
            if (!Until(name, timeout)) {
                error = source + ":" + std::to_string(lineNo) + ": " + line + ": timed out after " +
                        Trim(std::to_string(timeout)) + " s";
                return PlayResult::TimedOut;
            }
        } else if (verb == "tap" || verb == "tap?" || verb == "tap!") {
            std::string why;
            if (rest.empty())
                return fail("expected an object name");
            bool done = verb == "tap!" ? TapDirect(rest, &why) : Tap(rest, &why);
            // "tap?" offers a tap that a reader may not be able to make at this moment.
            if (!done && verb != "tap?")
                return fail(why);
        } else if (verb == "press" || verb == "move") {
            auto [xs, ys] = Verb(rest);
            double x = 0, y = 0;
            if (!ParseNumber(xs, x) || !ParseNumber(ys, y))
                return fail("expected canvas coordinates X Y");
            if (verb == "press")
                Press({static_cast<float>(x), static_cast<float>(y)});
            else
                Move({static_cast<float>(x), static_cast<float>(y)});
        } else if (verb == "release") {
            Release();
        } else if (verb == "type") {
            Type(rest);
        } else if (verb == "key") {
            if (rest.empty())
                return fail("expected a key name");
            Key(rest);
        } else if (verb == "expect") {
            auto [name, text] = Verb(rest);
            Text* label = LabelOf(name);
            if (!label)
                return fail("no active object named \"" + name + "\" with a text label");
            std::string shown = RichText::StripTags(label->text);
            if (label->text.find(text) == std::string::npos && shown.find(text) == std::string::npos)
                return fail("the label shows \"" + shown + "\"");
        } else if (verb == "mic") {
            if (rest != "allow" && rest != "deny")
                return fail("expected allow or deny");
            AnswerMicrophone(rest == "allow");
        } else if (verb == "quit") {
            quit_ = true;
            return PlayResult::Done;
        } else {
            return fail("unknown action (wait, until, tap, tap?, tap!, press, move, release, type, key, expect, mic, quit)");
        }
    }
    return PlayResult::Done;
}

HeadlessDriver::PlayResult HeadlessDriver::PlayFile(const std::string& path, std::string& error) {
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
            code = static_cast<int>(result);
        }
        if (o.seconds && code == 0 && !driver.QuitSeen())
            driver.Wait(*o.seconds);
    } else {
        driver.Wait(o.seconds.value_or(1.0));
    }
    app.Shutdown();
    return code;
}

} // namespace kap
