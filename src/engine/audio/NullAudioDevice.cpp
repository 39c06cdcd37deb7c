/*
 * Simulates playback without making a sound: Play logs the request and puts a voice into a map,
 * Update moves each voice's clock and erases it once its clip has run out, and the queries look
 * the voice up. A voice is in the map exactly while it plays, so a finished or unknown number is
 * simply not found. Time passes only through Update.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace kap {

int NullAudioDevice::Play(std::shared_ptr<AudioClip> clip, float volume, AudioLoop loop) {
    if (!clip)
        return 0;
    int voice = nextVoice_++;
    volume = std::clamp(volume, 0.0f, 1.0f);
    bool loops = loop == AudioLoop::Yes;
    // The name is read here because the clip is moved into the voice further down.
    plays.push_back({voice, clip->Name(), volume, loops, listenerVolume_});
    // An empty clip counts as played but is over at once; looping it would never end.
    if (clip->Frames() > 0)
        voices_[voice] = Voice{std::move(clip), volume, loops, 0};
    return voice;
}

void NullAudioDevice::Stop(int voice) { voices_.erase(voice); }

void NullAudioDevice::StopAll() { voices_.clear(); }

void NullAudioDevice::SetVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end())
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

bool NullAudioDevice::IsPlaying(int voice) const { return voices_.count(voice) != 0; }

void NullAudioDevice::SetListenerVolume(float volume) { listenerVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void NullAudioDevice::Update(float dt) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        v.time += dt;
        float length = v.clip->Length();
        if (v.time >= length && !v.loop) {
            it = voices_.erase(it);
            continue;
        }
        // Keeps the overshoot: at 1.9 s of a 2 s clip, a step of 0.3 gives 2.2 and wraps to 0.2.
        if (v.loop)
            v.time = std::fmod(v.time, length);
        ++it;
    }
}

float NullAudioDevice::VoiceVolume(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.0f : it->second.volume;
}

float NullAudioDevice::VoiceTime(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.0f : it->second.time;
}

} // namespace kap
