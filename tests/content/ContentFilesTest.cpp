// Every file in content/ loads without a single content error.
#include "app/App.h"
#include "engine/EngineSetup.h"
#include "engine/content/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "story/CSVReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kap {
namespace {

namespace fs = std::filesystem;

// Checks that the content folder loads through the engine's own loaders and that the names written
// in it mean something to the program. FilesBelow finds the files for the tests, and the fixture
// registers the classes once and gives each test its own Engine. Tests that load scenes, templates
// or sprites install the engine systems before the first load. Operation names take two steps:
// CollectOps gathers them from the raw JSON, then SomeClassHasOp looks them up in the class
// registry. The last test compares the written component reference with the one the program makes.
std::vector<fs::path> FilesBelow(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> out;
    if (!fs::is_directory(folder))
        return out;
    for (auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

class ContentFilesTest : public ::testing::Test {
protected:
    // Runs once before the first test, while engine and content below are made anew for each one.
    // The operation test needs only these registrations and installs no systems.
    static void SetUpTestSuite() {
        RegisterEngineClasses();
        RegisterGameClasses();
    }
    Engine engine;
    fs::path content{KAPITEL_CONTENT_DIR};
};

TEST_F(ContentFilesTest, EveryScreenLoadsWithoutErrors) {
    InstallEngineSystems(engine);
    auto scenes = FilesBelow(content / "scenes", ".json");
    // FilesBelow gives an empty list for a missing folder, and the loop would then pass without
    // loading anything.
    ASSERT_FALSE(scenes.empty());
    for (auto& file : scenes) {
        // Made anew for each file, so that the text shown with a failure belongs to that file.
        LogCapture log;
        auto result = SceneLoader::LoadSceneFile(file, engine.resources);
        EXPECT_TRUE(result.ok) << file;
        EXPECT_EQ(result.errors, 0) << file << "\n" << log.Text();
        // Checked besides the count, so a content error that is logged but not counted still
        // fails.
        EXPECT_FALSE(log.Contains("content error")) << file << "\n" << log.Text();
    }
}

TEST_F(ContentFilesTest, EveryTemplateLoadsWithoutErrors) {
    InstallEngineSystems(engine);
    for (auto& file : FilesBelow(content / "ui", ".json")) {
        LogCapture log;
        int errors = 0;
        auto root = SceneLoader::LoadTemplateFile(file, engine.resources, &errors);
        EXPECT_NE(root, nullptr) << file;
        EXPECT_EQ(errors, 0) << file << "\n" << log.Text();
        EXPECT_FALSE(log.Contains("content error")) << file << "\n" << log.Text();
    }
}

// Every operation a call or an animation event of content names ("Op" or "Class.Op"), found
// anywhere in a component's fields.
void CollectOps(const Json& value, const std::string& where, std::vector<std::pair<std::string, std::string>>& out) {
    if (value.is_object()) {
        // An object is recorded and its children are still searched, so calls nested in calls are
        // found too. With {"calls": [{"op": "A.B"}]} in ui/x.json the result is "A.B" at
        // "ui/x.json.calls[0]".
        if (value.contains("op") && value["op"].is_string())
            out.emplace_back(value["op"].get<std::string>(), where);
        for (auto& [key, child] : value.items())
            CollectOps(child, where + "." + key, out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            CollectOps(value[i], where + "[" + std::to_string(i) + "]", out);
    }
}

bool SomeClassHasOp(const std::string& op) {
    const auto dot = op.find('.');
    for (const ClassDesc* c : ClassRegistry::Instance().Classes()) {
        // Without a dot it is enough that one class has the operation. "A.B" is cut at the first
        // dot, and the same class must both pass IsA("A") and have "B".
        if (dot == std::string::npos ? !c->FindOps(op).empty()
                                     : c->IsA(op.substr(0, dot)) && !c->FindOps(op.substr(dot + 1)).empty())
            return true;
    }
    return false;
}

// Calls are resolved when they happen, so a misspelt operation would only show when a reader
// taps; here every name must be one that some class registers.
TEST_F(ContentFilesTest, EveryOperationContentCallsExists) {
    std::vector<std::pair<std::string, std::string>> ops;
    for (const char* folder : {"scenes", "ui"})
        for (auto& file : FilesBelow(content / folder, ".json")) {
            std::ifstream in(file);
            // With exceptions off, text that is not JSON gives a discarded value, which is neither
            // object nor array and so adds no operations.
            CollectOps(Json::parse(in, nullptr, false), fs::relative(file, content).string(), ops);
        }
    // Guards the loop below, which would pass without checking anything if the search found no
    // names.
    ASSERT_GT(ops.size(), 50u);
    for (const auto& [op, where] : ops)
        EXPECT_TRUE(SomeClassHasOp(op)) << "no class has the operation \"" << op << "\" (" << where << ")";
}

// Every sprite of a folder with an "import.json" loads with its settings, and every sprite the
// file names by itself exists (a misspelt name would silently keep the folder's defaults).
TEST_F(ContentFilesTest, EverySpriteSettingsFileFitsItsFolder) {
    InstallEngineSystems(engine);
    for (auto& file : FilesBelow(content / "sprites", ".json")) {
        SCOPED_TRACE(file.string());
        ASSERT_EQ(file.filename(), "import.json") << "the only JSON file in a sprite folder";
        fs::path folder = fs::relative(file.parent_path(), content / "sprites");
        // Sprite names are paths below content/sprites with forward slashes and no extension:
        // a/b.svg gets the prefix "a/" and the name "a/b". For the sprites folder itself the
        // relative path is ".", which must become an empty prefix.
        std::string prefix = folder == "." ? "" : folder.generic_string() + "/";
        LogCapture log;
        for (auto& entry : fs::directory_iterator(file.parent_path())) {
            if (entry.path().extension() == ".svg") {
                EXPECT_NE(engine.resources.LoadSprite(prefix + entry.path().stem().string()), nullptr) << entry.path();
            }
        }
        EXPECT_FALSE(log.Contains("content error")) << log.Text();
        std::ifstream in(file);
        auto j = nlohmann::json::parse(in, nullptr, false);
        // Broken JSON parses to a discarded value and stops the test here, before the lookups
        // below.
        ASSERT_TRUE(j.is_object());
        if (j.contains("sprites")) {
            for (auto& [name, settings] : j["sprites"].items()) {
                EXPECT_TRUE(fs::exists(file.parent_path() / (name + ".svg"))) << name;
            }
        }
    }
}

TEST_F(ContentFilesTest, EveryStoryScriptHasTheHeaderAndRows) {
    for (auto& file : FilesBelow(content / "csv", ".csv")) {
        LogCapture log;
        auto rows = CSVReader::ReadFile(file);
        ASSERT_TRUE(rows) << file;
        // Row 0 is the header, so a script with any content has at least two rows.
        ASSERT_GT(rows->size(), 1u) << file;
        for (std::size_t line = 1; line < rows->size(); ++line)
            EXPECT_TRUE((*rows)[line].contains("Typ")) << file << " line " << line;
    }
}

} // namespace
} // namespace kap

namespace kap {
namespace {

// docs/components.md is what `kapitel --components` prints; regenerate it when a class changes:
//   build/src/app/kapitel --components > docs/components.md
TEST(ComponentReferenceTest, TheDocsListEveryComponentAsTheProgramDoes) {
    std::ifstream in(std::filesystem::path(KAPITEL_CONTENT_DIR).parent_path() / "docs" / "components.md");
    std::stringstream docs;
    docs << in.rdbuf();
    // The whole text must match, spaces and line ends included. A docs file that cannot be opened
    // reads as empty text.
    EXPECT_EQ(docs.str(), ComponentReference()) << "docs/components.md is out of date";
}

} // namespace
} // namespace kap
