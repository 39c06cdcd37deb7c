/*
 * Runs a picture fade and a sound fade side by side: a call sets the start values and a flag, and
 * Update moves each fade on until its step clears the flag. Arm only notes a target screen;
 * ScreenFadeStep loads it when the picture has arrived, so a load needs both an armed target and a
 * screen fade. The image is stretched out for a fade and shrunk to nothing once it is transparent,
 * which is why Awake keeps the authored rectangle. The timed screen change and the delayed quit
 * run as sequences beside the fades.
 */
#include "presentation/FaderScript.h"

#include "engine/audio/AudioDevice.h"
#include "engine/gfx/ScreenCapture.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace kap {

namespace {

// Needed because a step covers only a fraction of the remaining way, so short steps come ever
// closer to the target alpha without reaching it.
constexpr float kFadeEndMargin = 0.02f;
const Color kBlack{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

} // namespace

void FaderScript::Awake() {
    // The rectangle the screen was authored with is the size a fade covers.
    Object& self = GetObject();
    if (self.HasRect()) {
        const Vec2 size = self.RectSize();
        // An empty rectangle is not kept, as restoring it would cover nothing; Cover then
        // stretches the image over its parent instead.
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
    // A non-zero previous level has switched this off above. Without the fade-in, Start leaves the
    // listener volume as it finds it.
    if (fadeAudioOnStart)
        FadeAudioIn();
    // Needs both a positive time and the permission flag, so the default time of 0 means no timed
    // change.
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

// Moves the image one frame towards fadeTo and, on arrival, tidies up and carries out an armed
// load.
void FaderScript::ScreenFadeStep(float dt) {
    Image* image = myFader.Get();
    if (!image) {
        fadeMe = false;
        return;
    }
    // At speed 1.5 a frame of 0.02 s covers 0.03 of the remaining way. The cap of 1 is the whole
    // way, reached by frames of about 0.67 s or longer.
    const float fraction = std::min(fadeScreenSpeed * dt, 1.0f);
    const Color next = Lerp(image->color, fadeTo, fraction);
    image->color = next;
    // Only the alpha decides the end; a fade between two colours of equal alpha would end on its
    // first step.
    if (std::fabs(next.a - fadeTo.a) > kFadeEndMargin)
        return;
    if (fadeTo.a <= 0.5f) {
        // Transparent: out of the way, so that it neither covers nor blocks the screen.
        image->color = Color{0, 0, 0, 0};
        Uncover(*image);
    } else {
        // Closes the last gap of up to 0.02, so the screen is fully covered before a load.
        image->color = fadeTo;
    }
    fadeMe = false;
    if (fadeOpen && !fadeTarget.empty()) {
        // Disarmed before the load, so that a later fade does not load the same target again.
        fadeOpen = false;
        GetEngine().LoadScene(fadeTarget);
    }
}

// The sign of fadeAudioS gives the direction, and the fade ends at whichever limit it reaches. At
// 0.5 per second the full way takes 2 seconds.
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

// The running GameSystem takes precedence over the stored setting. With neither, or with no stored
// value, the sound counts as on.
float FaderScript::SoundCeiling() const {
    Engine& engine = GetEngine();
    if (GameSystem* gs = GameSystem::Find(engine))
        return gs->SoundAbspielen == 0 ? 0.0f : 1.0f;
    if (engine.services.store)
        return engine.services.store->GetInt(SaveKeys::kSound, 1) == 0 ? 0.0f : 1.0f;
    return 1;
}

void FaderScript::ApplyListenerVolume() {
    // The cap applies to the output only, so audioLevel_ keeps moving while the sound is off. A
    // level of 0.6 gives 0.6 with sound on and 0 with it off.
    if (AudioDevice* audio = GetEngine().services.audio)
        audio->SetListenerVolume(std::clamp(std::min(audioLevel_, SoundCeiling()), 0.0f, 1.0f));
}

void FaderScript::Cover(Image& image) {
    Object& o = image.GetObject();
    // The kept rectangle belongs to this object, so it is not applied to an image found on another
    // one.
    if (hasFullRect_ && &o == &GetObject()) {
        o.RectTransform() = fullRect_;
        o.localPosition = fullPosition_;
        return;
    }
    // Without an authored size: stretch over the parent.
    RectData& rect = o.RectTransform();
    // Anchors at opposite corners with no size difference make the rectangle as large as its
    // parent; the depth in z is kept.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {0, 0};
    o.localPosition = {0, 0, o.localPosition.z};
}

void FaderScript::Uncover(Image& image) {
    RectData& rect = image.GetObject().RectTransform();
    // With both anchors on one point the size is sizeDelta alone, here zero, so the image takes up
    // no area.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.sizeDelta = {0, 0};
}

// Starts from the given alpha whatever the image shows at the moment, so a fade begun during
// another one jumps to its own start. A missing image leaves a running fade's values untouched.
void FaderScript::FadePrepare(Color tempCol, float alpha, Color targetCol) {
    Image* image = myFader.Get();
    if (!image)
        return;
    image->color = Color{tempCol.r, tempCol.g, tempCol.b, alpha};
    Cover(*image);
    fadeTo = targetCol;
    fadeMe = true;
}

// In these three fades the start and the target share one colour, so only the alpha changes; a
// white fade that began in black would pass through grey.
void FaderScript::FadeIn() { FadePrepare(kBlack, 1, Color{0, 0, 0, 0}); }
void FaderScript::FadeOut() { FadePrepare(kBlack, 0, kBlack); }
void FaderScript::FadeToWhite() { FadePrepare(kWhite, 0, kWhite); }

void FaderScript::Arm(const std::string& newTarget) {
    fadeOpen = true;
    fadeTarget = newTarget;
}

void FaderScript::StartAudioFadeOut() {
    // Begins at full level even if a fade-in is still under way. With the default speeds silence
    // comes after 2 seconds, before the picture fade ends at about 2.6.
    audioLevel_ = 1;
    fadeAudioS = -fadeAudioSpeed;
    fadeAudioMe = true;
    ApplyListenerVolume();
}

// A second call during the fade replaces the target and starts the fade again from transparent.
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

// If the fade-in is still running, the load follows as soon as the picture is clear.
void FaderScript::StartFadeAndLoad(const std::string& newTarget) {
    Arm(newTarget);
    if (fadeAudioOnExit)
        StartAudioFadeOut();
}

// The quit follows the duration and not the end of the fade: at speed 1.5, a duration of 1 second
// quits with the screen about 78 percent black.
void FaderScript::FadeOutAndQuit(float duration) {
    FadeOut();
    if (fadeAudioOnExit)
        StartAudioFadeOut();
    StartSequence(QuitAfter(duration));
}

void FaderScript::FadeAudioIn() { FadeAudioPrepare(0, fadeAudioSpeed); }
void FaderScript::FadeAudioOut() { FadeAudioPrepare(1, -fadeAudioSpeed); }

// The start level is applied at once, so the old volume is not heard until the next frame.
void FaderScript::FadeAudioPrepare(float currentVol, float AudiofadeSpeed) {
    audioLevel_ = std::clamp(currentVol, 0.0f, 1.0f);
    fadeAudioS = AudiofadeSpeed;
    fadeAudioMe = true;
    ApplyListenerVolume();
}

// With fadeWaitTime 3 and fadeScreenSpeed 1.5 the fade-out begins after 4.5 seconds, and the new
// screen follows when it ends.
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

// Skips both fades; an empty name does nothing.
void FaderScript::OpenScene(const std::string& scene) {
    if (!scene.empty())
        GetEngine().LoadScene(scene);
}

// Checks the name without its optional "screenshots/" prefix but returns it with the prefix.
// "screenshots/a.png" is checked as "a.png" and comes back whole, while "screenshots/x/a.png"
// fails on the slash that is left.
std::optional<std::string> FaderScript::ScreenshotName(const std::string& filename, std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<std::string> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    std::string name = filename;
    if (name.rfind("screenshots/", 0) == 0)
        name = name.substr(std::string("screenshots/").size());
    if (name.empty())
        return refuse("a screenshot needs a file name");
    // The length 3 is needed: without it the string would end at the zero byte, and that byte
    // would not be searched for.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return refuse("a screenshot is a file name in the data folder or in its \"screenshots\" folder");
    if (name.front() == '.')
        return refuse("a screenshot's name may not start with a dot");
    if (name.size() > 200)
        return refuse("a screenshot's name may have at most 200 bytes");
    std::string suffix = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    // Lower case makes "A.PNG" pass as well. The unsigned char matters because tolower is
    // undefined for most negative values, which bytes above 127 can be.
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (suffix != ".png" || name.size() == 4)
        return refuse("a screenshot's name ends with .png");
    return filename;
}

void FaderScript::Screenshot(const std::string& filename, int factor) {
    ScreenCapture* capture = GetEngine().services.capture;
    if (!capture) {
        LogWarning("fader: no screen capture here; screenshot \"" + filename + "\" not saved");
        return;
    }
    std::string why;
    std::optional<std::string> name = ScreenshotName(filename, &why);
    const std::string& dataDir = GetEngine().services.dataDir;
    // Fills in the reason only when the name itself was accepted, so a bad name keeps its own
    // message.
    if (name && dataDir.empty())
        why = "there is no data folder";
    if (!name || dataDir.empty()) {
        LogError("fader: screenshot \"" + filename + "\" refused: " + why);
        return;
    }
    std::filesystem::path file = std::filesystem::path(dataDir) / *name;
    // The screenshots folder is made when missing, but never followed when it is a link.
    if (name->find('/') != std::string::npos) {
        // With an error code, symlink_status reports a failure without throwing. A slash in an
        // accepted name can only come from the "screenshots/" prefix.
        std::error_code ec;
        std::filesystem::path folder = file.parent_path();
        auto status = std::filesystem::symlink_status(folder, ec);
        if (!std::filesystem::exists(status))
            CreateFolders(folder);
        else if (!std::filesystem::is_directory(status)) {
            LogError("fader: screenshot \"" + filename + "\" refused: " + folder.string() + " is not a folder");
            return;
        }
    }
    std::error_code ec;
    // A missing file or an existing plain file passes; a folder or a link under that name is
    // refused, as the link itself is examined and not its target.
    auto target = std::filesystem::symlink_status(file, ec);
    if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target)) {
        LogError("fader: screenshot \"" + filename + "\" refused: " + file.string() + " is not a plain file");
        return;
    }
    // The capture takes a relative name from the data folder.
    if (capture->CaptureToPng(*name, factor))
        LogInfo("screenshot saved: " + file.string());
}

void FaderScript::MakeScreenshot(const std::string& filename) { Screenshot(filename, 1); }
void FaderScript::MakeScreenshotx2(const std::string& filename) { Screenshot(filename, 2); }
void FaderScript::MakeScreenshotx4(const std::string& filename) { Screenshot(filename, 4); }

void FaderScript::Describe(ClassInfo<FaderScript>& c) {
    using F = FaderScript;
    // The running state, such as fadeMe and fadeOpen, is registered beside the settings, but
    // audioLevel_ and the kept rectangle are not.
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
