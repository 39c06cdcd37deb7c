#pragma once
// A story screen for the tests of the timed, arrow, random-word, backdrop and decorative
// elements: "GameSystem", the story column "Content" (interpreter, text styles, blackout), the
// background, the wait arrow with its hint, the chapter title, the chapter end panel, the
// playfield "Spielfeld", the random word panel "Knoepfe/Zufall" and the fireworks. Scripts,
// templates and sounds are written inline by each test into a temporary content folder.

#include "elements/ElementClasses.h"
#include "engine/EngineSetup.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/content/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/platform/RecordingAnalytics.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/tasks/WallClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/StoryClasses.h"
#include "story/StoryLaunch.h"
#include "story/StoryElements.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kap::stage {

namespace fs = std::filesystem;

// One script line: column name to cell.
using Line = std::map<std::string, std::string>;

inline std::string Csv(const std::vector<Line>& lines) {
    static const std::vector<std::string> columns = {
        "Typ",      "Text",      "Text_EN",   "Folgetext", "Folgetext1", "Folgetext2", "Variable1", "Variable2",
        "Variable3", "Einschub", "Einschub_EN", "Weiter",  "Ton",        "Verzoegerung", "Prefabname"};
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

// An animation component with empty states of these names, each `length` seconds long.
inline std::string AnimWith(std::initializer_list<const char*> states, float length = 0.2f) {
    std::string out = R"({"type": "Animation", "states": [)";
    bool first = true;
    for (const char* s : states) {
        out += std::string(first ? "" : ", ") + R"({"name": ")" + s + R"(", "length": )" + std::to_string(length) + "}";
        first = false;
    }
    return out + "]}";
}

inline std::string StoryScreenJson() {
    return std::string(R"({"objects": [
  {"name": "Canvas", "rect": {"size": [750, 1334]}, "children": [
    {"name": "Hintergrund", "rect": {"size": [750, 1334]}, "components": [{"type": "Image"}]},
    {"name": "Content", "rect": {"size": [700, 1000]}, "components": [
      {"type": "Content_Config", "StandardTextFontSize": 30, "StandardAuswahlFontSize": 28},
      {"type": "Content_Script", "StandardVerzoegerungVorWeiter": 0.5, "WartePfeil": "Canvas/Wartepfeil",
       "KapitelEnde": "Canvas/KapitelEnde", "Feuerwerk": "Canvas/Feuerwerk"},
      {"type": "Blackout", "Hintergrund": "Canvas/Hintergrund"}]},
    {"name": "Kapitel-Titel", "rect": {"size": [600, 80]}, "components": [
      {"type": "Text"}, )") + AnimWith({"kapitel_einblenden_neu", "kapitel_ausblenden_neu"}) + R"(,
      {"type": "AudioSource", "enabled": false}, {"type": "kapiteltitel"}]},
    {"name": "Wartepfeil", "active": false, "rect": {"size": [60, 60]}, "components": [
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas/Wartepfeil", "op": "wartepfeil.PfeilGeklickt"}]},
      )" + AnimWith({"wartepfeil_ausblenden"}) + R"(, {"type": "AudioSource", "enabled": false},
      {"type": "wartepfeil", "Extra": "Canvas/Wartepfeil/Hinweis"}],
     "children": [{"name": "Hinweis", "active": false, "rect": {"size": [200, 40]},
                   "components": [{"type": "Text", "text": "Tippe hier"}, )" + AnimWith({"WeiterExtra_Ausblenden"}) + R"(]}]},
    {"name": "KapitelEnde", "active": false, "rect": {"size": [700, 600]}, "components": [
      {"type": "KapitelEnde", "Titel": "Canvas/KapitelEnde/Titel", "Untertitel": "Canvas/KapitelEnde/Untertitel",
       "myWartepfeil": "Canvas/Wartepfeil"}],
     "children": [{"name": "Titel", "rect": {"size": [600, 80]}, "components": [{"type": "Text"}]},
                  {"name": "Untertitel", "rect": {"size": [600, 80]}, "components": [{"type": "Text"}]}]},
    {"name": "Spielfeld", "rect": {"size": [750, 1334]}, "components": [
      {"type": "SpielFeldAnim", "Target": "Canvas/Spielfeld/Titel"}, {"type": "AudioSource", "enabled": false},
      )" + AnimWith({"Viewport_Klein", "Seite001_AllesGelbe", "Seite001_AllesGelbe2", "Wolken"}) + R"(],
     "children": [{"name": "Titel", "rect": {"size": [600, 80]}, "components": [{"type": "Text"}]}]},
    {"name": "Knoepfe", "rect": {"size": [750, 200]}, "children": [
      {"name": "Zufall", "active": false, "rect": {"size": [700, 200]}, "components": [
        {"type": "zufallsgenerator", "targetWort": "Canvas/Knoepfe/Zufall/Wort", "StartButton": "Canvas/Knoepfe/Zufall/Start",
         "OKButton": "Canvas/Knoepfe/Zufall/OK", "randomWorte": ["apfel", "birne", "kirsche", "pflaume"],
         "randomWorteEN": ["apple", "pear", "cherry", "plum"]},
        {"type": "Animation", "states": [
          {"name": "Zufall_OK_Einblenden", "length": 0.2, "tracks": [{"path": "OK", "property": "alpha", "keys": [[0, 0], [0.2, 1]]}]},
          {"name": "Zufall_OK_Ausblenden", "length": 0.2, "tracks": [{"path": "OK", "property": "alpha", "keys": [[0, 1], [0.2, 0]]}]}]}],
       "children": [
         {"name": "Wort", "rect": {"size": [400, 80]}, "components": [{"type": "Text"}]},
         {"name": "Start", "rect": {"size": [200, 80]}, "components": [{"type": "Image"},
           {"type": "Button", "onClick": [{"target": "Canvas/Knoepfe/Zufall", "op": "zufallsgenerator.MacheRandom"}]}],
          "children": [{"name": "Label", "rect": {"size": [200, 80]}, "components": [{"type": "Text"}]}]},
         {"name": "OK", "rect": {"size": [200, 80]}, "components": [{"type": "Image", "color": [1, 1, 1, 0]},
           {"type": "Button", "onClick": [{"target": "Canvas/Knoepfe/Zufall", "op": "zufallsgenerator.SpeichereWort"}]}]}]}]},
    {"name": "Feuerwerk", "active": false, "components": [
      {"type": "Feuerwerk", "MiniMumDelay": 0.5, "MaxiMumDelay": 1.0,
       "Feuerwerke": ["Canvas/Feuerwerk/E0", "Canvas/Feuerwerk/E1", "Canvas/Feuerwerk/E2", "Canvas/Feuerwerk/E3"]}],
     "children": [{"name": "E0", "active": false}, {"name": "E1", "active": false},
                  {"name": "E2", "active": false}, {"name": "E3", "active": false}]}
  ]},
  {"name": "GameSystem", "components": [{"type": "GameSystem"}]}
]})";
}

// A screen fader double: records the screens it was asked to fade to.
class RecordingFader : public Behaviour, public ScreenFader {
public:
    std::vector<std::string> loads;
    void FadeAndLoad(const std::string& sceneName) override { loads.push_back(sceneName); }
    static void Describe(ClassInfo<RecordingFader>&) {}
};

// 2024-05-17 at hh:mm:ss, local time equal to universal time.
inline std::chrono::system_clock::time_point At(int hh, int mm, int ss) {
    using namespace std::chrono;
    return sys_days{year{2024} / 5 / 17} + hours{hh} + minutes{mm} + seconds{ss};
}

class ElementStage : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStoryClasses();
        RegisterElementClasses();
        ClassRegistry::Instance().RegisterOnce<RecordingFader>("RecordingFader");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("kapitel-stage-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir = fs::temp_directory_path() / name;
        fs::remove_all(dir);
        for (const char* sub : {"content/csv", "content/ui", "content/fx", "content/scenes", "data"})
            fs::create_directories(dir / sub);
        store = SettingsStore::Open(dir / "settings.sqlite3");
        store->SetString("Language", "");
        store->Save();
        engine = std::make_unique<Engine>();
        InstallEngineSystems(*engine);
        auto fixed = std::make_unique<FixedWallClock>(At(14, 45, 30));
        clock = fixed.get();
        engine->SetWallClock(std::move(fixed));
        engine->services.store = store.get();
        engine->services.analytics = &analytics;
        engine->services.audio = &audio;
        engine->services.dataDir = (dir / "data").string();
        engine->resources.SetContentFolders({dir / "content"});
        // What every story line needs: an answer echo and a plain text.
        WriteTemplate("antwort", R"({"name": "antwort", "rect": {"size": [600, 60]}, "components": [{"type": "Text"}]})");
        WriteTemplate("standard", R"({"name": "standard", "rect": {"size": [600, 60]},
            "components": [{"type": "Text"}, {"type": "AudioSource", "enabled": false}, {"type": "standardtext"}]})");
        WriteScene("0_Menu", R"({"objects": [{"name": "Menu"}]})");
    }

    void TearDown() override {
        engine.reset();
        store.reset();
        fs::remove_all(dir);
    }

    void WriteScript(const std::string& scriptName, const std::vector<Line>& lines) {
        std::ofstream(dir / "content" / "csv" / (scriptName + ".csv")) << Csv(lines);
    }
    void WriteTemplate(const std::string& templateName, const std::string& json) {
        const fs::path file = dir / "content" / "ui" / (templateName + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
    void WriteScene(const std::string& sceneName, const std::string& json) {
        std::ofstream(dir / "content" / "scenes" / (sceneName + ".json")) << json;
    }
    // A short sound "fx/<name>".
    void WriteSound(const std::string& soundName, int frames = 800) {
        auto clip = std::make_shared<AudioClip>(soundName, 1, 8000, std::vector<float>(static_cast<std::size_t>(frames), 0.25f));
        ASSERT_TRUE(WriteWav(*clip, dir / "content" / "fx" / (soundName + ".wav")));
    }
    ClipRef Clip(const std::string& soundName) {
        ClipRef ref;
        ref.name = "fx/" + soundName;
        ref.clip = engine->resources.LoadClip(ref.name);
        return ref;
    }

    // Loads the story screen without running it.
    void LoadScreen() {
        engine->NewEmptyScene("Interpreter");
        auto result = SceneLoader::ParseScene(nlohmann::json::parse(StoryScreenJson()), "stage.json", engine->resources);
        ASSERT_EQ(result.errors, 0);
        for (auto& root : result.roots)
            engine->AddRoot(std::move(root));
    }
    // Loads the story screen and starts the script at line (one frame).
    void Start(const std::string& scriptName, int line = 1) {
        LoadScreen();
        engine->Get<StoryLaunch>().startScript = scriptName;
        engine->Get<StoryLaunch>().startLine = line;
        engine->Step(kFrame);
    }
    void Run(float seconds, float frame = kFrame) {
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i)
            engine->Step(frame);
    }
    // A recording fader on a fresh "FadeScreen".
    RecordingFader& AddFader() {
        Object& screen = engine->CreateRoot("FadeScreen");
        return screen.AddComponent<RecordingFader>();
    }

    Object* Find(const std::string& objectName) const { return engine->Find(objectName); }
    Object* FindAny(const std::string& objectName) const { return engine->FindIncludingInactive(objectName); }
    Object* Column() const { return Find("Content"); }
    Content_Script* Script() const { return Column()->GetComponent<Content_Script>(); }
    GameSystem* Game() const { return GameSystem::Find(*engine); }
    Object* Element(const std::string& elementName) const { return Column() ? Column()->FindPath(elementName) : nullptr; }
    bool CallByName(Object& target, const std::string& op, const Arg& arg = {}) {
        return ClassRegistry::Instance().Call(target, op, arg, CallOrigin{"test", op});
    }
    // The clip names the audio device was asked to play, in order.
    std::vector<std::string> PlayedClips() const {
        std::vector<std::string> out;
        for (auto& p : audio.plays)
            out.push_back(p.clip);
        return out;
    }

    static constexpr float kFrame = 1.0f / 60;

    fs::path dir;
    std::unique_ptr<SettingsStore> store;
    RecordingAnalytics analytics;
    NullAudioDevice audio;
    FixedWallClock* clock = nullptr;
    std::unique_ptr<Engine> engine;
};

} // namespace kap::stage
