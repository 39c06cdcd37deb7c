// The gallery screen played headless as a reader would: it loads cleanly, its buttons sound,
// its slider sets their volume, its field takes a name, its bodies can be thrown, and a capture
// of it shows the title.
#include "app/HeadlessDriver.h"
#include "app/SdlScreenCapture.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Texture.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kap {
namespace {

// Starts the whole app headless on the Gallery screen with a temporary data folder and a fixed
// seed. Each test gets its own app, so volume, text and crate position start afresh.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Camera::SetScreenSize(750, 1334);
        dataDir = folder.Path();
        AppOptions o;
        o.dataDir = dataDir.string();
        o.screen = "Gallery";
        o.headless = true;
        o.seed = 1;
        app = std::make_unique<App>(o, AppMode::Headless);
        // Made before Start so that what is logged while the screen loads can be searched. A
        // failed start ends SetUp at the assertion, before a driver is built on the app.
        LogCapture log;
        ASSERT_TRUE(app->Start());
        EXPECT_FALSE(log.Contains("error")) << log.Text();
        EXPECT_FALSE(log.Contains("warning")) << log.Text();
        driver = std::make_unique<HeadlessDriver>(*app);
        driver->Step();
    }
    void TearDown() override {
        // The driver was built on *app, so it goes before the app it works with.
        driver.reset();
        app.reset();
    }
    test::TempFolder folder;
    // Where an object stands on the canvas: interface objects directly, world objects through
    // the main camera.
    Vec2 CanvasOf(const std::string& name) {
        // The name must be one that Find knows, because the result is used at once. Objects with a
        // rectangle give their position unchanged, others pass from world to screen to canvas.
        Object* o = GetEngine().Find(name);
        Vec3 p = o->WorldPosition();
        if (o->HasRect())
            return {p.x, p.y};
        Vec3 screen = Camera::Main(GetEngine())->WorldToScreenPoint(p);
        return Camera::ScreenToCanvasPoint({screen.x, screen.y});
    }
    Engine& GetEngine() { return app->GetEngine(); }

    std::filesystem::path dataDir;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

TEST_F(GalleryTest, ButtonsSoundAtTheVolumeTheSliderSets) {
    auto* audio = dynamic_cast<NullAudioDevice*>(GetEngine().services.audio);
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(driver->Tap("ChimeButton"));
    ASSERT_TRUE(driver->Tap("PopButton"));
    driver->Step();
    // Two taps give exactly two plays, in the order of the taps. The first also shows the volume
    // of 0.8 that holds before the slider is touched.
    ASSERT_EQ(audio->plays.size(), 2u);
    EXPECT_NE(audio->plays[0].clip.find("chime"), std::string::npos);
    EXPECT_NE(audio->plays[1].clip.find("pop"), std::string::npos);
    EXPECT_FLOAT_EQ(audio->plays[0].volume, 0.8f);

    // Press at the slider's left end: the volume drops to nothing.
    Vec2 slider = CanvasOf("VolumeSlider");
    // The press lands 211 units to the left of the slider's own position, at the same height.
    // Pressing there is enough to set the value, no drag is needed.
    driver->Press({slider.x - 235 + 24, slider.y});
    driver->Release();
    driver->Step();
    ASSERT_TRUE(driver->Tap("ChimeButton"));
    driver->Step();
    ASSERT_EQ(audio->plays.size(), 3u);
    EXPECT_NEAR(audio->plays[2].volume, 0, 0.01);
}

TEST_F(GalleryTest, TheFieldTakesATypedNameAndHidesItsPlaceholder) {
    ASSERT_TRUE(driver->Tap("NameField"));
    driver->Type("Lena");
    driver->Step();
    EXPECT_EQ(driver->TextOf("Text"), "Lena");
    EXPECT_EQ(GetEngine().Find("Placeholder"), nullptr) << "the placeholder goes while there is text";
}

TEST_F(GalleryTest, TheCrateFallsAndCanBeThrownWithinThePlayArea) {
    driver->Wait(1.5);
    Vec2 rest = CanvasOf("Crate");
    // The floor is at -618 and the crate's centre rests 50 above it, at -568, give or take 3
    // units.
    EXPECT_NEAR(rest.y, -618 + 50, 3) << "the crate lies on the floor";
    driver->Press(rest);
    for (int i = 1; i <= 10; ++i) {
        // Each frame moves the pointer 20 right and 8 up, ending 200 right and 80 up of the start.
        // Stepping between the moves spreads the drag over ten frames, so the crate is moving when
        // it is let go.
        driver->Move({rest.x + i * 20.0f, rest.y + i * 8.0f});
        driver->Step();
    }
    driver->Release();
    driver->Wait(2);
    Vec2 after = CanvasOf("Crate");
    EXPECT_GT(after.x, rest.x + 150) << "thrown to the right";
    // With the wall at 372 and the crate reaching 50 to each side, its centre can come no further
    // than 322, with one unit of tolerance.
    EXPECT_LT(after.x, 372 - 50 + 1) << "stopped by the right wall";
    EXPECT_NEAR(after.y, -618 + 50, 3) << "back on the floor";
}

TEST_F(GalleryTest, ACaptureShowsTheLightTitleOverTheDarkScreen) {
    auto shot = app->Capture().CaptureRgb();
    ASSERT_TRUE(shot);
    int light = 0, dark = 0;
    for (int y = 24; y < 80; ++y)
        for (int x = 112; x < 338; ++x) {
            Color32 c = shot->GetPixel(x, y);
            // The weights add up to 1000, so the result stays within 0 to 255 in whole numbers.
            // Values from 60 to 200, such as softened letter edges, count as neither light nor
            // dark.
            int luma = (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
            light += luma > 200;
            dark += luma < 60;
        }
    EXPECT_GT(light, 1000);
    // The area holds 226 * 56 = 12656 pixels. Enough must be light to be lettering, yet the dark
    // ground must still outweigh them.
    EXPECT_GT(dark, light);
    ASSERT_TRUE(app->Capture().CaptureToPng("gallery.png", 2));
    EXPECT_TRUE(std::filesystem::exists(dataDir / "gallery.png"));
}

} // namespace
} // namespace kap
