#include "presentation/FaderScript.h"

#include "engine/audio/AudioDevice.h"
#include "engine/gfx/ScreenCapture.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

#include <algorithm>
#include <cmath>

namespace kap {

namespace {

constexpr float kFadeEndMargin = 0.02f;
const Color kBlack{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

} // namespace

void FaderScript::Awake() {
    // The rectangle the screen was authored with is the size a fade covers.
    Object& self = GetObject();
    if (self.HasRect()) {
        const Vec2 size = self.RectSize();
        if (size.x > 0 && size.y > 0) {
            fullRect_ = self.RectTransform();
            fullPosition_ = self.localPosition;
            hasFullRect_ = true;
        }
    }
}

void FaderScript::Start() {
    Engine& engine = GetEngine();
    // 1. The fader sits on "FadeScreen" itself; a fader placed elsewhere uses that object's image.
    if (!myFader) {
        if (Image* own = GetObject().GetComponent<Image>())
            myFader = own;
        else if (Object* screen = engine.Find("FadeScreen"))
            myFader = screen->GetComponent<Image>();
    }
    if (!myFader)
        LogWarning("fader on \"" + GetObject().Path() + "\": no image on \"FadeScreen\"; screen fades and armed loads do not happen");
    // 2.
    if (engine.services.store && engine.services.store->GetInt(SaveKeys::kPreviousLevel, 0) != 0)
        fadeAudioOnStart = false;
    // 3. to 6.
    if (fadeScreenOnStart)
        FadeIn();
    if (fadeAudioOnStart)
        FadeAudioIn();
    if (fadeWaitTime > 0 && fadeWaitSpeed)
        StartSequence(TimedSceneChange());
    if (fadeToSleep && engine.services.platform)
        engine.services.platform->KeepScreenAwake(true);
}

void FaderScript::Update() {
    const float dt = DeltaTime();
    if (fadeMe)
        ScreenFadeStep(dt);
    if (fadeAudioMe)
        AudioFadeStep(dt);
}

void FaderScript::ScreenFadeStep(float dt) {
    Image* image = myFader.Get();
    if (!image) {
        fadeMe = false;
        return;
    }
    const float fraction = std::min(fadeScreenSpeed * dt, 1.0f);
    const Color next = Lerp(image->color, fadeTo, fraction);
    image->color = next;
    if (std::fabs(next.a - fadeTo.a) > kFadeEndMargin)
        return;
    if (fadeTo.a <= 0.5f) {
        // Transparent: out of the way, so that it neither covers nor blocks the screen.
        image->color = Color{0, 0, 0, 0};
        Uncover(*image);
    } else {
        image->color = fadeTo;
    }
    fadeMe = false;
    if (fadeOpen && !fadeTarget.empty()) {
        fadeOpen = false;
        GetEngine().LoadScene(fadeTarget);
    }
}

void FaderScript::AudioFadeStep(float dt) {
    audioLevel_ += fadeAudioS * dt;
    if (audioLevel_ <= 0) {
        audioLevel_ = 0;
        fadeAudioMe = false;
    } else if (audioLevel_ >= 1) {
        audioLevel_ = 1;
        fadeAudioMe = false;
    }
    ApplyListenerVolume();
}

float FaderScript::SoundCeiling() const {
    Engine& engine = GetEngine();
    if (GameSystem* gs = GameSystem::Find(engine))
        return gs->SoundAbspielen == 0 ? 0.0f : 1.0f;
    if (engine.services.store)
        return engine.services.store->GetInt(SaveKeys::kSound, 1) == 0 ? 0.0f : 1.0f;
    return 1;
}

void FaderScript::ApplyListenerVolume() {
    if (AudioDevice* audio = GetEngine().services.audio)
        audio->SetListenerVolume(std::clamp(std::min(audioLevel_, SoundCeiling()), 0.0f, 1.0f));
}

void FaderScript::Cover(Image& image) {
    Object& o = image.GetObject();
    if (hasFullRect_ && &o == &GetObject()) {
        o.RectTransform() = fullRect_;
        o.localPosition = fullPosition_;
        return;
    }
    // Without an authored size: stretch over the parent.
    RectData& rect = o.RectTransform();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {0, 0};
    o.localPosition = {0, 0, o.localPosition.z};
}

void FaderScript::Uncover(Image& image) {
    RectData& rect = image.GetObject().RectTransform();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.sizeDelta = {0, 0};
}

void FaderScript::FadePrepare(Color tempCol, float alpha, Color targetCol) {
    Image* image = myFader.Get();
    if (!image)
        return;
    image->color = Color{tempCol.r, tempCol.g, tempCol.b, alpha};
    Cover(*image);
    fadeTo = targetCol;
    fadeMe = true;
}

void FaderScript::FadeIn() { FadePrepare(kBlack, 1, Color{0, 0, 0, 0}); }
void FaderScript::FadeOut() { FadePrepare(kBlack, 0, kBlack); }
void FaderScript::FadeToWhite() { FadePrepare(kWhite, 0, kWhite); }

void FaderScript::Arm(const std::string& newTarget) {
    fadeOpen = true;
    fadeTarget = newTarget;
}

void FaderScript::StartAudioFadeOut() {
    audioLevel_ = 1;
    fadeAudioS = -fadeAudioSpeed;
    fadeAudioMe = true;
    ApplyListenerVolume();
}

void FaderScript::FadeAndLoad(const std::string& newTarget) {
    Arm(newTarget);
    if (fadeAudioOnExit)
        StartAudioFadeOut();
    FadeOut();
}

void FaderScript::FadeAndLoadWhite(const std::string& newTarget) {
    Arm(newTarget);
    if (fadeAudioOnExit)
        StartAudioFadeOut();
    FadeToWhite();
}

void FaderScript::StartFadeAndLoad(const std::string& newTarget) {
    Arm(newTarget);
    if (fadeAudioOnExit)
        StartAudioFadeOut();
}

void FaderScript::FadeOutAndQuit(float duration) {
    FadeOut();
    if (fadeAudioOnExit)
        StartAudioFadeOut();
    StartSequence(QuitAfter(duration));
}

void FaderScript::FadeAudioIn() { FadeAudioPrepare(0, fadeAudioSpeed); }
void FaderScript::FadeAudioOut() { FadeAudioPrepare(1, -fadeAudioSpeed); }

void FaderScript::FadeAudioPrepare(float currentVol, float AudiofadeSpeed) {
    audioLevel_ = std::clamp(currentVol, 0.0f, 1.0f);
    fadeAudioS = AudiofadeSpeed;
    fadeAudioMe = true;
    ApplyListenerVolume();
}

Sequence FaderScript::TimedSceneChange() {
    // The speed is added as seconds, as the splash screens were timed with it.
    fadeWaitTime += fadeScreenSpeed;
    co_await Wait(fadeWaitTime);
    FadeAndLoad(fadeWaitLevel);
}

Sequence FaderScript::QuitAfter(float duration) {
    co_await Wait(duration);
    QuitGame();
}

void FaderScript::OpenUrl(const std::string& url) {
    if (Platform* platform = GetEngine().services.platform)
        platform->OpenUrl(url);
    else
        LogWarning("fader: no platform to open \"" + url + "\"");
}

void FaderScript::QuitGame() {
    if (Platform* platform = GetEngine().services.platform)
        platform->Quit();
    else
        LogWarning("fader: no platform to quit");
}

void FaderScript::OpenScene(const std::string& scene) {
    if (!scene.empty())
        GetEngine().LoadScene(scene);
}

void FaderScript::Screenshot(const std::string& filename, int factor) {
    ScreenCapture* capture = GetEngine().services.capture;
    if (!capture) {
        LogWarning("fader: no screen capture here; screenshot \"" + filename + "\" not saved");
        return;
    }
    if (filename.empty()) {
        LogWarning("fader: a screenshot needs a file name");
        return;
    }
    if (capture->CaptureToPng(filename, factor))
        LogInfo("screenshot saved: " + filename);
}

void FaderScript::MakeScreenshot(const std::string& filename) { Screenshot(filename, 1); }
void FaderScript::MakeScreenshotx2(const std::string& filename) { Screenshot(filename, 2); }
void FaderScript::MakeScreenshotx4(const std::string& filename) { Screenshot(filename, 4); }

void FaderScript::Describe(ClassInfo<FaderScript>& c) {
    using F = FaderScript;
    c.field("fadeScreenOnStart", &F::fadeScreenOnStart)
        .field("fadeAudioOnStart", &F::fadeAudioOnStart)
        .field("fadeAudioOnExit", &F::fadeAudioOnExit)
        .field("fadeWaitSpeed", &F::fadeWaitSpeed)
        .field("fadeToSleep", &F::fadeToSleep)
        .field("fadeScreenSpeed", &F::fadeScreenSpeed)
        .field("fadeMe", &F::fadeMe)
        .field("fadeTo", &F::fadeTo)
        .field("myFader", &F::myFader)
        .field("fadeTarget", &F::fadeTarget)
        .field("fadeOpen", &F::fadeOpen)
        .field("fadeAudioSpeed", &F::fadeAudioSpeed)
        .field("fadeAudioS", &F::fadeAudioS)
        .field("fadeAudioMe", &F::fadeAudioMe)
        .field("fadeWaitTime", &F::fadeWaitTime)
        .field("fadeWaitLevel", &F::fadeWaitLevel)
        .op("FadeIn", &F::FadeIn)
        .op("FadeOut", &F::FadeOut)
        .op("FadeToWhite", &F::FadeToWhite)
        .op("FadeAndLoad", &F::FadeAndLoad)
        .op("FadeAndLoadWhite", &F::FadeAndLoadWhite)
        .op("StartFadeAndLoad", &F::StartFadeAndLoad)
        .op("FadeOutAndQuit", &F::FadeOutAndQuit)
        .op("FadeAudioIn", &F::FadeAudioIn)
        .op("FadeAudioOut", &F::FadeAudioOut)
        .op("OpenUrl", &F::OpenUrl)
        .op("QuitGame", &F::QuitGame)
        .op("OpenScene", &F::OpenScene)
        .op("MakeScreenshot", &F::MakeScreenshot)
        .op("MakeScreenshotx2", &F::MakeScreenshotx2)
        .op("MakeScreenshotx4", &F::MakeScreenshotx4);
}

} // namespace kap
