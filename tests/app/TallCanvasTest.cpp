// The canvas follows a taller window: the width stays 750, the height grows; the shape is taken
// when a screen starts, and --aspect sets it for headless runs. At 0.51 or less the story screen
// gets its tall layout.

#include "app/HeadlessDriver.h"
#include "app/Letterbox.h"
#include "app/SdlScreenCapture.h"
#include "engine/gfx/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "story/Content_Script.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace kap {
namespace {

TEST(TallCanvas, TheHeightFollowsTheOutputsShape) {
    struct Case {
        const char* name;
        int w, h;
        float height;
    } cases[] = {
        {"the phone shape", 750, 1334, 1334},  {"the default window", 450, 800, 1334},
        {"a 9:19.5 phone", 900, 1950, 1625},   {"450 x 900", 450, 900, 1500}, {"453 x 900", 453, 900, 1490.066f},
        {"a wide window keeps 1334", 1000, 800, 1334}, {"a very tall window stops at 3000", 100, 2000, 3000},
        {"no size at all", 0, 0, 1334},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Canvas::HeightFor(c.w, c.h), c.height, 1e-2);
    }
}

TEST(TallCanvas, ATallCanvasFillsItsWindowAndMapsBothWays) {
    Letterbox lb = Letterbox::Fit(450, 900, 1500);
    EXPECT_EQ(lb.x, 0);
    EXPECT_EQ(lb.y, 0);
    EXPECT_EQ(lb.width, 450);
    EXPECT_EQ(lb.height, 900);
    Vec2 top = lb.CanvasToOutput({-375, 750});
    EXPECT_NEAR(top.x, 0, 1e-3);
    EXPECT_NEAR(top.y, 0, 1e-3);
    Vec2 back = lb.OutputToCanvas({225, 900});
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, -750, 1e-3);
    // The same canvas in a window made wider later: bars beside it until the next screen.
    Letterbox wider = Letterbox::Fit(900, 900, 1500);
    EXPECT_EQ(wider.width, 450);
    EXPECT_EQ(wider.x, 225);
}

class TallCanvasApp : public ::testing::Test {
protected:
    void TearDown() override {
        driver.reset();
        app.reset();
    }
    void Start(std::optional<double> aspect, const std::string& screen) {
        {
            auto store = SettingsStore::Open(tmp / "data" / "settings.sqlite3");
            store->SetInt("firstrun", 0);
            store->Save();
        }
        AppOptions o;
        o.dataDir = (tmp / "data").string();
        o.screen = screen;
        o.headless = true;
        o.noAds = true;
        o.aspect = aspect;
        app = std::make_unique<App>(o, AppMode::Headless);
        ASSERT_TRUE(app->Start());
        driver = std::make_unique<HeadlessDriver>(*app);
        driver->Step();
    }
    Object* Canvas() { return driver->GetEngine().Find("Canvas"); }

    test::TempFolder tmp;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

TEST_F(TallCanvasApp, AspectsOf051AndBelowGetTheTallStoryLayout) {
    struct Case {
        double aspect;
        float height;
        bool tall;
    } cases[] = {{0.51, 1470.59f, true}, {0.52, 1442.31f, false}, {0.5625, 1334, false}, {0.46, 1630.43f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        Start(c.aspect, "Interpreter");
        EXPECT_NEAR(kap::Canvas::Height(), c.height, 1e-2);
        EXPECT_NEAR(Canvas()->RectSize().y, c.height, 1e-2);
        EXPECT_EQ(app->Capture().ScreenHeight(), static_cast<int>(std::lround(450 / c.aspect)));
        auto* script = driver->GetEngine().Find("Content")->GetComponent<Content_Script>();
        EXPECT_EQ(script->HauptKameraAspect, c.tall);
        EXPECT_EQ(driver->GetEngine().Find("CamOben") != nullptr, c.tall);
        TearDown();
    }
    // Gone with the app: the next program starts on the phone shape.
    EXPECT_FLOAT_EQ(kap::Canvas::Height(), 1334);
}

TEST_F(TallCanvasApp, ATallCanvasLaysOutToItsEdgesAndTapsReachThem) {
    Start(0.5, "0_Menu");
    driver->Wait(3);
    EXPECT_FLOAT_EQ(Canvas()->RectSize().y, 1500);
    // The background stretches over the whole canvas; the bar's buttons still take taps.
    Object* background = driver->GetEngine().Find("Hintergrund");
    ASSERT_TRUE(background);
    EXPECT_FLOAT_EQ(background->RectSize().y, 1500);
    std::string why;
    EXPECT_TRUE(driver->Tappable("SpieleKnopf", &why)) << why;
}

TEST_F(TallCanvasApp, TheShapeChangesOnlyAtTheNextScreenStart) {
    Start(std::nullopt, "0_Menu");
    EXPECT_FLOAT_EQ(Canvas()->RectSize().y, 1334);
    // The window is made taller while the menu runs.
    kap::Canvas::SetOutputSize(450, 900);
    driver->Step();
    EXPECT_FLOAT_EQ(kap::Canvas::Height(), 1334);
    EXPECT_FLOAT_EQ(Canvas()->RectSize().y, 1334);
    driver->GetEngine().LoadScene("MeineGames");
    driver->Step();
    EXPECT_EQ(driver->GetEngine().ActiveSceneName(), "MeineGames");
    EXPECT_FLOAT_EQ(kap::Canvas::Height(), 1500);
    EXPECT_FLOAT_EQ(Canvas()->RectSize().y, 1500);
    EXPECT_EQ(Camera::ScreenHeight(), 1500);
}

} // namespace
} // namespace kap
