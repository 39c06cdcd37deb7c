#pragma once
// The real story screen ("Interpreter" from content/, with its templates) run headless on a
// story script, with a reader who taps, answers and types. Small scripts are written inline
// into the test's own folder (StageFiles of tests/support/StoryStage.h), searched before
// content/; Kapitel00 comes from content/ itself. A reader who cannot go on (nothing to tap, no
// decision offered) ends the test with the reason.

#include "app/HeadlessDriver.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "support/StoryStage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kap::test {

// What a reader cannot do: the test ends there, with the reason.
class ReaderStuck : public StageError {
public:
    using StageError::StageError;
};

class StoryScreenRun : public ::testing::Test, public StageFiles {
protected:
    void TearDown() override {
        driver.reset();
        app.reset();
    }

    // Opens the story screen on the script (written before, or one of content/) at line 1.
    void Start(const std::string& script, const std::string& lang = "de", const std::string& screen = "Interpreter") {
        driver.reset();
        app.reset();
        AppOptions o;
        o.dataDir = DataFolder().string();
        o.contentDirs = {ContentFolder().string()};
        o.screen = screen;
        o.script = script;
        o.line = 1;
        o.lang = lang;
        o.seed = 7;
        o.headless = true;
        o.transcript = (Folder() / "transcript.txt").string();
        app = std::make_unique<App>(o, AppMode::Headless);
        if (!app->Start())
            throw StageError("the app does not start on \"" + screen + "\" (the log says why)");
        driver = std::make_unique<HeadlessDriver>(*app);
        driver->Step();
    }

    Engine& E() { return app->GetEngine(); }
    SettingsStore& Store() { return *E().services.store; }
    GameSystem& Game() { return *GameSystem::Find(E()); }
    Content_Script& Script() {
        Object* column = E().Find("Content");
        Content_Script* script = column ? column->GetComponent<Content_Script>() : nullptr;
        if (!script)
            throw StageError("no story column \"Content\" on this screen");
        return *script;
    }

    // Steps frames until ok() holds; false after that many seconds.
    bool StepUntil(const std::function<bool()>& ok, double seconds) {
        for (int frame = 0; frame <= static_cast<int>(seconds * 60); ++frame) {
            if (ok())
                return true;
            driver->Step();
        }
        return false;
    }
    void StepFor(double seconds) { driver->Wait(seconds); }

    Object* Active(const std::string& name) { return E().Find(name); }

    // Active, where it is a button interactable, and within a reader's reach (no fade or panel
    // over it).
    bool Ready(const std::string& name) {
        Object* o = Active(name);
        if (!o)
            return false;
        Button* b = o->GetComponent<Button>();
        return (!b || (b->interactable && b->IsActiveAndEnabled())) && driver->Tappable(name);
    }

    // Waits until the object is ready and taps it.
    void TapWhenReady(const std::string& name, double seconds = 20) {
        if (!StepUntil([&] { return Ready(name); }, seconds))
            throw ReaderStuck("\"" + name + "\" never became tappable");
        std::string why;
        if (!driver->Tap(name, &why))
            throw ReaderStuck("\"" + name + "\" cannot be tapped: " + why);
    }

    // The texts the story column shows, oldest first, without markup.
    std::vector<std::string> Column() {
        std::vector<std::string> out;
        Object* column = E().Find("Content");
        if (!column)
            return out;
        for (auto& child : column->Children()) {
            if (!child->ActiveInHierarchy())
                continue;
            Text* label = child->GetComponentInChildren<Text>(IncludeInactive::Yes);
            if (!label)
                continue;
            std::string shown = RichText::StripTags(label->GetText());
            if (!shown.empty())
                out.push_back(shown);
        }
        return out;
    }
    bool Shows(const std::string& text) {
        for (const std::string& s : Column())
            if (s == text)
                return true;
        return false;
    }
    bool WaitFor(const std::string& text, double seconds = 20) {
        return StepUntil([&] { return Shows(text); }, seconds);
    }

    // The reader picks answer n (1 or 2) once both answers are offered.
    void Answer(int n) {
        if (!StepUntil([&] { return Ready("Button1") && Ready("Button2"); }, 30))
            throw ReaderStuck("no decision offered");
        // The answers fade in for a moment; a reader taps once they are there.
        StepFor(0.4);
        std::string why;
        if (!driver->Tap("Button" + std::to_string(n), &why))
            throw ReaderStuck("answer " + std::to_string(n) + " cannot be tapped: " + why);
        if (!StepUntil([&] { return !Active("Button1") && !Active("Button2"); }, 3))
            throw ReaderStuck("the answers stay after the tap");
    }

    // Types a word into the typing field once it has the focus, and sends it.
    void TypeWord(const std::string& word) {
        if (!StepUntil([&] {
                Object* field = Active("Eingabe");
                auto* input = field ? field->GetComponent<InputField>() : nullptr;
                return input && input->IsFocused();
            }, 30))
            throw ReaderStuck("no focused typing field");
        driver->Type(word);
        TapWhenReady("Senden");
    }

    std::string Transcript() {
        std::ifstream in(Folder() / "transcript.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

} // namespace kap::test
