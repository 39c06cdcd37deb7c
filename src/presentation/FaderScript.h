#pragma once
// The screen fader on every screen's full-screen image "FadeScreen". It fades the screen in from
// black when the screen starts, fades it out (to black or white) before loading another screen,
// fades the listener volume with the picture, can change the screen by itself after a while (a
// splash screen), and offers one-call services to buttons: open an address, quit, load a screen
// at once, save a screenshot.
//
// A screen fade moves the image's colour a constant fraction of the remaining way each frame
// (fadeScreenSpeed * frame time), so it ends when the alpha has come within 0.02 of the target:
// from 0 to 0.98 that takes ln(50) / fadeScreenSpeed seconds. An armed load happens only when a
// screen fade ends, never on the audio fade.
//
// The listener volume the fader writes never exceeds the sound switch: with sound off
// (GameSystem.SoundAbspielen 0) the fades keep it at 0, so a screen change does not turn the
// sound back on.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/tasks/Sequence.h"
#include "story/StoryElements.h"

#include <optional>
#include <string>

namespace kap {

class Image;

class FaderScript : public Behaviour, public ScreenFader {
public:
    bool fadeScreenOnStart = true;
    bool fadeAudioOnStart = true;
    bool fadeAudioOnExit = true;
    // Allows the timed screen change.
    bool fadeWaitSpeed = true;
    // Keeps the device screen from dimming while this screen runs.
    bool fadeToSleep = false;
    // Fraction of the remaining way per second.
    float fadeScreenSpeed = 1.5f;
    bool fadeMe = false;
    Color fadeTo{0, 0, 0, 0};
    Ref<Image> myFader;
    std::string fadeTarget;
    bool fadeOpen = false;
    // Listener volume change per second.
    float fadeAudioSpeed = 0.5f;
    float fadeAudioS = 0;
    bool fadeAudioMe = false;
    float fadeWaitTime = 0;
    std::string fadeWaitLevel;

    void Awake() override;
    void Start() override;
    void Update() override;

    void FadeIn();
    void FadeOut();
    void FadeToWhite();
    // Arms the load, starts the audio fade-out (fadeAudioOnExit) and fades out to black.
    void FadeAndLoad(const std::string& newTarget) override;
    void FadeAndLoadWhite(const std::string& newTarget);
    // Arms the load without a screen fade: it happens when the next (or running) one ends.
    void StartFadeAndLoad(const std::string& newTarget);
    void FadeOutAndQuit(float duration);
    void FadeAudioIn();
    void FadeAudioOut();
    void FadeAudioPrepare(float currentVol, float AudiofadeSpeed);
    // Starts a screen fade from tempCol with alpha `alpha` to targetCol; nothing without an image.
    void FadePrepare(Color tempCol, float alpha, Color targetCol);

    void OpenUrl(const std::string& url);
    void QuitGame();
    void OpenScene(const std::string& scene);
    void MakeScreenshot(const std::string& filename);
    void MakeScreenshotx2(const std::string& filename);
    void MakeScreenshotx4(const std::string& filename);

    // Where content may put a screenshot: "NAME.png" in the data folder or
    // "screenshots/NAME.png" in it. The relative path, or nullopt with the reason in *why for
    // anything else (a folder, "..", an absolute path, another suffix, a hidden name).
    static std::optional<std::string> ScreenshotName(const std::string& filename, std::string* why);

    static void Describe(ClassInfo<FaderScript>& c);

private:
    void Arm(const std::string& newTarget);
    void StartAudioFadeOut();
    void ScreenFadeStep(float dt);
    void AudioFadeStep(float dt);
    // The fade's own level goes from 0 to 1; what reaches the listener is capped by the sound
    // switch.
    void ApplyListenerVolume();
    float SoundCeiling() const;
    void Cover(Image& image);
    void Uncover(Image& image);
    void Screenshot(const std::string& filename, int factor);
    Sequence TimedSceneChange();
    Sequence QuitAfter(float duration);

    // The image's rectangle as authored (its "full size"), restored when a fade starts.
    RectData fullRect_;
    Vec3 fullPosition_;
    bool hasFullRect_ = false;
    float audioLevel_ = 1;
};

} // namespace kap
