#pragma once
// The real story screen ("Interpreter" from content/, with its templates) run headless on a
// story script, with a reader who taps, answers and types. Small scripts are written inline
// into a temporary content folder that holds only csv/; Kapitel00 comes from content/ itself.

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

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kap::test {

namespace fs = std::filesystem;

// One script line: column name to cell; missing columns are empty.
using Line = std::map<std::string, std::string>;

inline std::string Csv(const std::vector<Line>& lines) {
    static const std::vector<std::string> columns = {
        "Typ", "Text", "Text_EN", "Folgetext", "Folgetext1", "Folgetext2", "Folgetext3", "Variable1", "Variable2",
        "Variable3", "Variable4", "Antwort1", "Antwort1_EN", "Antwort2", "Antwort2_EN", "Entscheidung1",
        "Entscheidung1_EN", "Entscheidung2", "Entscheidung2_EN", "Sound1", "Sound2", "Einschub", "Einschub_EN",
        "Weiter", "Ton", "Verzoegerung", "Prefabname"};
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i)
        out += (i ? ";" : "") + columns[i];
    out += "\n";
    for (const Line& line : lines) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            auto it = line.find(columns[i]);
            out += (i ? ";\"" : "\"") + (it == line.end() ? std::string() : it->second) + "\"";
        }
        out += "\n";
    }
    return out;
}

class StoryScreenRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / (std::string("kapitel-story-screen-") + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "content" / "csv");
    }
    void TearDown() override {
        driver.reset();
        app.reset();
        fs::remove_all(dir);
    }

    void WriteScript(const std::string& name, const std::vector<Line>& lines) {
        std::ofstream(dir / "content" / "csv" / (name + ".csv")) << Csv(lines);
    }

    // Opens the story screen on the script (written before, or one of content/) at line 1.
    void Start(const std::string& script, const std::string& lang = "de", const std::string& screen = "Interpreter") {
        driver.reset();
        app.reset();
        AppOptions o;
        o.dataDir = (dir / "data").string();
        o.contentDirs = {(dir / "content").string()};
        o.screen = screen;
        o.script = script;
        o.line = 1;
        o.lang = lang;
        o.seed = 7;
        o.headless = true;
        o.transcript = (dir / "transcript.txt").string();
        app = std::make_unique<App>(o, AppMode::Headless);
        ASSERT_TRUE(app->Start());
        driver = std::make_unique<HeadlessDriver>(*app);
        driver->Step();
    }

    Engine& E() { return app->GetEngine(); }
    SettingsStore& Store() { return *E().services.store; }
    GameSystem& Game() { return *GameSystem::Find(E()); }
    Content_Script& Script() { return *E().Find("Content")->GetComponent<Content_Script>(); }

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
        ASSERT_TRUE(StepUntil([&] { return Ready(name); }, seconds)) << "\"" << name << "\" never became tappable";
        std::string why;
        ASSERT_TRUE(driver->Tap(name, &why)) << why;
    }

    // The texts the story column shows, oldest first, without markup.
    std::vector<std::string> Column() {
        std::vector<std::string> out;
        Object* column = E().Find("Content");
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
        ASSERT_TRUE(StepUntil([&] { return Ready("Button1") && Ready("Button2"); }, 30)) << "no decision offered";
        // The answers fade in for a moment; a reader taps once they are there.
        StepFor(0.4);
        std::string why;
        ASSERT_TRUE(driver->Tap("Button" + std::to_string(n), &why)) << why;
        ASSERT_TRUE(StepUntil([&] { return !Active("Button1") && !Active("Button2"); }, 3)) << "the answers stay";
    }

    // Types a word into the typing field once it has the focus, and sends it.
    void TypeWord(const std::string& word) {
        ASSERT_TRUE(StepUntil([&] {
            Object* field = Active("Eingabe");
            auto* input = field ? field->GetComponent<InputField>() : nullptr;
            return input && input->IsFocused();
        }, 30)) << "no focused typing field";
        driver->Type(word);
        TapWhenReady("Senden");
    }

    std::string Transcript() {
        std::ifstream in(dir / "transcript.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

} // namespace kap::test
