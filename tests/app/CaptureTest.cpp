// Screen captures: sizes by factor, refused factors, where files go, the RGB copy.
#include "app/SdlRenderer.h"
#include "app/SdlScreenCapture.h"
#include "engine/EngineSetup.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/gfx/Texture.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kap {
namespace {

// One engine and one capture object serve the whole test, so the order matters: the portrait sizes
// are checked first, then the capture is resized for the letterboxed copy.
TEST(ScreenCaptureTest, CapturesAtTheFactorsAskedForAndRefusesOthers) {
    Engine engine;
    RegisterEngineClasses();
    Camera::SetScreenSize(750, 1334);
    test::TempFolder folder;
    // The test does not create this folder itself, so the first capture has to succeed although
    // nothing here made its directory.
    const auto dir = folder / "data";
    engine.services.dataDir = dir.string();
    // A red band over the top 100 units (world space is canvas space without a camera).
    auto band = std::make_shared<Texture>(750, 100);
    band->Fill({255, 0, 0, 255});
    Object& o = engine.CreateRoot("Top");
    // The canvas runs from y -667 to 667. A band 100 units high centred at 617 covers 567 to 667
    // and so touches the top edge.
    o.localPosition = {0, 617, 0};
    o.AddComponent<SpriteRenderer>().sprite.sprite = std::make_shared<Sprite>(Sprite::Whole(band, {0.5f, 0.5f}, 1));

    SdlScreenCapture capture(engine);
    EXPECT_EQ(capture.ScreenWidth(), 450);
    EXPECT_EQ(capture.ScreenHeight(), 800);
    for (int factor : {1, 2, 4}) {
        SCOPED_TRACE(factor);
        auto file = dir / ("shot" + std::to_string(factor) + ".png");
        ASSERT_TRUE(capture.CaptureToPng(file, factor));
        auto bytes = ReadFile(file);
        ASSERT_TRUE(bytes);
        auto image = DecodePng(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 450 * factor);
        EXPECT_EQ(image->height, 800 * factor);
        EXPECT_EQ(image->rgba[0], 255);  // the red band at the top
        EXPECT_EQ(image->rgba[1], 0);
        // Byte offset of the first pixel in the middle row. At factor 1 that is 400 * 450 * 4 =
        // 720000, well below the band, so red must be 0 there.
        size_t mid = (size_t(image->height / 2) * image->width) * 4;
        EXPECT_EQ(image->rgba[mid], 0);
    }
    {
        LogCapture log;
        EXPECT_FALSE(capture.CaptureToPng(dir / "zero.png", 0));
        EXPECT_FALSE(capture.CaptureToPng(dir / "eight.png", 8));
        EXPECT_FALSE(std::filesystem::exists(dir / "zero.png"));
        EXPECT_FALSE(std::filesystem::exists(dir / "eight.png"));
    }
    // A relative name lands in the data folder.
    ASSERT_TRUE(capture.CaptureToPng("relative.png", 1));
    EXPECT_TRUE(std::filesystem::exists(dir / "relative.png"));

    // In 300 x 200 the height decides the scale: 200 / 1334 is about 0.15, which leaves a canvas
    // about 112 pixels wide with bars of about 94 on both sides. Pixel (0, 0) is therefore bar,
    // and (150, 3) lies in the band, which is about 15 pixels high.
    capture.SetScreenSize(300, 200);
    auto rgb = capture.CaptureRgb();
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->Width(), 300);
    EXPECT_EQ(rgb->Height(), 200);
    EXPECT_EQ(rgb->GetPixel(0, 0), (Color32{SdlRenderer::kBarColor.r, SdlRenderer::kBarColor.g, SdlRenderer::kBarColor.b, 255}));
    EXPECT_EQ(rgb->GetPixel(150, 3).r, 255);
    EXPECT_EQ(rgb->GetPixel(150, 100).a, 255);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kap
