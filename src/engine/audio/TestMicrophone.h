#pragma once
// A microphone for tests and the headless driver. It records at the pace of the frame time given
// to Update, so every take is the same for the same frames. What it hears:
// - without a source, the test tone: a 440 Hz sine at half amplitude (Signal);
// - with a source (SetSource, the command line's --microphone FILE.wav), that sound from its
//   start at every Start, mixed to mono and converted to the take's rate, then silence.

#include <memory>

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

    // The test tone's sample at frame `frame` of a take.
    static float Signal(int frame, int sampleRate);

    // What the microphone hears from now on; nullptr goes back to the test tone.
    void SetSource(std::shared_ptr<const AudioClip> source);
    bool HasSource() const { return source_ != nullptr; }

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
    std::shared_ptr<const AudioClip> source_;
    // The source converted to the rate of the current take.
    std::shared_ptr<AudioClip> converted_;
    std::shared_ptr<AudioClip> clip_;
    bool recording_ = false;
    int position_ = 0;
    double elapsed_ = 0;
};

} // namespace kap
