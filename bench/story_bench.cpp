// The story interpreter following a chain of 1,000 control lines in one step: alternating branch
// lines (three keyword tests each against a choices string of twenty keywords) and colour
// switches, ending on a line that stops. Each interpreted line also writes its two debug log lines.

#include "engine/EngineSetup.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/StoryClasses.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace kap;

// Number of control lines in the chain. It sets the script's length, the line number at which the
// chain must end and the item count, so changing it here keeps all three in step.
constexpr int kChain = 1000;

std::string ChainScript() {
    std::string text = "Typ;Text;Folgetext;Folgetext1;Folgetext2;Folgetext3;Variable1;Variable2;Variable3\n";
    for (int line = 1; line <= kChain; ++line) {
        const std::string next = std::to_string(line + 1);
        if (line % 2)
            text += "verzweigung;;;" + next + ";;;nicht;auch_nicht;keins\n";
        else
            text += "farbwechsel;normal;" + next + ";;;;;;\n";
    }
    // This row becomes line kChain + 1, the target of the last control line, and names no line to
    // follow.
    text += "tafelbild;;;;;;;;\n";
    return text;
}

// The engine holds the store as a raw pointer, so the store must outlive it. The folder is
// declared first because both work on files inside it.
struct Screen {
    test::TempFolder folder;
    std::filesystem::path dir;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Engine> engine;
    Content_Script* script = nullptr;

    Screen() {
        RegisterStoryClasses();
        dir = folder.Path();
        std::filesystem::create_directories(dir / "csv");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the engine reads it.
        std::ofstream(dir / "csv" / "Kapitel02.csv", std::ios::binary) << ChainScript();
        store = SettingsStore::Open(dir / "settings.sqlite3");
        store->SetString("Language", "");
        engine = std::make_unique<Engine>();
        InstallEngineSystems(*engine);
        engine->services.store = store.get();
        engine->services.dataDir = (dir / "data").string();
        engine->resources.SetContentFolders({dir});
        Object& g = engine->CreateRoot("GameSystem");
        auto& gs = g.AddComponent<GameSystem>();
        // Gives "|wort0||wort1|" and so on up to "|wort19|", 150 characters in which none of the
        // chain's three keywords occurs.
        for (int k = 0; k < 20; ++k)
            gs.myChoices += "|wort" + std::to_string(k) + "|";
        auto scene = SceneLoader::ParseScene(
            Json::parse(R"({"objects": [{"name": "Content", "components": [{"type": "Content_Script",
                            "meinCSV": "Kapitel02"}]}]})"),
            "bench.json", engine->resources);
        for (auto& root : scene.roots)
            engine->AddRoot(std::move(root));
        engine->Step(1.0f / 60);  // creation: reads the script and follows the chain once
        script = engine->Find("Content")->GetComponent<Content_Script>();
    }
    ~Screen() {
        engine.reset();
        store.reset();
    }
};

void BM_ControlChain(benchmark::State& state) {
    Screen screen;
    // Without this check a chain that broke off early would be timed as a very fast one.
    if (screen.script->AktuelleZeile != kChain + 1) {
        state.SkipWithError("the chain did not run through");
        return;
    }
    for (auto _ : state) {
        // The previous run left the number at 1001, so without the reset only the first pass would
        // follow the chain.
        screen.script->AktuelleZeile = 1;
        screen.script->InterpretiereCSV();
        benchmark::DoNotOptimize(screen.script->AktuelleZeile);
    }
    // The closing line is not counted. With 1000 items per pass, a pass of 500 microseconds means
    // 500 nanoseconds per control line.
    state.SetItemsProcessed(state.iterations() * kChain);
}
BENCHMARK(BM_ControlChain)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
