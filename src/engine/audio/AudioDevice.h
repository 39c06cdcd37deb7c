#pragma once
// The sound output behind a small interface: the window plays through SDL_mixer
// (SdlAudioDevice), tests and headless runs through NullAudioDevice, with the same calls.

#include <memory>

#include "engine/audio/fwd.h"

namespace kap {

enum class AudioLoop { No, Yes };

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Starts a clip at `volume` (clamped to 0..1) and returns its voice id, which is above 0.
    // Gives 0 and plays nothing without a clip.
    virtual int Play(std::shared_ptr<AudioClip> clip, float volume, AudioLoop loop) = 0;
    int Play(std::shared_ptr<AudioClip> clip, float volume, bool loop) {
        return Play(std::move(clip), volume, loop ? AudioLoop::Yes : AudioLoop::No);
    }
    // Unknown or finished voices are ignored.
    virtual void Stop(int voice) = 0;
    virtual void StopAll() = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // False once a voice has been stopped or has played to its end (never for a looping voice).
    virtual bool IsPlaying(int voice) const = 0;

    // The global volume (0..1) that scales every voice, now and later.
    virtual void SetListenerVolume(float volume) = 0;
    virtual float ListenerVolume() const = 0;

    // Called once per frame: advances play time (null device) and frees what has finished.
    virtual void Update(float dt) = 0;
};

} // namespace kap
