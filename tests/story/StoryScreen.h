#pragma once
// A headless story screen for the interpreter's tests: the engine with a settings store on a temp
// file, recording analytics, a "GameSystem" kept across screens, and the story screen's objects
// ("Content" with Content_Script, Content_Config and Blackout; "Spielfeld", "Kapitel-Titel",
// "Knoepfe" with "Button1", "Button2" and "Zufall", the arrow and the panels) built from JSON, with
// test doubles for the elements. Scripts are written inline into a temp content folder that is
// searched before tests/fixtures/story (the element templates under ui/).

#include "engine/EngineSetup.h"
#include "engine/anim/AnimClasses.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavWriter.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/content/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/platform/RecordingAnalytics.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "story/Blackout.h"
#include "story/Content_Config.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/StoryClasses.h"
#include "story/StoryDoubles.h"
#include "story/StoryLaunch.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kap {

// One script line: column name to cell text; absent columns are written empty.
using Line = std::map<std::string, std::string>;

inline const std::vector<std::string>& ScriptColumns() {
    static const std::vector<std::string> columns = {
        "Typ", "Text", "Text_EN", "Folgetext", "Folgetext1", "Folgetext2", "Folgetext3", "Variable1", "Variable2",
        "Variable3", "Variable4", "Antwort1", "Antwort1_EN", "Antwort2", "Antwort2_EN", "Antwort3", "Antwort3_EN",
        "Antwort4", "Antwort4_EN", "Entscheidung1", "Entscheidung1_EN", "Entscheidung2", "Entscheidung2_EN",
        "Sound1", "Sound2", "Einschub", "Einschub_EN", "Weiter", "Ton", "Verzoegerung", "Prefabname"};
    return columns;
}

// Lines 1..count of plain texts "L1", "L2", ... each followed by the next.
inline std::vector<Line> NumberedLines(int count) {
    std::vector<Line> lines;
    for (int k = 1; k <= count; ++k)
        lines.push_back({{"Typ", "standard"}, {"Text", "L" + std::to_string(k)}, {"Text_EN", "E" + std::to_string(k)},
                         {"Folgetext", std::to_string(k + 1)}});
    return lines;
}

class StoryScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStoryClasses();
        RegisterAnimClasses();
        RegisterStoryDoubles();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir = std::filesystem::temp_directory_path() / ("kapitel-story-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "csv");
        std::filesystem::create_directories(dir / "ui");
        // The sounds the fixture templates name, made here so the repository holds text only:
        // a short click and a two-second tone.
        WriteTone(dir / "fx" / "klick.wav", 8000 / 100);
        WriteTone(dir / "fx" / "lang.wav", 8000);
        store = SettingsStore::Open(dir / "settings.sqlite3");
        store->SetString("Language", "");
        store->Save();
        engine = std::make_unique<Engine>();
        InstallEngineSystems(*engine);
        engine->services.store = store.get();
        engine->services.analytics = &analytics;
        engine->services.audio = &audio;
        engine->services.dataDir = (dir / "data").string();
        engine->resources.SetContentFolders({dir, std::filesystem::path(KAPITEL_TEST_FIXTURES) / "story"});
    }

    static void WriteTone(const std::filesystem::path& path, int frames) {
        auto clip = AudioClip::Create(path.stem().string(), frames, 1, 8000);
        std::vector<float> samples(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i)
            samples[static_cast<std::size_t>(i)] = 0.25f * std::sin(static_cast<float>(i) * 0.35f);
        clip->SetData(samples, 0);
        WriteWav(*clip, path);
    }

    void TearDown() override {
        engine.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }

    // Writes "CSV/" + name with the full column header.
    void WriteScript(const std::string& name, const std::vector<Line>& lines) {
        std::string text;
        const auto& columns = ScriptColumns();
        for (std::size_t j = 0; j < columns.size(); ++j)
            text += (j ? ";" : "") + columns[j];
        text += "\n";
        for (const Line& line : lines) {
            for (std::size_t j = 0; j < columns.size(); ++j) {
                auto it = line.find(columns[j]);
                text += (j ? ";" : "") + (it == line.end() ? std::string() : it->second);
            }
            text += "\n";
        }
        WriteRaw(name, text);
    }
    void WriteRaw(const std::string& name, const std::string& text) {
        std::ofstream(dir / "csv" / (name + ".csv"), std::ios::binary) << text;
    }
    // A template of the temp folder, found before the fixtures' one of the same name.
    void WriteTemplate(const std::string& name, const std::string& json) {
        auto path = dir / "ui" / (name + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << json;
    }

    // Makes the game state and the story screen, lets `before` adjust them, and runs the first
    // frame, in which the interpreter's creation runs.
    void Open(const std::string& script, const std::function<void()>& before = {}) {
        Object& g = engine->CreateRoot("GameSystem");
        engine->DontDestroyOnLoad(g);
        g.SetActive(false);
        gs = &g.AddComponent<GameSystem>();
        g.SetActive(true);

        Json doc = Json::parse(ScreenJson());
        doc["objects"][0]["components"][0]["meinCSV"] = script;
        auto result = SceneLoader::ParseScene(doc, "story-test.json", engine->resources);
        ASSERT_EQ(result.errors, 0);
        for (auto& root : result.roots)
            engine->AddRoot(std::move(root));
        column = engine->Find("Content");
        ASSERT_NE(column, nullptr);
        cs = column->GetComponent<Content_Script>();
        if (before)
            before();
        Step();
    }

    void Step() { engine->Step(1.0f / 60); }
    void Run(float seconds) {
        for (int frames = static_cast<int>(seconds * 60 + 0.5f); frames > 0; --frames)
            Step();
    }

    // The names of the story column's elements, in placing order.
    std::vector<std::string> Elements() const {
        std::vector<std::string> names;
        for (auto& child : column->Children())
            if (!child->IsDestroyed())
                names.push_back(child->name);
        return names;
    }
    Object* Element(const std::string& name) const {
        for (auto& child : column->Children())
            if (child->name == name)
                return child.get();
        return nullptr;
    }
    Object* LastElement() const { return column->Children().empty() ? nullptr : column->Children().back().get(); }
    static std::string LabelOf(Object* o) {
        Text* t = o ? o->GetComponentInChildren<Text>(IncludeInactive::Yes) : nullptr;
        return t ? t->text : "<no label>";
    }
    Object* Scene(const std::string& name) const { return engine->FindIncludingInactive(name); }
    template <class T> T& On(const std::string& name) const {
        Object* o = Scene(name);
        EXPECT_NE(o, nullptr) << name;
        T* t = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    std::string TitleText() const { return On<Text>("Kapitel-Titel").text; }
    std::string TitleState() const { return On<Animation>("Kapitel-Titel").CurrentState(); }

    static std::string ScreenJson() {
        return R"({"objects": [
  {"name": "Content", "rect": {"size": [700, 1200]}, "components": [
    {"type": "Content_Script", "StandardVerzoegerungVorWeiter": 0.5,
     "WartePfeil": "Wartepfeil", "meinZeichenBrett": "Zeichenbrett", "AufnahmeFeld": "Aufnahme",
     "KapitelEnde": "KapitelEnde", "ZukunftTitel": "Zukunft", "Bewertungen": "Bewertungen",
     "ZumIntro": "ZumIntro", "ZumMenu": "ZumMenu", "Feuerwerk": "Feuerwerk", "WeisseLinie": "WeisseLinie",
     "meinFortschritt": "Fortschritt", "meinSpeed": "Speed", "myFadeScreen": "FadeScreen"},
    {"type": "Content_Config", "StandardTextFarbe": [0.1, 0.2, 0.3, 1], "StandardTextFont": "DejaVuSerif",
     "StandardTextFontSize": 30, "StandardTextFontLineSpacing": 1.1, "AuswahlTextFarbe": [0.9, 0.5, 0.1, 1],
     "StandardAuswahlFont": "DejaVuSans-Bold", "StandardAuswahlFontSize": 34, "StandardAuswahlFontLineSpacing": 1.3},
    {"type": "Blackout", "Hintergrund": "Hintergrund"}]},
  {"name": "Hintergrund", "components": [{"type": "Image"}]},
  {"name": "Spielfeld", "components": [{"type": "FakeBackdrop"}]},
  {"name": "Kapitel-Titel", "components": [
    {"type": "Text"}, {"type": "AudioSource", "clip": "fx/lang", "playOnAwake": false},
    {"type": "Animation", "playOnEnable": false, "states": [
      {"name": "kapitel_einblenden_neu", "length": 1}, {"name": "kapitel_ausblenden_neu", "length": 1}]}]},
  {"name": "Knoepfe", "children": [
    {"name": "Button1"}, {"name": "Button2"},
    {"name": "Zufall", "active": false, "components": [{"type": "FakeRandomWords"}]}]},
  {"name": "Wartepfeil", "active": false, "components": [{"type": "FakeWaitArrow"}]},
  {"name": "Zeichenbrett", "active": false, "components": [{"type": "FakeDrawingBoard"}]},
  {"name": "Aufnahme", "active": false, "components": [{"type": "FakeRecorder"}]},
  {"name": "KapitelEnde", "active": false, "components": [{"type": "FakeChapterEnd"}]},
  {"name": "Zukunft", "active": false},
  {"name": "Bewertungen", "active": false},
  {"name": "ZumIntro", "active": false},
  {"name": "ZumMenu", "active": false},
  {"name": "Feuerwerk", "active": false},
  {"name": "WeisseLinie"},
  {"name": "Fortschritt", "components": [{"type": "Slider", "maxValue": 7}]},
  {"name": "Speed", "components": [{"type": "Slider",
    "onValueChanged": [{"target": "Content", "op": "Content_Script.SetTextSpeed"}]}]},
  {"name": "FadeScreen", "components": [{"type": "FakeFader"}]}
]})";
    }

    std::filesystem::path dir;
    std::unique_ptr<SettingsStore> store;
    RecordingAnalytics analytics;
    NullAudioDevice audio;
    std::unique_ptr<Engine> engine;
    GameSystem* gs = nullptr;
    Object* column = nullptr;
    Content_Script* cs = nullptr;
};

} // namespace kap
