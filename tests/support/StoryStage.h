#pragma once
// The one stage for the tests of the story and of everything that runs on the story screen.
// Everything here is in namespace kap::test.
//
//   Line, ScriptColumns, ScriptCsv   one story script line as column -> cell, and the one writer
//                                    of scripts (every non-empty cell quoted).
//   StageFiles                       a fresh temporary folder for one test (TempFolder) with
//                                    content/ (csv/, ui/, fx/, scenes/) and data/, and writers for
//                                    scripts, templates, screens and sounds. Tests that drive the
//                                    whole app use it on its own.
//   StoryStage                       a GoogleTest fixture: StageFiles and an engine with a
//                                    settings store in the folder, recording analytics, a silent
//                                    audio device, a recording platform, the story's classes, and
//                                    the screen the test's fixture passes in (StageSetup).
//
// Set-up failures stop the test: the helpers throw StageError, which GoogleTest reports as a
// failure of the test ("C++ exception with description ... thrown in the test body") and which
// ends the test there, so no test goes on with half a stage.

#include "engine/EngineSetup.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/content/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/platform/RecordingAnalytics.h"
#include "engine/platform/RecordingPlatform.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/tasks/WallClock.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/StoryClasses.h"
#include "story/StoryLaunch.h"
#include "support/ScriptColumns.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kap::test {

// A stage that cannot be built; ends the test that asked for it.
class StageError : public std::runtime_error {
public:
    explicit StageError(const std::string& what) : std::runtime_error("story stage: " + what) {}
};

// What the helpers of a stage check instead of ASSERT_*, which in a helper returns from the
// helper only and leaves the test running on a half-built stage.
inline void Require(bool holds, const std::string& what) {
    if (!holds)
        throw StageError(what);
}
template <class T> T* Require(T* part, const std::string& what) {
    if (!part)
        throw StageError(what);
    return part;
}

// One script line: column name to cell text; columns it does not name are written empty.
using Line = std::map<std::string, std::string>;

// A story script: the header, then one line per Line. A non-empty cell is quoted, so texts may
// hold semicolons; an empty one stays empty, as authoring tools write it (a line without "Typ"
// is then skipped by the reader). A cell cannot hold a double quote or a line break (the reader's
// cell and line rules know no escape for them), and a Line naming a column outside `columns` is
// a typo; both are stage errors.
inline std::string ScriptCsv(const std::vector<Line>& lines,
                             const std::vector<std::string>& columns = ScriptColumns()) {
    std::string out = ScriptHeader(columns);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        for (const auto& [column, cell] : line) {
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                throw StageError("line " + std::to_string(n + 1) + " names the unknown column \"" + column + "\"");
            if (cell.find_first_of("\"\r\n") != std::string::npos)
                throw StageError("line " + std::to_string(n + 1) + ", column \"" + column +
                                 "\": a cell cannot hold a double quote or a line break");
        }
        for (std::size_t j = 0; j < columns.size(); ++j) {
            auto it = line.find(columns[j]);
            out += j ? ";" : "";
            if (it != line.end() && !it->second.empty())
                out += "\"" + it->second + "\"";
        }
        out += "\n";
    }
    return out;
}

// Lines 1..count of plain texts "L1", "L2", ... (English "E1", ...), each followed by the next.
inline std::vector<Line> NumberedLines(int count) {
    std::vector<Line> lines;
    for (int k = 1; k <= count; ++k)
        lines.push_back({{"Typ", "standard"},
                         {"Text", "L" + std::to_string(k)},
                         {"Text_EN", "E" + std::to_string(k)},
                         {"Folgetext", std::to_string(k + 1)}});
    return lines;
}

// 2024-05-17 at hh:mm:ss, local time equal to universal time.
inline std::chrono::system_clock::time_point At(int hh, int mm, int ss) {
    using namespace std::chrono;
    return sys_days{year{2024} / 5 / 17} + hours{hh} + minutes{mm} + seconds{ss};
}

// A folder of one test's own: content/ (searched first for scripts, templates, screens and
// sounds) and data/ (the persistent data folder), removed with everything in it afterwards.
class StageFiles {
public:
    StageFiles() { NewFolder(); }

    // Replaces the folder by a fresh, empty one (the old one is removed).
    void NewFolder() {
        folder_ = std::make_unique<TempFolder>();
        if (folder_->Path().empty())
            throw StageError("no temporary folder could be made");
        for (const char* sub : {"content/csv", "content/ui", "content/fx", "content/scenes", "data"})
            std::filesystem::create_directories(*folder_ / sub);
    }

    const std::filesystem::path& Folder() const { return folder_->Path(); }
    std::filesystem::path ContentFolder() const { return *folder_ / "content"; }
    std::filesystem::path DataFolder() const { return *folder_ / "data"; }

    // "CSV/" + name, with the given columns (every column by default).
    void WriteScript(const std::string& name, const std::vector<Line>& lines,
                     const std::vector<std::string>& columns = ScriptColumns()) const {
        WriteRaw(name, ScriptCsv(lines, columns));
    }
    // "CSV/" + name exactly as given.
    void WriteRaw(const std::string& name, const std::string& text) const {
        Write(ContentFolder() / "csv" / (name + ".csv"), text);
    }
    // "UI/" + name (names may hold folders: "weiter/Normal").
    void WriteTemplate(const std::string& name, const std::string& json) const {
        Write(ContentFolder() / "ui" / (name + ".json"), json);
    }
    // The screen name, loaded by name.
    void WriteScene(const std::string& name, const std::string& json) const {
        Write(ContentFolder() / "scenes" / (name + ".json"), json);
    }
    // "fx/" + name: a quiet tone of that many frames at 8000 per second.
    void WriteSound(const std::string& name, int frames = 800) const {
        std::vector<float> samples(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i)
            samples[static_cast<std::size_t>(i)] = 0.25f * std::sin(static_cast<float>(i) * 0.35f);
        AudioClip clip(name, 1, 8000, std::move(samples));
        const auto path = ContentFolder() / "fx" / (name + ".wav");
        std::filesystem::create_directories(path.parent_path());
        if (!WriteWav(clip, path))
            throw StageError("the sound \"" + path.string() + "\" cannot be written");
    }

private:
    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out.flush())
            throw StageError("\"" + path.string() + "\" cannot be written");
    }

    std::unique_ptr<TempFolder> folder_;
};

// What a fixture of the stage brings: the story screen it plays on, where else its templates
// come from, and the classes its test links.
struct StageSetup {
    // The story screen, {"objects": [...]}; loaded by LoadScreen() and Start().
    std::string screen = {};
    // Searched after the test's own content folder (fixtures of tests/fixtures).
    std::vector<std::filesystem::path> contentFolders = {};
    // Registers the classes of the libraries the test links, and its doubles; the story's and the
    // engine's are registered by the stage.
    std::function<void()> registerClasses = {};
    // A wall clock that stands still at this time (At(hh, mm, ss)); the real clock without it.
    std::optional<std::chrono::system_clock::time_point> wallClock = {};
};

class StoryStage : public ::testing::Test, public StageFiles {
protected:
    explicit StoryStage(StageSetup setup = {}) : setup_(std::move(setup)) {}

    void SetUp() override {
        RegisterStoryClasses();
        if (setup_.registerClasses)
            setup_.registerClasses();
        store = SettingsStore::Open(Folder() / "settings.sqlite3");
        if (!store)
            throw StageError("the settings store cannot be opened");
        // German, so that the scripts' German columns are read.
        store->SetString("Language", "");
        store->Save();
        engine = std::make_unique<Engine>();
        InstallEngineSystems(*engine);
        if (setup_.wallClock) {
            auto fixed = std::make_unique<FixedWallClock>(*setup_.wallClock);
            clock = fixed.get();
            engine->SetWallClock(std::move(fixed));
        }
        engine->services.store = store.get();
        engine->services.analytics = &analytics;
        engine->services.audio = &audio;
        engine->services.platform = &platform;
        engine->services.dataDir = DataFolder().string();
        std::vector<std::filesystem::path> folders{ContentFolder()};
        folders.insert(folders.end(), setup_.contentFolders.begin(), setup_.contentFolders.end());
        engine->resources.SetContentFolders(folders);
    }

    void TearDown() override {
        engine.reset();
        store.reset();
    }

    // A fresh stage in a fresh folder within one test, for a table of cases that each need one.
    void Restart() {
        TearDown();
        NewFolder();
        SetUp();
    }

    // The fixture's story screen as the screen "Interpreter", without running a frame.
    void LoadScreen() { LoadScreen(ParseJson(setup_.screen, "the stage's screen")); }
    void LoadScreen(const Json& screen) {
        if (!screen.is_object() || !screen.contains("objects"))
            throw StageError("this stage has no story screen");
        engine->NewEmptyScene("Interpreter");
        auto result = SceneLoader::ParseScene(screen, "stage-screen.json", engine->resources);
        if (!result.ok || result.errors != 0)
            throw StageError("the story screen has " + std::to_string(result.errors) +
                             " content errors (the log names them)");
        for (auto& root : result.roots)
            engine->AddRoot(std::move(root));
    }
    // Loads the story screen, asks it for the script at that line and runs the first frame, in
    // which the interpreter starts.
    void Start(const std::string& script, int line = 1) {
        LoadScreen();
        Launch().startScript = script;
        Launch().startLine = line;
        Step();
        if (!Column())
            throw StageError("the story screen has no active \"Content\"");
    }

    void Step(float frame = kFrame) { engine->Step(frame); }
    // Steps whole frames for that many seconds.
    void Run(float seconds, float frame = kFrame) {
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i)
            engine->Step(frame);
    }

    StoryLaunch& Launch() { return engine->Get<StoryLaunch>(); }
    Object* Find(const std::string& name) const { return engine->Find(name); }
    Object* FindAny(const std::string& name) const { return engine->FindIncludingInactive(name); }
    Object* Column() const { return Find("Content"); }
    Content_Script* Script() const {
        Object* column = Column();
        return column ? column->GetComponent<Content_Script>() : nullptr;
    }
    GameSystem* Game() const { return GameSystem::Find(*engine); }
    // The placed element of that name (elements are named after their line's text, which may
    // hold a "/"), the first that is not being destroyed; else the object at that path below the
    // column ("Name/Child").
    Object* Element(const std::string& name) const {
        Object* column = Column();
        if (!column)
            return nullptr;
        for (auto& child : column->Children())
            if (child->name == name && !child->IsDestroyed())
                return child.get();
        const auto slash = name.find('/');
        if (slash == std::string::npos)
            return nullptr;
        for (auto& child : column->Children())
            if (child->name == name.substr(0, slash) && !child->IsDestroyed())
                return child->FindPath(name.substr(slash + 1));
        return nullptr;
    }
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

    static Json ParseJson(const std::string& text, const std::string& what) {
        try {
            return Json::parse(text);
        } catch (const Json::exception& e) {
            throw StageError(what + " is not JSON: " + e.what());
        }
    }

    static constexpr float kFrame = 1.0f / 60;

    std::unique_ptr<SettingsStore> store;
    RecordingAnalytics analytics;
    NullAudioDevice audio;
    RecordingPlatform platform;
    FixedWallClock* clock = nullptr;
    std::unique_ptr<Engine> engine;

private:
    StageSetup setup_;
};

} // namespace kap::test
