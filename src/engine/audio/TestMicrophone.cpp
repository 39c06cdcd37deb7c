/*
 * Simulates a microphone with no device behind it. Permission follows the preset answer, Start
 * prepares an empty clip and, if there is a source, its conversion, and Update fills the clip up
 * to the time elapsed since Start.
 */
#include "engine/audio/TestMicrophone.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipConvert.h"
#include "engine/platform/Log.h"

namespace kap {

float TestMicrophone::Signal(int frame, int sampleRate) {
    double t = static_cast<double>(frame) / sampleRate;
    return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * t));
}

void TestMicrophone::SetSource(std::shared_ptr<const AudioClip> source) {
    source_ = std::move(source);
    // Makes the next Start convert the new source.
    converted_.reset();
}

void TestMicrophone::AnswerRequest(bool granted) {
    // Only a pending request can be answered; at other times the call does nothing.
    if (permission_ == MicrophonePermission::Pending)
        permission_ = granted ? MicrophonePermission::Granted : MicrophonePermission::Refused;
}

bool TestMicrophone::RequestPermission() {
    ++requests_;
    // Unlike a grant, a refusal is not final: asking again applies the current answer, which
    // SetAnswer may have changed.
    if (permission_ == MicrophonePermission::Granted || permission_ == MicrophonePermission::Pending)
        return permission_ == MicrophonePermission::Granted;
    switch (answer_) {
    case Answer::Grant: permission_ = MicrophonePermission::Granted; break;
    case Answer::Refuse: permission_ = MicrophonePermission::Refused; break;
    case Answer::Defer: permission_ = MicrophonePermission::Pending; break;
    }
    return permission_ == MicrophonePermission::Granted;
}

bool TestMicrophone::Start(int lengthSeconds, int sampleRate) {
    if (permission_ == MicrophonePermission::NotAsked)
        RequestPermission();
    // A deferred answer fails here as well, so the caller must call Start again once permission is
    // granted.
    if (permission_ != MicrophonePermission::Granted) {
        LogWarning("audio: microphone not allowed, nothing recorded");
        return false;
    }
    auto clip = AudioClip::Create("Microphone", std::max(lengthSeconds, 0) * std::max(sampleRate, 0), 1, sampleRate);
    if (!clip) {
        LogError("audio: cannot record at " + std::to_string(sampleRate) + " Hz");
        return false;
    }
    clip_ = std::move(clip);
    // The conversion is reused by later takes at the same rate.
    if (source_ && (!converted_ || converted_->SampleRate() != sampleRate))
        converted_ = ToMono(*source_, sampleRate);
    position_ = 0;
    elapsed_ = 0;
    recording_ = clip_->Frames() > 0;
    return true;
}

void TestMicrophone::Update(float dt) {
    if (!recording_)
        return;
    elapsed_ += dt;
    int rate = clip_->SampleRate();
    // Worked out from the total time so that rounding does not add up: at 16000 Hz and 60 frames a
    // second the targets are 266, 533 and 800, where truncating each frame alone would reach only
    // 798. The limit is applied before the cast, so a huge frame time cannot overflow the int.
    int target = static_cast<int>(std::min<double>(elapsed_ * rate, clip_->Frames()));
    if (target > position_) {
        std::vector<float> block(static_cast<size_t>(target - position_));
        if (source_) {
            // From the source's start at every take, silence after its end.
            static const std::vector<float> kNothing;
            // If the conversion gave nothing, the take is silent.
            const std::vector<float>& heard = converted_ ? converted_->Samples() : kNothing;
            for (size_t i = 0; i < block.size(); ++i) {
                size_t at = static_cast<size_t>(position_) + i;
                block[i] = at < heard.size() ? heard[at] : 0.0f;
            }
        } else {
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = Signal(position_ + static_cast<int>(i), rate);
        }
        clip_->SetData(block, position_);
        position_ = target;
    }
    if (position_ >= clip_->Frames())
        recording_ = false;
}

} // namespace kap
