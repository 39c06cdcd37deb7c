#pragma once
// A microphone for tests and the headless driver: records a 440 Hz sine at half amplitude,
// advancing by the frame time given to Update, so every take is the same for the same frames.

#include "engine/audio/Microphone.h"

namespace kap {

class TestMicrophone : public Microphone {
public:
    // How the next permission request is answered; Defer leaves it Pending until Answer().
    enum class Answer { Grant, Refuse, Defer };

    explicit TestMicrophone(Answer answer = Answer::Grant) : answer_(answer) {}

    void SetAnswer(Answer answer) { answer_ = answer; }
    // Answers a deferred request (the reader taps allow or deny).
    void AnswerRequest(bool granted);
    int RequestCount() const { return requests_; }

    // The sample the microphone delivers at frame `frame` of a take.
    static float Signal(int frame, int sampleRate);

    bool RequestPermission() override;
    MicrophonePermission Permission() const override { return permission_; }
    bool Start(int lengthSeconds, int sampleRate) override;
    bool IsRecording() const override { return recording_; }
    void Stop() override { recording_ = false; }
    std::shared_ptr<AudioClip> Clip() const override { return clip_; }
    int Position() const override { return position_; }
    void Update(float dt) override;

private:
    Answer answer_;
    MicrophonePermission permission_ = MicrophonePermission::NotAsked;
    int requests_ = 0;
    std::shared_ptr<AudioClip> clip_;
    bool recording_ = false;
    int position_ = 0;
    double elapsed_ = 0;
};

} // namespace kap
