#pragma once
// Sound output through SDL_mixer: 44100 Hz stereo, one mixer channel per voice, channels added
// as needed. Clips are converted once to the device format and cached while they live.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace kap {

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default output device; nullptr (and a log line) when none can be opened or a
    // device is already open (SDL_mixer has one output per process).
    static std::unique_ptr<SdlAudioDevice> Open();
    // Open(), or a NullAudioDevice with one info line when that fails, so the program runs
    // silent.
    static std::unique_ptr<AudioDevice> OpenOrNull();

    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int Play(std::shared_ptr<AudioClip> clip, float volume, AudioLoop loop) override;
    using AudioDevice::Play;
    void Stop(int voice) override;
    void StopAll() override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void SetListenerVolume(float volume) override;
    float ListenerVolume() const override { return listenerVolume_; }
    void Update(float dt) override;

    int SampleRate() const { return rate_; }
    int Channels() const { return channels_; }

private:
    // Open() without a log line for the failure; *why says what failed.
    static std::unique_ptr<SdlAudioDevice> OpenQuietly(std::string* why);

    struct Chunk;

    SdlAudioDevice(int rate, uint16_t format, int channels);
    std::shared_ptr<Chunk> ChunkFor(const std::shared_ptr<AudioClip>& clip);
    int FreeChannel();
    int ChannelOf(int voice) const;
    void ApplyVolume(int channel);

    int rate_;
    uint16_t format_;
    int channels_;
    float listenerVolume_ = 1;
    int nextVoice_ = 1;
    // Indexed by mixer channel: the voice on it (0 when free), its volume, the chunk it plays.
    std::vector<int> channelVoice_;
    std::vector<float> channelVolume_;
    std::vector<std::shared_ptr<Chunk>> channelChunk_;
    std::map<const AudioClip*, std::shared_ptr<Chunk>> cache_;
};

} // namespace kap
