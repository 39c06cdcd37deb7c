#pragma once
// The microphone through SDL2 audio capture (mono float). The desktop has no permission dialog:
// permission counts as granted when a capture device opens, refused when none does or when the
// program was started without a microphone.

#include <cstdint>

#include "engine/audio/Microphone.h"

namespace kap {

enum class MicrophoneAccess { Allowed, Denied };

class SdlMicrophone : public Microphone {
public:
    explicit SdlMicrophone(MicrophoneAccess access = MicrophoneAccess::Allowed);
    ~SdlMicrophone() override;
    SdlMicrophone(const SdlMicrophone&) = delete;
    SdlMicrophone& operator=(const SdlMicrophone&) = delete;

    bool RequestPermission() override;
    MicrophonePermission Permission() const override { return permission_; }
    bool Start(int lengthSeconds, int sampleRate) override;
    bool IsRecording() const override { return recording_; }
    void Stop() override;
    std::shared_ptr<AudioClip> Clip() const override { return clip_; }
    int Position() const override { return position_; }
    void Update(float dt) override;

private:
    bool OpenDevice(int sampleRate);
    void CloseDevice();
    void Pull();
    void Finish();

    MicrophoneAccess access_;
    MicrophonePermission permission_ = MicrophonePermission::NotAsked;
    bool sdlStarted_ = false;
    uint32_t device_ = 0;
    int deviceRate_ = 0;
    std::shared_ptr<AudioClip> clip_;
    bool recording_ = false;
    int position_ = 0;
};

} // namespace kap
