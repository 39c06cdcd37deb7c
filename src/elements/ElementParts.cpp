/*
 * Gives the story elements shared helpers that search an element's own tree or find the story
 * screen's objects by name. The tree searches include inactive parts, so a hidden label or sound
 * source is found as well. The functions keep no state: each call searches afresh, and callers
 * that want to keep a result must store it themselves. The who argument serves only to name the
 * asking element in log lines.
 */
#include "elements/ElementParts.h"

#include "elements/ColorFade.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "story/Content_Config.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"
#include "story/StoryElements.h"

namespace kap {

Text* FirstText(Object& element) { return element.GetComponentInChildren<Text>(IncludeInactive::Yes); }

AudioSource* SoundSourceOf(Object& element) { return element.GetComponentInChildren<AudioSource>(IncludeInactive::Yes); }

void PlayElementSound(Object& element, const std::string& who) {
    AudioSource* source = SoundSourceOf(element);
    if (!source) {
        LogError(who + " has no sound source to play");
        return;
    }
    // Enabling has to come first, because the check below rejects a disabled source. A source that
    // began to play on being enabled is not started a second time, and one below an inactive
    // object is left unplayed.
    source->SetEnabled(true);
    if (source->IsActiveAndEnabled() && !source->IsPlaying())
        source->Play();
}

// An element may carry several animations, so the search goes by state and not by position; the
// first one that knows the state wins.
Animation* AnimationWithState(Object& element, const std::string& state) {
    for (Animation* anim : element.GetComponentsInChildren<Animation>(IncludeInactive::Yes))
        if (anim->HasState(state))
            return anim;
    return nullptr;
}

bool PlayElementState(Object& element, const std::string& state, const std::string& who) {
    Animation* anim = AnimationWithState(element, state);
    if (!anim) {
        LogError(who + " has no animation with the state \"" + state + "\"");
        return false;
    }
    anim->Play(state);
    return true;
}

// A missing "Content" and a "Content" without the component give the same null and the same log
// line.
Content_Script* FindContentScript(Engine& engine, const std::string& who) {
    Object* content = engine.Find("Content");
    Content_Script* script = content ? content->GetComponent<Content_Script>() : nullptr;
    if (!script)
        LogError(who + ": the screen has no \"Content\" with a Content_Script");
    return script;
}

Content_Config* FindContentConfig(Engine& engine, const std::string& who) {
    Object* content = engine.Find("Content");
    Content_Config* config = content ? content->GetComponent<Content_Config>() : nullptr;
    if (!config)
        LogError(who + ": the screen has no \"Content\" with a Content_Config");
    return config;
}

GameSystem* FindGameSystem(Engine& engine, const std::string& who) {
    GameSystem* gs = GameSystem::Find(engine);
    if (!gs)
        LogError(who + ": the screen has no \"GameSystem\"");
    return gs;
}

// With a fader, the scene change is left to FadeAndLoad and this function must not load as well,
// hence the early return.
void FadeToScreen(Engine& engine, const std::string& sceneName, const std::string& who) {
    Object* fadeScreen = engine.Find("FadeScreen");
    ScreenFader* fader = fadeScreen ? fadeScreen->GetComponentInChildren<ScreenFader>(IncludeInactive::Yes) : nullptr;
    if (fader) {
        fader->FadeAndLoad(sceneName);
        return;
    }
    LogWarning(who + ": no screen fader on \"FadeScreen\"; \"" + sceneName + "\" is loaded at once");
    engine.LoadScene(sceneName);
}

std::string ElementLabel(const Behaviour& element, const char* className) {
    return std::string(className) + " on \"" + (element.gameObject() ? element.GetObject().Path() : std::string("?")) +
           "\"";
}

Sequence FadeButtonText(FadeDirection direction, std::function<Text*()> label, const std::string& buttonText,
                        const std::string& hex, std::string& oldText) {
    // Sixteen steps of 0.025 s make a fade of about 0.4 s. Step 3, for example, passes 12 when
    // fading out and 3 when fading in. buttonText, hex and oldText are references used across the
    // waits, so the caller's strings must outlive the sequence.
    for (int step = 0; step <= 15; ++step) {
        co_await Wait(0.025f);
        // The label is asked for after the wait because it may have gone in the meantime; null
        // then ends the fade without a log line.
        Text* text = label();
        if (!text)
            co_return;
        oldText = text->GetText();
        text->SetText(direction == FadeDirection::Out ? ButtonTextFadeOutStep(oldText, buttonText, 15 - step, hex)
                                                      : ButtonTextFadeInStep(oldText, buttonText, step, hex));
    }
}

} // namespace kap
