/*
 * Drives the sounds of one source through the audio device, which it looks up anew on each call
 * instead of storing. The source remembers voice ids only: voice_ for its own clip, where 0 means
 * none, and oneShots_ for sounds played beside it. Each one-shot keeps its own scale, so that a
 * later volume change can be worked out again for it. appliedVolume_ holds the source volume last
 * handled, and Update compares against it to notice fields written directly.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

#include <algorithm>
#include <cmath>

namespace kap {

// Prefers the engine of the owning object and falls back to the current engine, so a source
// without an object can still find a device. The result may be null.
AudioDevice* AudioSource::Device() const {
    Engine* engine = gameObject() ? GetObject().GetEngine() : nullptr;
    if (!engine)
        engine = Engine::Current();
    return engine ? engine->services.audio : nullptr;
}

// Mute wins over everything, and a volume that is not finite counts as 0. A volume of 0.5 with
// scale 0.5 gives 0.25, while 0.8 with scale 2 is cut to 1.
float AudioSource::EffectiveVolume(float scale) const {
    if (mute)
        return 0;
    float v = std::isfinite(volume) ? volume : 0;
    return std::clamp(v * scale, 0.0f, 1.0f);
}

void AudioSource::Play() {
    AudioDevice* device = Device();
    if (!device)
        return;
    if (voice_)
        device->Stop(voice_);
    // Cleared before the clip is checked, so that calling Play without a clip ends the old sound
    // and leaves no stale id behind.
    voice_ = 0;
    if (!clip.clip)
        return;
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0;
    voice_ = device->Play(clip.clip, EffectiveVolume(), loop ? AudioLoop::Yes : AudioLoop::No);
    appliedVolume_ = EffectiveVolume();
}

void AudioSource::Stop() {
    AudioDevice* device = Device();
    if (device) {
        if (voice_)
            device->Stop(voice_);
        for (auto& v : oneShots_)
            device->Stop(v.id);
    }
    // The ids are forgotten even when no device was found to stop them on.
    voice_ = 0;
    oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
    AudioDevice* device = Device();
    return device && voice_ && device->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    AudioDevice* device = Device();
    if (!device || !oneShot)
        return;
    if (!std::isfinite(volumeScale))
        volumeScale = 0;
    // Finished one-shots are dropped only here and in Stop, which keeps the list from growing with
    // every sound played.
    std::erase_if(oneShots_, [&](const Voice& v) { return !device->IsPlaying(v.id); });
    // The id is 0 when nothing was started, and then there is no voice to remember. The scale is
    // stored unclamped, since EffectiveVolume clamps the product.
    if (int id = device->Play(std::move(oneShot), EffectiveVolume(volumeScale), AudioLoop::No))
        oneShots_.push_back({id, volumeScale});
}

void AudioSource::SetClip(const std::string& name) {
    std::shared_ptr<AudioClip> loaded;
    if (!name.empty())
        loaded = GetEngine().resources.LoadClip(name);
    if (!loaded) {
        LogError("audio: no sound \"" + name + "\" for the source on \"" +
                 (gameObject() ? GetObject().Path() : std::string("?")) + "\"");
        return;
    }
    clip.name = name;
    clip.clip = std::move(loaded);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    clip.name = newClip ? newClip->Name() : std::string();
    clip.clip = std::move(newClip);
}

bool AudioSource::SetClipFromAddress(const std::string& address) {
    auto loaded = LoadClipFromAddress(address);
    if (!loaded)
        return false;
    clip.name = address;
    clip.clip = std::move(loaded);
    return true;
}

// Recomputes the volume of every remembered voice. appliedVolume_ is set before the device check,
// so Update does not repeat the work each frame while there is no device.
void AudioSource::ApplyVolume() {
    AudioDevice* device = Device();
    float v = EffectiveVolume();
    appliedVolume_ = v;
    if (!device)
        return;
    if (voice_)
        device->SetVolume(voice_, v);
    for (auto& o : oneShots_)
        device->SetVolume(o.id, EffectiveVolume(o.scale));
}

void AudioSource::SetVolume(float value) {
    volume = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0;
    ApplyVolume();
}

void AudioSource::SetMute(bool value) {
    mute = value;
    ApplyVolume();
}

int AudioSource::PlayClipAtPoint(Engine& engine, std::shared_ptr<AudioClip> oneShot, Vec3, float volume) {
    AudioDevice* device = engine.services.audio;
    if (!device || !oneShot)
        return 0;
    // The voice id goes to the caller alone, so no source's Stop, mute or volume reaches this
    // sound.
    return device->Play(std::move(oneShot), std::isfinite(volume) ? volume : 0, AudioLoop::No);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip.clip)
        Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Update() {
    // Exact comparison is enough here, because both sides come from the same calculation;
    // unchanged fields give the same float.
    if (EffectiveVolume() != appliedVolume_)
        ApplyVolume();
}

void AudioSource::Describe(ClassInfo<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("SetVolume", &AudioSource::SetVolume)
        .op("SetMute", &AudioSource::SetMute)
        .op("SetLoop", &AudioSource::SetLoop)
        .op("SetClip", static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::SetClip))
        .op("SetClipFromAddress", &AudioSource::SetClipFromAddress);
}

} // namespace kap
