// A sprite folder's import.json sets the pixels per unit and the pivot of its sprites, for the
// folder and per sprite; faults are content errors and leave the defaults.

#include "engine/EngineSetup.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kap {
namespace {

class SpriteImportTest : public ::testing::Test {
protected:
    // Installs the engine's systems and points the resources at the temporary folder before any
    // sprite is asked for.
    void SetUp() override {
        InstallEngineSystems(engine);
        engine.resources.SetContentFolders({tmp.Path()});
    }
    // Saves a 40 x 20 picture and creates its folder. Import creates none, so call this first for
    // each folder or the stream there has nowhere to write.
    void Picture(const std::string& name) {
        std::filesystem::create_directories((tmp.Path() / "sprites" / name).parent_path());
        Texture t(40, 20);
        ASSERT_TRUE(SavePng(t, tmp.Path() / "sprites" / (name + ".png")));
    }
    void Import(const std::string& folder, const std::string& json) {
        std::ofstream(tmp.Path() / "sprites" / folder / "import.json") << json;
    }
    // Declared before the engine and so destroyed after it: the folder stays on disk as long as
    // the engine lives.
    test::TempFolder tmp;
    Engine engine;
};

TEST_F(SpriteImportTest, FolderSettingsAndPerSpriteSettings) {
    Picture("feld/ufo");
    Picture("feld/mond");
    Picture("andere/knopf");
    Import("feld", R"({"pixelsPerUnit": 2, "sprites": {"mond": {"pixelsPerUnit": 0.5, "pivot": [0.5, 0]}}})");
    auto ufo = engine.resources.LoadSprite("feld/ufo");
    auto mond = engine.resources.LoadSprite("feld/mond");
    auto knopf = engine.resources.LoadSprite("andere/knopf");
    ASSERT_TRUE(ufo && mond && knopf);
    EXPECT_FLOAT_EQ(ufo->pixelsPerUnit, 2);
    // 40 pixels at 2 pixels per unit are 20 units. The entry for "mond" replaces the folder's
    // value for that sprite alone.
    EXPECT_FLOAT_EQ(ufo->Size().x, 20);
    EXPECT_EQ(ufo->pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(mond->pixelsPerUnit, 0.5f);
    EXPECT_EQ(mond->pivot, (Vec2{0.5f, 0}));
    EXPECT_FLOAT_EQ(knopf->pixelsPerUnit, 100) << "a folder without import.json keeps the default";
}

TEST_F(SpriteImportTest, FaultsAreContentErrors) {
    struct Case {
        const char* name;
        const char* json;
        float ppu;
    };
    // A file that cannot be read and a value of 0 both fall back to 100. An unknown key is
    // reported too, but the good value of 4 beside it still counts.
    for (const Case& c : {Case{"broken JSON", "{pixelsPerUnit: ", 100}, Case{"a zero", R"({"pixelsPerUnit": 0})", 100},
                          Case{"an unknown key", R"({"pixelsPerUnit": 4, "ppu": 3})", 4}}) {
        SCOPED_TRACE(c.name);
        // The cases reuse one sprite name with a new import.json, so a cached sprite would carry
        // over the settings of the case before.
        engine.resources.ClearCaches();
        Picture("x/bild");
        Import("x", c.json);
        LogCapture log;
        auto s = engine.resources.LoadSprite("x/bild");
        ASSERT_TRUE(s);
        EXPECT_FLOAT_EQ(s->pixelsPerUnit, c.ppu);
        EXPECT_TRUE(log.Contains("content error: sprites/x/import.json")) << log.Text();
    }
}

} // namespace
} // namespace kap
