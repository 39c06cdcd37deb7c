#pragma once
// A small story screen for the element tests: "GameSystem", the story column "Content" with the
// interpreter and its text styles, the wait arrow, the fireworks and the bottom bar "Knoepfe"
// with its two answer buttons. Scripts are written inline by each test into a temporary content
// folder; the element templates come from tests/fixtures/elements/ui.

#include "elements/ElementClasses.h"
#include "engine/EngineSetup.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/content/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/platform/RecordingAnalytics.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/StoryClasses.h"
#include "story/StoryLaunch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kap::test {

namespace fs = std::filesystem;

// One script line: column name to cell.
using Line = std::map<std::string, std::string>;

inline const std::vector<std::string>& ScriptColumns() {
    static const std::vector<std::string> columns = {
        "Typ",       "Text",      "Text_EN",   "Folgetext",     "Folgetext1",    "Folgetext2", "Variable1",
        "Variable2", "Variable3", "Variable4", "Antwort1",      "Antwort2",      "Antwort3",   "Antwort4",
        "Sound1",    "Sound2",    "Einschub",  "Entscheidung1", "Entscheidung2", "Weiter",     "Ton",
        "Verzoegerung", "Prefabname"};
    return columns;
}

// A story script with every column; each cell quoted, so texts may hold semicolons.
inline std::string Csv(const std::vector<Line>& lines) {
    std::string out;
    const auto& columns = ScriptColumns();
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

inline const char* kStoryScreen = R"({"objects": [
  {"name": "Canvas", "rect": {"size": [750, 1334]}, "children": [
    {"name": "Content", "rect": {"size": [700, 1000]}, "components": [
      {"type": "Content_Config", "StandardTextFont": "DejaVuSans", "StandardAuswahlFont": "DejaVuSerif",
       "StandardTextFontSize": 30, "StandardAuswahlFontSize": 28},
      {"type": "Content_Script", "StandardVerzoegerungVorWeiter": 0.5,
       "WartePfeil": "Canvas/WartePfeil", "Feuerwerk": "Canvas/Feuerwerk"}]},
    {"name": "WartePfeil", "active": false, "rect": {"size": [50, 50]}},
    {"name": "Feuerwerk", "active": false},
    {"name": "Knoepfe", "rect": {"size": [750, 200]}, "position": [0, -560], "children": [
      {"name": "Button1", "active": false, "rect": {"size": [300, 100]}, "position": [-180, 0],
       "components": [{"type": "Image"},
                      {"type": "Button", "onClick": [{"target": "Canvas/Knoepfe/Button1", "op": "BottomButton.CallButton"}]},
                      {"type": "BottomButton"},
                      {"type": "AudioSource", "enabled": false}],
       "children": [{"name": "Label", "rect": {"size": [280, 80]}, "components": [{"type": "Text"}]}]},
      {"name": "Button2", "active": false, "rect": {"size": [300, 100]}, "position": [180, 0],
       "components": [{"type": "Image"},
                      {"type": "Button", "onClick": [{"target": "Canvas/Knoepfe/Button2", "op": "BottomButton.CallButton"}]},
                      {"type": "BottomButton"},
                      {"type": "AudioSource", "enabled": false}],
       "children": [{"name": "Label", "rect": {"size": [280, 80]}, "components": [{"type": "Text"}]}]}
    ]}
  ]},
  {"name": "GameSystem", "components": [{"type": "GameSystem"}]}
]})";

class StoryScreen : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStoryClasses();
        RegisterElementClasses();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("kapitel-elements-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir = fs::temp_directory_path() / name;
        fs::remove_all(dir);
        fs::create_directories(dir / "content" / "csv");
        fs::create_directories(dir / "content" / "fx");
        fs::create_directories(dir / "data");
        store = SettingsStore::Open(dir / "settings.sqlite3");
        // German, so that the scripts' German columns are read.
        store->SetString("Language", "");
        store->Save();
        engine = std::make_unique<Engine>();
        InstallEngineSystems(*engine);
        engine->services.store = store.get();
        engine->services.analytics = &analytics;
        engine->services.audio = &audio;
        engine->services.dataDir = (dir / "data").string();
        engine->resources.SetContentFolders({dir / "content", fs::path(KAPITEL_TEST_FIXTURES) / "elements"});
    }

    void TearDown() override {
        engine.reset();
        store.reset();
        fs::remove_all(dir);
    }

    void WriteScript(const std::string& scriptName, const std::vector<Line>& lines) {
        std::ofstream(dir / "content" / "csv" / (scriptName + ".csv")) << Csv(lines);
    }

    // A short click sound "fx/<name>".
    void WriteSound(const std::string& soundName) {
        auto clip = std::make_shared<AudioClip>(soundName, 1, 8000, std::vector<float>(800, 0.25f));
        ASSERT_TRUE(WriteWav(*clip, dir / "content" / "fx" / (soundName + ".wav")));
    }

    // Loads the story screen (without running it).
    void LoadScreen() {
        engine->NewEmptyScene("Interpreter");
        auto result = SceneLoader::ParseScene(nlohmann::json::parse(kStoryScreen), "story-screen.json", engine->resources);
        ASSERT_EQ(result.errors, 0);
        for (auto& root : result.roots)
            engine->AddRoot(std::move(root));
    }

    // Loads the story screen and starts the script at line.
    void Start(const std::string& scriptName, int line = 1) {
        LoadScreen();
        engine->Get<StoryLaunch>().startScript = scriptName;
        engine->Get<StoryLaunch>().startLine = line;
        engine->Step(kFrame);
    }

    // Steps frames for that many seconds (rounded to whole frames).
    void Run(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            engine->Step(kFrame);
    }

    Object* Column() const { return engine->Find("Content"); }
    Content_Script* Script() const { return Column()->GetComponent<Content_Script>(); }
    GameSystem* Game() const { return GameSystem::Find(*engine); }
    // The placed element of that name (elements are named after their line's text).
    Object* Element(const std::string& elementName) const {
        Object* column = Column();
        if (column)
            for (auto& child : column->Children())
                if (child->name == elementName && !child->IsDestroyed())
                    return child.get();
        return nullptr;
    }
    // The labels of the column's active elements, in order.
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> out;
        for (auto& child : Column()->Children())
            if (child->ActiveSelf())
                if (Text* t = child->GetComponentInChildren<Text>(IncludeInactive::Yes))
                    out.push_back(t->GetText());
        return out;
    }
    int ChildCount() const { return static_cast<int>(Column()->Children().size()); }
    void Tap(Object& o) { engine->Get<UiInput>().Tap(o); }
    bool CallByName(Object& target, const std::string& op, const Arg& arg = {}) {
        return ClassRegistry::Instance().Call(target, op, arg, CallOrigin{"test", op});
    }

    static constexpr float kFrame = 1.0f / 60;

    fs::path dir;
    std::unique_ptr<SettingsStore> store;
    RecordingAnalytics analytics;
    NullAudioDevice audio;
    std::unique_ptr<Engine> engine;
};

} // namespace kap::test
