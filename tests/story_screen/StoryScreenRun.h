#pragma once
// The real story screen ("Interpreter" from content/, with its templates) run headless on a
// story script, with a reader who taps, answers and types. Small scripts are written inline
// into the test's own folder (StageFiles of tests/support/StoryStage.h), searched before
// content/; Kapitel00 comes from content/ itself. A reader who cannot go on (nothing to tap, no
// decision offered) ends the test with the reason.

#include "app/HeadlessDriver.h"
#include "elements/BottomButton.h"
#include "elements/entscheidung.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "story/CSVReader.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "support/StoryStage.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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

    // ---- the steps of a reader who reads on through a whole chapter

    // The keywords the decision on offer stores for answer 1 and 2.
    std::pair<std::string, std::string> Offered() {
        auto* button = Active("Button1")->GetComponent<BottomButton>();
        entscheidung* decision = button && button->myTarget ? button->myTarget->GetComponent<entscheidung>() : nullptr;
        if (!decision || decision->myParameters.size() < 2)
            return {};
        return {decision->myParameters[0], decision->myParameters[1]};
    }

    // Answer n of the decision on offer (both answers are ready), once it has faded in.
    void TapAnswer(int n) {
        StepFor(0.4);
        std::string why;
        if (!driver->Tap("Button" + std::to_string(n), &why))
            throw ReaderStuck("answer " + std::to_string(n) + " cannot be tapped: " + why);
        StepUntil([&] { return !Active("Button1"); }, 2);
    }

    // The next of the planned words into the typing field on offer.
    void TypeNext(std::deque<std::string>& words, double settle) {
        if (words.empty())
            throw ReaderStuck("more typing fields than planned");
        TypeWord(words.front());
        words.pop_front();
        StepUntil([&] { return !Active("Eingabe"); }, settle);
    }

    // The roulette on offer: spun, stopped and taken.
    void SpinRoulette() {
        TapWhenReady("Start");
        StepFor(0.6);
        TapWhenReady("Start");
        TapWhenReady("OK", 3);
        StepUntil([&] { return !Active("Zufall"); }, 2);
    }

    // One stroke across the middle of the board in `colour`, then the save button; the story
    // goes on while the board fades.
    void DrawStroke(const std::string& colour) {
        StepFor(0.6);
        TapWhenReady(colour);
        driver->Press({-170, 140});
        driver->Step();
        for (int k = 1; k <= 17; ++k) {
            driver->Move({-170.0f + 20.0f * static_cast<float>(k), 140.0f});
            driver->Step();
        }
        driver->Release();
        driver->Step();
        TapWhenReady("Speichern");
        StepUntil([&] { return !Ready("Speichern"); }, 5);
    }

    // Taps the first of the buttons that take the story on (word button, arrow, pen, card) that
    // is ready, and lets the story go on for `settle` seconds; false where none is.
    bool TapToGoOn(double settle) {
        for (const char* name : {"weiterbutton", "Wartepfeil", "Stift", "Weiterlesen", "Juhu"})
            if (Ready(name)) {
                StepFor(0.3);
                std::string why;
                if (!driver->Tap(name, &why))
                    throw ReaderStuck(std::string(name) + ": " + why);
                StepFor(settle);
                return true;
            }
        return false;
    }

    std::string Transcript() {
        std::ifstream in(Folder() / "transcript.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

// The story screen with every line the interpreter takes up recorded, with its script.
class StoryLinesRun : public StoryScreenRun {
protected:
    struct Visit {
        std::string script;
        int line;
        std::string typ;
    };

    void SetUp() override {
        StoryScreenRun::SetUp();
        sink = AddLogSink([this](LogLevel, std::string_view text) { RecordLine(text); });
    }
    void TearDown() override {
        RemoveLogSink(sink);
        StoryScreenRun::TearDown();
    }

    void RecordLine(std::string_view text) {
        static const std::regex line("^nächste Zeile \\+ ([0-9]+) ([A-Za-z_]*)");
        std::match_results<std::string_view::const_iterator> m;
        if (!app || !std::regex_search(text.begin(), text.end(), m, line))
            return;
        Object* content = E().Find("Content");
        auto* script = content ? content->GetComponent<Content_Script>() : nullptr;
        if (script)
            visits.push_back({script->meinCSV, std::stoi(m[1].str()), m[2].str()});
    }

    std::set<int> LinesOf(const std::string& script) const {
        std::set<int> out;
        for (const Visit& v : visits)
            if (v.script == script)
                out.insert(v.line);
        return out;
    }

    // Every line of the script of content/ was taken up; a line that no `reader` reaches is named.
    void ExpectEveryLineReached(const std::string& script, const std::string& reader) {
        const auto rows = CSVReader::ReadFile(std::filesystem::path(KAPITEL_CONTENT_DIR) / "csv" / (script + ".csv"));
        ASSERT_TRUE(rows) << script;
        const std::set<int> reached = LinesOf(script);
        std::string missed;
        for (int line = 1; line < static_cast<int>(rows->size()); ++line)
            if (!reached.count(line))
                missed += " " + std::to_string(line);
        EXPECT_TRUE(missed.empty()) << script << ": no " << reader << " reaches line" << missed;
    }

    std::vector<Visit> visits;
    int sink = 0;
};

} // namespace kap::test
