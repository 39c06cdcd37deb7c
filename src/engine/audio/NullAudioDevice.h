#pragma once
// A silent device that keeps play time and records every play, for tests and headless runs.

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace kap {

class NullAudioDevice : public AudioDevice {
public:
    struct PlayRecord {
        int voice = 0;
        std::string clip;
        float volume = 0;
        bool loop = false;
        // The listener volume at the moment of the play.
        float listenerVolume = 0;
    };

    // Every successful Play, in order.
    std::vector<PlayRecord> plays;

    int Play(std::shared_ptr<AudioClip> clip, float volume, AudioLoop loop) override;
    using AudioDevice::Play;
    void Stop(int voice) override;
    void StopAll() override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void SetListenerVolume(float volume) override;
    float ListenerVolume() const override { return listenerVolume_; }
    // Advances every voice by `dt` seconds; a voice that is not looping ends at its clip's length.
    void Update(float dt) override;

    // The voice's own volume, or -1 when it is not playing.
    float VoiceVolume(int voice) const;
    // Seconds the voice has played (wrapping round for a looping voice), or -1.
    float VoiceTime(int voice) const;
    int PlayingCount() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float volume = 1;
        bool loop = false;
        float time = 0;
    };
    std::map<int, Voice> voices_;
    int nextVoice_ = 1;
    float listenerVolume_ = 1;
};

} // namespace kap
