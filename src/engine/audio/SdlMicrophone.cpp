/*
 * Records through SDL's capture queue. Start makes the clip and opens the device, Pull moves
 * queued samples into the clip, and Finish pauses the device when the clip is full or Stop is
 * called. Samples reach the clip only during Update and Stop. The device stays open between takes
 * and is reopened only for another sample rate.
 */
#include "engine/audio/SdlMicrophone.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"

namespace kap {

SdlMicrophone::SdlMicrophone(MicrophoneAccess access) : access_(access) {}

SdlMicrophone::~SdlMicrophone() {
    CloseDevice();
    // Balances the init in OpenDevice, which may never have run.
    if (sdlStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Keeps a device that already has the right rate. Otherwise the old one is closed first, so after
// a failure no device is open.
bool SdlMicrophone::OpenDevice(int sampleRate) {
    if (device_ != 0 && deviceRate_ == sampleRate)
        return true;
    CloseDevice();
    if (!sdlStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogError(std::string("audio: SDL audio unavailable: ") + SDL_GetError());
            return false;
        }
        sdlStarted_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr; // samples are queued by SDL and taken in Update, on the main thread
    SDL_AudioSpec have{};
    // The final 0 allows no deviation from the wanted format, so SDL converts and the queue holds
    // mono floats at `sampleRate`. The device opens paused.
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device_ == 0) {
        LogError(std::string("audio: no microphone: ") + SDL_GetError());
        return false;
    }
    deviceRate_ = sampleRate;
    LogInfo("audio: microphone open (" + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
            ", " + std::to_string(sampleRate) + " Hz)");
    return true;
}

void SdlMicrophone::CloseDevice() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    device_ = 0;
    deviceRate_ = 0;
}

bool SdlMicrophone::RequestPermission() {
    // Both answers are final; a refused microphone is not tried again.
    if (permission_ == MicrophonePermission::Granted || permission_ == MicrophonePermission::Refused)
        return permission_ == MicrophonePermission::Granted;
    if (access_ == MicrophoneAccess::Denied) {
        LogInfo("audio: microphone switched off, permission refused");
        permission_ = MicrophonePermission::Refused;
        return false;
    }
    // Opening is itself the test. The device is kept, and a Start at 44100 uses it as it is.
    permission_ = OpenDevice(44100) ? MicrophonePermission::Granted : MicrophonePermission::Refused;
    return permission_ == MicrophonePermission::Granted;
}

bool SdlMicrophone::Start(int lengthSeconds, int sampleRate) {
    if (permission_ == MicrophonePermission::NotAsked)
        RequestPermission();
    if (permission_ != MicrophonePermission::Granted) {
        LogWarning("audio: microphone not allowed, nothing recorded");
        return false;
    }
    // Samples of the dropped take that are still queued are thrown away, not pulled.
    if (recording_)
        Finish();
    // Negative values count as 0. A clip without frames records nothing, yet Start still succeeds.
    auto clip = AudioClip::Create("Microphone", std::max(lengthSeconds, 0) * std::max(sampleRate, 0), 1, sampleRate);
    if (!clip || !OpenDevice(sampleRate)) {
        LogError("audio: cannot record " + std::to_string(lengthSeconds) + " s at " + std::to_string(sampleRate) + " Hz");
        return false;
    }
    // Replaced only now, so a failed Start leaves the previous clip in place.
    clip_ = std::move(clip);
    position_ = 0;
    recording_ = clip_->Frames() > 0;
    // Cleared before capture resumes, so the take holds no older sound.
    SDL_ClearQueuedAudio(device_);
    if (recording_)
        SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlMicrophone::Pull() {
    if (!recording_ || device_ == 0)
        return;
    std::vector<float> block;
    while (position_ < clip_->Frames()) {
        Uint32 queued = SDL_GetQueuedAudioSize(device_);
        // Never more than the clip has room for: with 1024 samples queued and 100 frames left, 100
        // are taken and Finish discards the rest.
        size_t wanted = std::min<size_t>(queued / sizeof(float), static_cast<size_t>(clip_->Frames() - position_));
        if (wanted == 0)
            break;
        block.resize(wanted);
        Uint32 got = SDL_DequeueAudio(device_, block.data(), static_cast<Uint32>(wanted * sizeof(float)));
        size_t frames = got / sizeof(float);
        if (frames == 0)
            break;
        clip_->SetData(std::span<const float>(block.data(), frames), position_);
        position_ += static_cast<int>(frames);
    }
    if (position_ >= clip_->Frames())
        Finish();
}

void SdlMicrophone::Finish() {
    recording_ = false;
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 1);
        SDL_ClearQueuedAudio(device_);
    }
}

void SdlMicrophone::Stop() {
    // Pull must come first because Finish empties the queue. If Pull already filled the clip, the
    // second Finish changes nothing.
    Pull();
    Finish();
}

void SdlMicrophone::Update(float) { Pull(); }

} // namespace kap
