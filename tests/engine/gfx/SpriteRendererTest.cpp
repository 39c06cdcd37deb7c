// The SpriteRenderer component: its content fields, loading by name, its drawn bounds.
#include "engine/EngineSetup.h"
#include "engine/content/SceneLoader.h"
#include "engine/gfx/GfxClasses.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace kap {
namespace {

class SpriteRendererTest : public ::testing::Test {
protected:
    // Each test gets its own content folder, and the picture has to be on disk under sprites
    // before SetContentFolders points the engine there. The name "test/bar" used in the tests
    // stands for sprites/test/bar.png, without folder or extension.
    void SetUp() override {
        dir = folder.Path();
        std::filesystem::create_directories(dir / "sprites" / "test");
        Texture t(40, 20);
        t.Fill({255, 0, 0, 255});
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // picture.
        ASSERT_TRUE(SavePng(t, dir / "sprites" / "test" / "bar.png"));
        InstallEngineSystems(engine);
        RegisterGfxClasses();
        engine.resources.SetContentFolders({dir});
    }
    // Members are destroyed in reverse order, so the engine goes before the folder that holds its
    // content.
    test::TempFolder folder;
    std::filesystem::path dir;
    Engine engine;
};

TEST_F(SpriteRendererTest, ContentSetsEveryFieldAndCopiesKeepThem) {
    auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Ship", "components": [
        {"type": "SpriteRenderer", "sprite": "test/bar", "color": [1, 0.5, 0.25, 0.5],
         "flipX": true, "flipY": false, "sortingOrder": 7}]}]})");
    auto result = SceneLoader::ParseScene(doc, "test.json", engine.resources);
    ASSERT_EQ(result.roots.size(), 1u);
    Object& ship = engine.AddRoot(std::move(result.roots[0]));
    auto* s = ship.GetComponent<SpriteRenderer>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->sprite.sprite);
    // The width of 40 comes from the picture written in SetUp, which shows that the file itself
    // was loaded.
    EXPECT_EQ(s->sprite.sprite->rect.w, 40);
    EXPECT_EQ(s->color, (Color{1, 0.5f, 0.25f, 0.5f}));
    EXPECT_TRUE(s->flipX);
    EXPECT_FALSE(s->flipY);
    EXPECT_EQ(s->sortingOrder, 7);
    // The pointer is to the field itself, so a write through it changes the colour that is drawn.
    EXPECT_EQ(s->AnimatedColor(), &s->color);

    auto copy = ship.Clone();
    auto* c = copy->GetComponent<SpriteRenderer>();
    ASSERT_NE(c, nullptr);
    // This compares pointers: the copy shares the loaded sprite instead of holding a second one.
    EXPECT_EQ(c->sprite.sprite, s->sprite.sprite);
    EXPECT_EQ(c->sortingOrder, 7);
    EXPECT_TRUE(c->flipX);
}

TEST_F(SpriteRendererTest, SetSpriteByNameAndAnUnknownNameLeavesNone) {
    Object& o = engine.CreateRoot("Thing");
    auto& s = o.AddComponent<SpriteRenderer>();
    // The first change goes through the class registry by name with a string argument, the later
    // one calls the method directly.
    ClassRegistry::Instance().Call(o, "SpriteRenderer.SetSprite", Arg(std::string("test/bar")), CallOrigin{});
    ASSERT_TRUE(s.sprite.sprite);
    EXPECT_EQ(s.sprite.name, "test/bar");
    LogCapture log;
    s.SetSprite("test/missing");
    // A failed lookup drops the earlier sprite rather than keeping it, and without a sprite the
    // bounds have no width.
    EXPECT_FALSE(s.sprite.sprite);
    EXPECT_EQ(s.LocalBounds().w, 0);
}

TEST_F(SpriteRendererTest, BoundsSitAroundThePivotAndFlipAboutTheOrigin) {
    auto t = std::make_shared<Texture>(200, 100);
    // At 100 pixels per unit the 200 by 100 picture is 2 by 1 units. With the pivot at 0 it spans
    // x from 0 to 2, and flipping negates that to -2 to 0, hence x = -2 with the same width.
    struct Case {
        const char* name;
        Vec2 pivot;
        bool flipX, flipY;
        Rect bounds;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, false, false, {-1, -0.5f, 2, 1}},
        {"pivot at the bottom-left", {0, 0}, false, false, {0, 0, 2, 1}},
        {"pivot at the bottom-left, mirrored across", {0, 0}, true, false, {-2, 0, 2, 1}},
        {"pivot at the top-right, mirrored both ways", {1, 1}, true, true, {0, 0, 2, 1}},
        {"centred and mirrored: unchanged", {0.5f, 0.5f}, true, true, {-1, -0.5f, 2, 1}},
    };
    Object& o = engine.CreateRoot("Thing");
    auto& s = o.AddComponent<SpriteRenderer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same component serves every case, so the bounds have to follow the current sprite
        // and flips, not values kept from an earlier case.
        s.sprite.sprite = std::make_shared<Sprite>(Sprite::Whole(t, c.pivot, 100));
        s.flipX = c.flipX;
        s.flipY = c.flipY;
        Rect b = s.LocalBounds();
        EXPECT_FLOAT_EQ(b.x, c.bounds.x);
        EXPECT_FLOAT_EQ(b.y, c.bounds.y);
        EXPECT_FLOAT_EQ(b.w, c.bounds.w);
        EXPECT_FLOAT_EQ(b.h, c.bounds.h);
    }
}

} // namespace
} // namespace kap
