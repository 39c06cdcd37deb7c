// The screen fader: the fades in and out of picture and sound, the armed screen load, the timed
// screen change, the sound switch's limit, and the one-call services for buttons.
#include "presentation/FaderScript.h"

#include "PresentationStage.h"
#include "engine/gfx/ScreenCapture.h"
#include "engine/ui/Image.h"
#include "support/TempFolder.h"

#include <vector>

namespace kap::test {
namespace {

// A screen capture double that records what was asked of it.
class RecordingCapture : public ScreenCapture {
public:
    std::vector<std::pair<std::string, int>> shots;
    bool CaptureToPng(const std::filesystem::path& path, int factor) override {
        shots.emplace_back(path.string(), factor);
        return true;
    }
    std::shared_ptr<Texture> CaptureRgb() override { return nullptr; }
    int ScreenWidth() const override { return 450; }
    int ScreenHeight() const override { return 800; }
};

// A screen whose "FadeScreen" covers the canvas; extra fader fields are spliced in.
std::string FaderScreen(const std::string& faderFields = "", bool withImage = true, bool withGameSystem = false) {
    // Each optional piece brings its own comma: the extra fields get one in front, the image ends
    // with one and the game system starts with one. The JSON stays valid whichever are left out,
    // provided `faderFields` has no comma at either end.
    std::string fader = R"({"type": "FaderScript")" + (faderFields.empty() ? "" : ", " + faderFields) + "}";
    std::string image = withImage ? R"({"type": "Image", "color": [0, 0, 0, 0]}, )" : "";
    std::string gs = withGameSystem ? R"(, {"name": "GameSystem", "components": [{"type": "GameSystem"}]})" : "";
    // FadeScreen has size 0, but its anchors span the whole parent, so its real width is that of
    // the 750 wide canvas. The tests read a width above 700 as covering the screen and 0 as out of
    // the way.
    return R"({"objects": [{"name": "Canvas", "rect": {"size": [750, 1334]}, "children": [
        {"name": "FadeScreen", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "components": [)" +
           image + fader + R"(]}]})" + gs + "]}";
}

class FaderTest : public PresentationStage {
protected:
    // Looks up the raw pointers the tests use after the screen's first frame. They belong to this
    // one load: a further call replaces them, and they must not be used once the screen is left.
    // `image` may be null, so it is not required here.
    void OpenFader(const std::string& faderFields = "", bool withImage = true, bool withGameSystem = false) {
        WriteScene("Fade", FaderScreen(faderFields, withImage, withGameSystem));
        Open("Fade");
        screen = Require(engine->Find("FadeScreen"), "no \"FadeScreen\"");
        fader = Require(screen->GetComponent<FaderScript>(), "no FaderScript on \"FadeScreen\"");
        image = screen->GetComponent<Image>();
    }
    // Opens the screen and lets its start fades finish.
    void OpenSettled(const std::string& faderFields = "") {
        OpenFader(faderFields);
        // Three seconds outlast both start fades, 2 seconds of sound and about 2.6 of picture. The
        // test stops here if one is still running, since later frame counts start from a resting
        // fader.
        Run(3);
        Require(!fader->fadeMe && !fader->fadeAudioMe, "the start fades do not end");
    }
    float Listener() const { return audio.ListenerVolume(); }
    bool Left() const { return engine->ActiveSceneName() != "Fade"; }
    // Steps until the screen is left (or the limit); the frames taken, -1 when it never was.
    int FramesUntilLeft(float frame = kFrame, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            engine->Step(frame);
            if (Left())
                return i;
        }
        return -1;
    }

    Object* screen = nullptr;
    FaderScript* fader = nullptr;
    Image* image = nullptr;
};

TEST_F(FaderTest, AScreenStartsFromBlackAndSilence) {
    OpenFader();
    EXPECT_TRUE(fader->fadeMe);
    // One frame has already run, so alpha may be down by 1.5 / 60 to 0.975 and the sound up by 0.5
    // / 60 to about 0.008. Hence the margins instead of exact values.
    EXPECT_GT(image->color.a, 0.95f);
    EXPECT_LT(Listener(), 0.05f);
    EXPECT_GT(screen->RectSize().x, 700);
    // Sound at 0.5 per second: 2 seconds.
    Run(1.9f);
    EXPECT_LT(Listener(), 1);
    EXPECT_GT(Listener(), 0.9f);
    Run(0.15f);
    EXPECT_EQ(Listener(), 1);
    EXPECT_FALSE(fader->fadeAudioMe);
    // Picture: ln(50) / 1.5 = 2.6 seconds, then out of the way.
    Run(0.4f);
    EXPECT_TRUE(fader->fadeMe);
    Run(0.2f);
    EXPECT_FALSE(fader->fadeMe);
    EXPECT_EQ(image->color, (Color{0, 0, 0, 0}));
    EXPECT_EQ(screen->RectSize().x, 0);
    EXPECT_EQ(screen->RectSize().y, 0);
}

TEST_F(FaderTest, FadeAndLoadFadesToBlackWhileTheSoundGoesThenLoads) {
    OpenSettled();
    fader->FadeAndLoad("0_Menu");
    EXPECT_TRUE(fader->fadeOpen);
    EXPECT_EQ(fader->fadeTarget, "0_Menu");
    EXPECT_EQ(image->color.a, 0);
    EXPECT_GT(screen->RectSize().x, 700);
    EXPECT_EQ(Listener(), 1);
    Run(2.05f);
    EXPECT_EQ(Listener(), 0);
    EXPECT_FALSE(Left());
    // After 123 frames the gap to black is 0.975^123, about 0.044, which puts alpha near 0.956.
    // The sound is gone sooner, but the load waits for the picture.
    EXPECT_GT(image->color.a, 0.95f);
    const int frames = FramesUntilLeft();
    EXPECT_EQ(engine->ActiveSceneName(), "0_Menu");
    // About 2.6 seconds in all at 60 frames per second.
    const float seconds = (123.0f + static_cast<float>(frames)) / 60;
    EXPECT_NEAR(seconds, std::log(50.0f) / 1.5f, 0.05f);
}

TEST_F(FaderTest, AFadeOutRunsItsFullCourseAtAnyFrameRate) {
    // From a frame of 1.0 on, the speed 1.5 times the frame time is more than the whole way to
    // black, yet alpha must end at exactly 1 and not beyond.
    for (float frame : {1.0f / 120, 1.0f / 30, 0.1f, 0.5f, 1.0f, 3.0f}) {
        SCOPED_TRACE(frame);
        Restart();
        OpenSettled();
        // A target that is not there keeps the fader alive to look at once the load was tried.
        LogCapture log;
        fader->FadeAndLoad("Nirgends");
        int frames = 0;
        // Alpha is checked before each step, so no frame may show 0.98 or more while the fade is
        // still on: that is the threshold from which it snaps to 1. The cap of 10000 ends the loop
        // if the fade never does.
        while (fader->fadeMe && frames < 10000) {
            EXPECT_TRUE(fader->fadeOpen);
            EXPECT_LT(image->color.a, 0.98f);
            engine->Step(frame);
            ++frames;
        }
        EXPECT_EQ(image->color, (Color{0, 0, 0, 1}));
        // The load is tried once and disarmed, even though it failed.
        EXPECT_FALSE(fader->fadeOpen);
        EXPECT_TRUE(log.Contains("no screen \"Nirgends\""));
    }
}

TEST_F(FaderTest, StartFadeAndLoadAloneLoadsNothingUntilAScreenFadeEnds) {
    OpenSettled();
    // This call fades the sound and arms the load but leaves the picture alone. The armed load
    // waits for the end of a picture fade, so 10 seconds pass without a change until FadeIn
    // supplies one.
    fader->StartFadeAndLoad("0_Menu");
    Run(2.1f);
    EXPECT_EQ(Listener(), 0);
    Run(8);
    EXPECT_FALSE(Left());
    fader->FadeIn();
    // Each frame leaves 1 - 1.5 / 60 = 0.975 of the gap to full alpha. 0.975^154 is about 0.0203
    // and 0.975^155 about 0.0198, the first below 0.02. That is 2.58 seconds, slightly under the
    // 2.6 of the smooth formula.
    EXPECT_EQ(FramesUntilLeft(), 155);
    EXPECT_EQ(engine->ActiveSceneName(), "0_Menu");
}

TEST_F(FaderTest, ASecondFadeAndLoadReplacesTheTargetAndRestartsFromTransparent) {
    WriteScene("Anderswo", R"({"objects": [{"name": "Anders"}]})");
    OpenSettled();
    fader->FadeAndLoad("Anderswo");
    Run(1);
    EXPECT_GT(image->color.a, 0.7f);
    fader->FadeAndLoad("0_Menu");
    EXPECT_EQ(image->color.a, 0);
    // The full 155 frames count from the second call; the 60 already run, which brought alpha to
    // about 0.78, are not credited.
    EXPECT_EQ(FramesUntilLeft(), 155);
    EXPECT_EQ(engine->ActiveSceneName(), "0_Menu");
}

TEST_F(FaderTest, ASplashScreenChangesAfterItsWaitPlusTheSpeedThenFades) {
    OpenFader(R"("fadeWaitTime": 3, "fadeWaitLevel": "0_Menu")");
    // The wait of 3 seconds grows by the fade speed 1.5 to 4.5, which the two runs bracket at 4.4
    // and 4.6. The fade takes 2.58 more, so the change falls near 7.1 seconds, between the checks
    // at 7.0 and 7.3.
    Run(4.4f);
    EXPECT_FALSE(fader->fadeOpen);
    Run(0.2f);
    EXPECT_TRUE(fader->fadeOpen);
    EXPECT_FLOAT_EQ(fader->fadeWaitTime, 4.5f);
    // Then the fade-out of 2.6 seconds.
    Run(2.4f);
    EXPECT_FALSE(Left());
    Run(0.3f);
    EXPECT_EQ(engine->ActiveSceneName(), "0_Menu");
}

TEST_F(FaderTest, StartSettings) {
    // No timed change without fadeWaitSpeed, no start fades when switched off.
    OpenFader(R"("fadeWaitTime": 1, "fadeWaitLevel": "0_Menu", "fadeWaitSpeed": false,
                 "fadeScreenOnStart": false, "fadeAudioOnStart": false, "fadeToSleep": true)");
    EXPECT_FALSE(fader->fadeMe);
    EXPECT_FALSE(fader->fadeAudioMe);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_EQ(platform.screenAwakeCalls, std::vector<bool>{true});
    Run(5);
    EXPECT_FALSE(Left());
}

TEST_F(FaderTest, APreviousLevelKeepsTheSoundAsItIs) {
    store->SetInt("previousLevel", 2);
    audio.SetListenerVolume(0.3f);
    OpenFader();
    EXPECT_FALSE(fader->fadeAudioOnStart);
    EXPECT_FALSE(fader->fadeAudioMe);
    Run(1);
    EXPECT_FLOAT_EQ(Listener(), 0.3f);
    EXPECT_TRUE(fader->fadeMe);
}

TEST_F(FaderTest, WithSoundSwitchedOffTheFadesKeepTheListenerSilent) {
    store->SetInt("SoundAbspielen", 0);
    for (bool withGameSystem : {true, false}) {
        SCOPED_TRACE(withGameSystem ? "GameSystem" : "store only");
        // The listener begins silent, so the test is that no fade raises it: the start fade would
        // otherwise reach 1 in 2 seconds, and FadeAndLoad would begin its fade-out from 1.
        audio.SetListenerVolume(0);
        OpenFader("", true, withGameSystem);
        Run(3);
        EXPECT_EQ(Listener(), 0);
        fader->FadeAndLoad("0_Menu");
        EXPECT_EQ(Listener(), 0);
        Run(1);
        EXPECT_EQ(Listener(), 0);
    }
}

TEST_F(FaderTest, WithoutAnImageNothingFadesAndTheArmedLoadNeverHappens) {
    LogCapture log;
    OpenFader("", false);
    EXPECT_TRUE(log.Contains("no image on \"FadeScreen\""));
    // Without an image the picture fade cannot start, but the load is armed all the same. As it
    // fires at the end of a picture fade, nothing comes to release it.
    fader->FadeAndLoad("0_Menu");
    EXPECT_FALSE(fader->fadeMe);
    EXPECT_TRUE(fader->fadeOpen);
    Run(5);
    EXPECT_FALSE(Left());
    // Only OpenScene changes the screen.
    ASSERT_TRUE(CallByName(*screen, "FaderScript.OpenScene", Arg{std::string("0_Menu")}));
    Run(kFrame);
    EXPECT_EQ(engine->ActiveSceneName(), "0_Menu");
}

TEST_F(FaderTest, AnEmptySceneNameNeverLoads) {
    OpenSettled();
    fader->FadeAndLoad("");
    Run(4);
    EXPECT_FALSE(fader->fadeMe);
    EXPECT_FALSE(Left());
    fader->OpenScene("");
    Run(kFrame);
    EXPECT_FALSE(Left());
}

TEST_F(FaderTest, FadeToWhite) {
    OpenSettled();
    fader->FadeAndLoadWhite("0_Menu");
    EXPECT_EQ(image->color, (Color{1, 1, 1, 0}));
    Run(1);
    EXPECT_EQ(image->color.r, 1);
    EXPECT_GT(image->color.a, 0.7f);
    // The 60 frames of the run above plus these 95 make the same 155 as a fade to black.
    EXPECT_EQ(FramesUntilLeft(), 95);
}

TEST_F(FaderTest, AudioFadesByName) {
    OpenSettled();
    ASSERT_TRUE(CallByName(*screen, "FaderScript.FadeAudioOut"));
    EXPECT_EQ(Listener(), 1);
    Run(1);
    EXPECT_NEAR(Listener(), 0.5f, 0.01f);
    // The new fade starts from its own level, not from the 0.5 reached so far: 0.2 + 2 seconds at
    // 0.2 per second = 0.6. FadeAudioIn likewise drops the 0.6 to 0 at once.
    fader->FadeAudioPrepare(0.2f, 0.2f);
    Run(2);
    EXPECT_NEAR(Listener(), 0.6f, 0.01f);
    ASSERT_TRUE(CallByName(*screen, "FaderScript.FadeAudioIn"));
    EXPECT_EQ(Listener(), 0);
}

TEST_F(FaderTest, ButtonServices) {
    RecordingCapture capture;
    engine->services.capture = &capture;
    OpenSettled();
    ASSERT_TRUE(CallByName(*screen, "FaderScript.MakeScreenshot", Arg{std::string("a.png")}));
    ASSERT_TRUE(CallByName(*screen, "FaderScript.MakeScreenshotx2", Arg{std::string("b.png")}));
    ASSERT_TRUE(CallByName(*screen, "FaderScript.MakeScreenshotx4", Arg{std::string("c.png")}));
    EXPECT_EQ(capture.shots, (std::vector<std::pair<std::string, int>>{{"a.png", 1}, {"b.png", 2}, {"c.png", 4}}));
    ASSERT_TRUE(CallByName(*screen, "FaderScript.OpenUrl", Arg{std::string("https://example.org")}));
    EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"https://example.org"});

    engine->services.capture = nullptr;
    LogCapture log;
    fader->MakeScreenshot("d.png");
    EXPECT_TRUE(log.Contains("no screen capture"));

    ASSERT_TRUE(CallByName(*screen, "FaderScript.FadeOutAndQuit", Arg{1.0f}));
    EXPECT_TRUE(fader->fadeMe);
    EXPECT_TRUE(fader->fadeAudioMe);
    Run(0.9f);
    EXPECT_EQ(platform.quitCalls, 0);
    Run(0.2f);
    EXPECT_EQ(platform.quitCalls, 1);
    ASSERT_TRUE(CallByName(*screen, "FaderScript.QuitGame"));
    EXPECT_EQ(platform.quitCalls, 2);
}

TEST_F(FaderTest, TheStoryFindsTheFaderThroughItsInterface) {
    OpenSettled();
    auto* asFader = screen->GetComponent<ScreenFader>();
    // The interface is a base class and may sit at another address inside the object, so the cast
    // converts the pointer before the two are compared.
    ASSERT_EQ(asFader, static_cast<ScreenFader*>(fader));
    asFader->FadeAndLoad("Interpreter");
    EXPECT_GT(FramesUntilLeft(), 0);
    EXPECT_EQ(engine->ActiveSceneName(), "Interpreter");
}

// Content names the screenshot file: only a PNG name in the data folder or in its "screenshots"
// folder is written; every other name is refused with a log line and writes nothing.
TEST_F(FaderTest, ScreenshotNamesStayInTheDataFolder) {
    RecordingCapture capture;
    engine->services.capture = &capture;
    OpenSettled();
    const std::filesystem::path data = engine->services.dataDir;
    struct Case {
        const char* name;
        bool written;
    };
    // Beyond the plain names: the extension is matched in either case, ".." is refused even behind
    // the allowed folder, and a file name needs something visible before ".png". The backslash is
    // a folder separator on Windows.
    const Case cases[] = {
        {"shot.png", true},          {"Shot.PNG", true},          {"screenshots/shot.png", true},
        {"../shot.png", false},      {"/tmp/shot.png", false},    {"screenshots/../../shot.png", false},
        {"sub/shot.png", false},     {"settings.sqlite3", false}, {".hidden.png", false},
        {"screenshots/", false},     {"", false},                 {"a\\b.png", false},
        {".png", false},             {"shot.png/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.shots.clear();
        LogCapture log;
        fader->MakeScreenshot(c.name);
        EXPECT_EQ(capture.shots.size(), c.written ? 1u : 0u);
        if (c.written)
            EXPECT_EQ(capture.shots[0].first, c.name);
        else
            EXPECT_TRUE(log.Contains("refused")) << log.Text();
    }
    EXPECT_TRUE(std::filesystem::is_directory(data / "screenshots"));

    // A "screenshots" link is not followed, and a folder in the picture's place is not replaced.
    test::TempFolder elsewhere;
    std::filesystem::remove_all(data / "screenshots");
    std::filesystem::create_directory_symlink(elsewhere.Path(), data / "screenshots");
    std::filesystem::create_directories(data / "taken.png");
    // Both names satisfy the rules on the text alone, and "screenshots/shot.png" was accepted in
    // the table above. The refusal must therefore come from a look at what lies on the disk at the
    // time of the call.
    for (const char* name : {"screenshots/shot.png", "taken.png"}) {
        SCOPED_TRACE(name);
        capture.shots.clear();
        LogCapture log;
        fader->MakeScreenshot(name);
        EXPECT_TRUE(capture.shots.empty());
        EXPECT_TRUE(log.Contains("refused")) << log.Text();
    }
}

} // namespace
} // namespace kap::test
