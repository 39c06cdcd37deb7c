#pragma once
// A sound source on an object: plays its clip on the engine's audio device
// (engine.services.audio; without a device every call does nothing). The device scales every
// voice by its listener volume, so the global volume is the device's SetListenerVolume.
//
// Enabling plays: with playOnAwake, the clip starts each time the source becomes enabled and
// active (so content turns a sound on by enabling its source). Disabling or destroying the
// source stops its sounds, one-shots included. Sounds are not placed in space: positions are
// accepted and ignored.
//
// Volume changes reach a playing voice at once through SetVolume; a fade that writes `volume`
// directly is applied at the source's next Update.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace kap {

class AudioDevice;

class AudioSource : public Behaviour {
public:
    ClipRef clip;
    // 0..1.
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    AudioSource() = default;
    AudioSource(const AudioSource& o)
        : Behaviour(o), clip(o.clip), volume(o.volume), loop(o.loop), playOnAwake(o.playOnAwake), mute(o.mute) {}

    // Starts the clip from the beginning (stopping it first when it plays).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    bool IsPlaying() const;
    // Plays a clip beside the source's own, at volume x volumeScale; Stop ends it too.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void PlayOneShot(const ClipRef& oneShot, float volumeScale = 1) { PlayOneShot(oneShot.clip, volumeScale); }

    // A sound resource by name ("fx/click" or "click"); logs and keeps no clip when there is none.
    void SetClip(const std::string& name);
    void SetClip(std::shared_ptr<AudioClip> newClip);
    // A sound file by "file://" address (or plain path), read now; false (logged) when it cannot
    // be loaded, and the clip is then unchanged.
    bool SetClipFromAddress(const std::string& address);
    void SetVolume(float value);
    float GetVolume() const { return volume; }
    void SetMute(bool value);
    void SetLoop(bool value) { loop = value; }

    // A one-shot not tied to any source (it plays to its end); returns the voice, 0 without a
    // device or clip. The position is ignored.
    static int PlayClipAtPoint(Engine& engine, std::shared_ptr<AudioClip> oneShot, Vec3 position, float volume = 1);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    static void Describe(ClassInfo<AudioSource>& c);

private:
    AudioDevice* Device() const;
    float EffectiveVolume(float scale = 1) const;
    void ApplyVolume();

    struct Voice {
        int id = 0;
        float scale = 1;
    };
    int voice_ = 0;
    std::vector<Voice> oneShots_;
    float appliedVolume_ = -1;
};

} // namespace kap
