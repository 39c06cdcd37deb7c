// The reader's pictures are decoded once per screen start: every caller of a screen gets the
// same pixels, two prefetched files decode side by side, the next screen reads the files afresh,
// a changed file is decoded anew, and a missing or broken one gives nothing.

#include "engine/gfx/PictureCache.h"
#include "engine/gfx/PngCodec.h"
#include "engine/platform/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace kap {
namespace {

class PictureCacheTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, int w, int h) {
        Texture t(w, h);
        t.Fill({1, 2, 3, 255});
        EXPECT_TRUE(SavePng(t, tmp / name));
        return tmp / name;
    }
    test::TempFolder tmp;
    Engine engine;
    PictureCache& cache = PictureCache::For(engine);
};

TEST_F(PictureCacheTest, EveryCallerOfAScreenSharesOneDecode) {
    auto ufo = Write("ufo.png", 30, 10);
    auto projektil = Write("projektil.png", 8, 8);
    cache.Prefetch(ufo);
    cache.Prefetch(projektil);
    cache.Prefetch(ufo);
    auto a = cache.Load(ufo);
    auto b = cache.Load(ufo);
    auto p = cache.Load(projektil);
    ASSERT_TRUE(a && p);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Width(), 30);
    EXPECT_EQ(p->Width(), 8);
    EXPECT_EQ(cache.Decodes(), 2);
}

TEST_F(PictureCacheTest, TheNextScreenDecodesAgainAsDoesAChangedFile) {
    auto ufo = Write("ufo.png", 30, 10);
    auto first = cache.Load(ufo);
    first.reset();  // nobody holds it, the screen still does
    cache.Load(ufo);
    EXPECT_EQ(cache.Decodes(), 1);
    engine.NewEmptyScene("Next");
    engine.Step(1.0f / 60);
    auto again = cache.Load(ufo);
    EXPECT_EQ(cache.Decodes(), 2) << "a new screen start reads the file afresh";
    // Another size on disk is another picture, even while the old one is held.
    Write("ufo.png", 12, 12);
    auto changed = cache.Load(ufo);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->Width(), 12);
    EXPECT_EQ(again->Width(), 30);
}

TEST_F(PictureCacheTest, MissingAndBrokenFilesGiveNothing) {
    EXPECT_EQ(cache.Load(tmp / "none.png"), nullptr);
    cache.Prefetch(tmp / "none.png");
    EXPECT_EQ(cache.Decodes(), 0);
    std::ofstream(tmp / "broken.png") << "not a picture";
    LogCapture log;
    cache.Prefetch(tmp / "broken.png");
    EXPECT_EQ(cache.Load(tmp / "broken.png"), nullptr);
    EXPECT_EQ(cache.Load(tmp / "broken.png"), nullptr);
    EXPECT_EQ(cache.Decodes(), 1) << "a broken file is not decoded again while it stays the same";
    EXPECT_FALSE(log.Text().empty());
}

} // namespace
} // namespace kap
