/*
 * Plays clips on SDL_mixer channels. Play gets a converted chunk from ChunkFor and a channel from
 * FreeChannel, then notes voice, volume and chunk in three vectors that share the channel as index
 * and must keep the same size. Later calls turn the voice number back into a channel with
 * ChannelOf. Update releases channels whose sound has ended and conversions whose clip is gone.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/platform/Log.h"
#include "engine/platform/StderrCapture.h"

namespace kap {
namespace {

// Set once the output is open and cleared by the destructor. The mixer's state is global, so a
// second device would close it under the first.
bool gOpen = false;
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

} // namespace

// A clip converted to the device format. The sample memory is ours (Mix_QuickLoad_RAW does
// not copy it), so it lives exactly as long as the Mix_Chunk that points into it.
struct SdlAudioDevice::Chunk {
    // Weak, so the cache does not keep a clip alive, and a dead clip can be told from a new one at
    // the same address.
    std::weak_ptr<AudioClip> clip;
    // The clip's revision when it was converted; a different one now means the samples here are
    // out of date.
    uint64_t revision = 0;
    std::vector<uint8_t> pcm;
    Mix_Chunk* chunk = nullptr;
    // The body runs before pcm is destroyed, so the Mix_Chunk goes before the memory it points
    // into.
    ~Chunk() {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::OpenQuietly(std::string* why) {
    if (gOpen) {
        *why = "an SDL audio device is already open";
        return nullptr;
    }
    // Without a sound card the sound library prints a screenful of its own; it goes to the
    // debug log instead.
    StderrCapture quiet;
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!ok) {
        *why = std::string("SDL audio unavailable: ") + SDL_GetError();
    } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        *why = Mix_GetError();
        // Undoes the init above, since no device object will exist whose destructor could do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ok = false;
    }
    const std::string noise = quiet.Finish();
    if (!noise.empty())
        LogDebug("audio: the sound library said: " + noise);
    if (!ok)
        return nullptr;
    // The output need not open exactly as requested, so clips are converted to what the mixer
    // reports here.
    int rate = 0, channels = 0;
    uint16_t format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // Must match the size the constructor gives the per-channel vectors.
    Mix_AllocateChannels(kInitialChannels);
    gOpen = true;
    LogInfo("audio: output open (" + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
            ", " + std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels)");
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(rate, format, channels));
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    std::string why;
    auto device = OpenQuietly(&why);
    if (!device)
        LogError("audio: cannot open an output device: " + why);
    return device;
}

std::unique_ptr<AudioDevice> SdlAudioDevice::OpenOrNull() {
    std::string why;
    if (auto device = OpenQuietly(&why))
        return device;
    // A machine without sound is normal (a server, a container): one line, not an error.
    LogInfo("audio: no sound device (" + why + "); running silent");
    return std::make_unique<NullAudioDevice>();
}

SdlAudioDevice::SdlAudioDevice(int rate, uint16_t format, int channels)
    : rate_(rate), format_(format), channels_(channels), channelVoice_(kInitialChannels, 0),
      channelVolume_(kInitialChannels, 1.0f), channelChunk_(kInitialChannels) {}

// The order matters: channels halt first so that nothing reads the samples about to be freed,
// chunks are freed while the mixer is still open, and the subsystem quits last.
SdlAudioDevice::~SdlAudioDevice() {
    Mix_HaltChannel(-1);
    channelChunk_.clear();
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

// Returns the cached conversion when it belongs to this very clip at its current revision, else
// converts the samples and replaces the entry. The key is a bare address that a new clip may
// reuse, hence the comparison through the weak pointer. Returns nullptr on failure or when the
// conversion yields no bytes.
std::shared_ptr<SdlAudioDevice::Chunk> SdlAudioDevice::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = cache_.find(clip.get());
    if (it != cache_.end() && it->second->clip.lock() == clip && it->second->revision == clip->Revision())
        return it->second;

    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip->Channels()),
                                                 clip->SampleRate(), format_, static_cast<Uint8>(channels_), rate_);
    if (!stream) {
        LogError("audio: cannot convert sound '" + clip->Name() + "': " + SDL_GetError());
        return nullptr;
    }
    const auto& samples = clip->Samples();
    auto chunk = std::make_shared<Chunk>();
    // The flush pushes out the tail the resampler holds back; without it the end of the sound
    // would be missing.
    bool ok = SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float))) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        chunk->pcm.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        int got = SDL_AudioStreamGet(stream, chunk->pcm.data(), static_cast<int>(chunk->pcm.size()));
        // A negative result is an error; otherwise it is the byte count, to which the buffer is
        // then trimmed.
        ok = got >= 0;
        if (ok)
            chunk->pcm.resize(static_cast<size_t>(got));
    }
    SDL_FreeAudioStream(stream);
    if (ok && !chunk->pcm.empty())
        chunk->chunk = Mix_QuickLoad_RAW(chunk->pcm.data(), static_cast<Uint32>(chunk->pcm.size()));
    if (!chunk->chunk) {
        // A conversion that worked but gave no bytes is not an error, so it is not logged.
        if (!chunk->pcm.empty() || !ok)
            LogError("audio: cannot convert sound '" + clip->Name() + "': " + SDL_GetError());
        return nullptr;
    }
    chunk->clip = clip;
    chunk->revision = clip->Revision();
    // A channel still playing the replaced chunk holds its own reference, so the old samples stay
    // until it ends.
    cache_[clip.get()] = chunk;
    return chunk;
}

// Takes the first channel that has no voice or whose sound has ended since the last Update. When
// all are busy the channels double, up to kMaxChannels, and the first new one is returned: with 16
// busy it grows to 32 and returns 16. Returns -1 at the limit.
int SdlAudioDevice::FreeChannel() {
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        if (channelVoice_[ch] == 0 || !Mix_Playing(static_cast<int>(ch)))
            return static_cast<int>(ch);
    size_t count = channelVoice_.size();
    if (count >= kMaxChannels)
        return -1;
    size_t grown = std::min<size_t>(count * 2, kMaxChannels);
    Mix_AllocateChannels(static_cast<int>(grown));
    channelVoice_.resize(grown, 0);
    channelVolume_.resize(grown, 1.0f);
    channelChunk_.resize(grown);
    return static_cast<int>(count);
}

int SdlAudioDevice::ChannelOf(int voice) const {
    // Free channels hold 0, so looking up voice 0 would otherwise find one of them.
    if (voice <= 0)
        return -1;
    auto it = std::find(channelVoice_.begin(), channelVoice_.end(), voice);
    return it == channelVoice_.end() ? -1 : static_cast<int>(it - channelVoice_.begin());
}

// Both factors are within 0..1 and the mixer's full volume is 128, so a voice at 0.5 under a
// listener at 0.5 is set to 32.
void SdlAudioDevice::ApplyVolume(int channel) {
    float v = channelVolume_[static_cast<size_t>(channel)] * listenerVolume_;
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

// Only a null clip gives 0. Otherwise the caller gets a fresh number even when nothing could be
// played; IsPlaying is then false for it, as for a voice that has ended.
int SdlAudioDevice::Play(std::shared_ptr<AudioClip> clip, float volume, AudioLoop loop) {
    if (!clip)
        return 0;
    int voice = nextVoice_++;
    if (clip->Frames() == 0)
        return voice; // nothing to hear, and over at once
    auto chunk = ChunkFor(clip);
    if (!chunk)
        return voice;
    int channel = FreeChannel();
    if (channel < 0) {
        LogWarning("audio: all " + std::to_string(kMaxChannels) + " voices busy, '" + clip->Name() + "' not played");
        return voice;
    }
    auto ch = static_cast<size_t>(channel);
    channelVoice_[ch] = voice;
    channelVolume_[ch] = std::clamp(volume, 0.0f, 1.0f);
    channelChunk_[ch] = chunk;
    // Set before the start, because a channel keeps the volume of the voice it played before.
    ApplyVolume(channel);
    // The mixer takes a count of repeats: -1 loops without end, 0 plays once.
    if (Mix_PlayChannel(channel, chunk->chunk, loop == AudioLoop::Yes ? -1 : 0) < 0) {
        LogError("audio: cannot play '" + clip->Name() + "': " + Mix_GetError());
        channelVoice_[ch] = 0;
        channelChunk_[ch].reset();
    }
    return voice;
}

void SdlAudioDevice::Stop(int voice) {
    int channel = ChannelOf(voice);
    if (channel < 0)
        return;
    // Halt before the release below: this may be the last reference, and letting it go frees the
    // samples being mixed.
    Mix_HaltChannel(channel);
    channelVoice_[static_cast<size_t>(channel)] = 0;
    channelChunk_[static_cast<size_t>(channel)].reset();
}

void SdlAudioDevice::StopAll() {
    Mix_HaltChannel(-1);
    std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
    for (auto& c : channelChunk_)
        c.reset();
}

void SdlAudioDevice::SetVolume(int voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel < 0)
        return;
    channelVolume_[static_cast<size_t>(channel)] = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(channel);
}

bool SdlAudioDevice::IsPlaying(int voice) const {
    int channel = ChannelOf(voice);
    // A voice that ended since the last Update still has its channel, so the mixer is asked too.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioDevice::SetListenerVolume(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
        ApplyVolume(static_cast<int>(ch));
}

// The mixer keeps its own time, so the frame time is ignored and only finished channels are looked
// for.
void SdlAudioDevice::Update(float) {
    for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
        if (channelVoice_[ch] != 0 && !Mix_Playing(static_cast<int>(ch))) {
            channelVoice_[ch] = 0;
            channelChunk_[ch].reset();
        }
    }
    // A converted clip is dropped once its clip is gone; a channel still playing it keeps it.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second->clip.expired())
            it = cache_.erase(it);
        else
            ++it;
    }
}

} // namespace kap
