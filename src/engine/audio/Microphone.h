#pragma once
// Recording from the microphone into a clip of fixed length (mono float). The recording stops
// by itself when the clip is full; what was not recorded stays silent.
//
// Permission is asked once. On the desktop the answer comes at once; a test double can hold the
// answer back, so callers that must wait poll Permission() while it is Pending:
//
//     mic.RequestPermission();
//     while (mic.Permission() == MicrophonePermission::Pending) co_await NextFrame();
//     bool granted = mic.Permission() == MicrophonePermission::Granted;

#include <memory>

#include "engine/audio/fwd.h"

namespace kap {

enum class MicrophonePermission { NotAsked, Pending, Granted, Refused };

class Microphone {
public:
    virtual ~Microphone() = default;

    // Asks for permission; true when it is granted by the time this returns.
    virtual bool RequestPermission() = 0;
    virtual MicrophonePermission Permission() const = 0;

    // Starts recording into a new silent clip of `lengthSeconds` at `sampleRate`, one channel,
    // dropping any recording in progress. False (with a log line) when permission is not
    // granted or the device cannot record; asks for permission first if nobody has yet.
    virtual bool Start(int lengthSeconds, int sampleRate) = 0;
    virtual bool IsRecording() const = 0;
    // Ends the recording; the clip keeps what was recorded so far.
    virtual void Stop() = 0;
    // The clip of the latest Start, or nullptr before the first.
    virtual std::shared_ptr<AudioClip> Clip() const = 0;
    // Sample frames written into the clip so far.
    virtual int Position() const = 0;

    // Called once per frame: moves captured samples into the clip. `dt` is the frame time,
    // which only simulated microphones use.
    virtual void Update(float dt) = 0;
};

} // namespace kap
