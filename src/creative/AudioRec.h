#pragma once
// The sound recorder panel: asks for the microphone once per story screen, records takes of 10
// seconds (mono, 44100 Hz; what is not recorded stays silent), plays them back with a countdown,
// and saves the last take as a WAV file in the slot's user folder. A refused microphone fades the
// panel out and continues the story at line 186 of the running script, the script's branch for
// readers without a microphone.
//
// The panel's animation states: "Aufnahme_OK_Einblenden" (shows listen and save once there is a
// take), "Aufnahme_OK_Ausblenden" and "Aufnahme_ausblenden" (the fade-out when the microphone is
// refused). The save button calls SaveRec and then lets the story element on the same panel
// (aufnahme) continue the story and hide the panel.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"
#include "story/StoryElements.h"

#include <memory>
#include <string>

namespace kap {

class AudioClip;
class GameSystem;
class Microphone;
class Text;

class AudioRec : public Behaviour, public RecorderElement {
public:
    static constexpr int kTakeSeconds = 10;
    static constexpr int kSampleRate = 44100;
    // The no-microphone branch of the script that holds the recorder.
    static constexpr int kNoMicrophoneLine = 186;

    bool isTiming = false;
    float timeLeft = 10;
    // The status label: countdown and hints.
    Ref<Text> TextObject;
    // The record button's label: "Stop" while recording, "Aufnahme" / "Recording" after a stop.
    Ref<Text> PlayObject;
    // The take's file name in the user folder; set by the story interpreter.
    std::string TargetFilename;
    Ref<GameSystem> myGameSystem;
    bool FirstPlay = true;
    bool myAudioPlaying = false;

    void SetTargetFilename(const std::string& fileName) override { TargetFilename = fileName; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Starts a take, or stops the one being recorded.
    void StartRec();
    void StopRec();
    // Plays the take with the countdown; nothing while one plays or without a take.
    void PlayRec();
    // Writes the take to slot + "/" + TargetFilename (SavWav); nothing without a take.
    void SaveRec();

    // A take of this recorder is being recorded.
    bool IsRecording() const;
    // The last take, or nullptr.
    const std::shared_ptr<AudioClip>& Take() const { return take_; }
    // The text the status label shows with `seconds` left.
    static std::string CountdownText(float seconds, bool english);

    static void Describe(ClassInfo<AudioRec>& c);

private:
    Sequence AskForMicrophone();
    Microphone* Mic() const;
    bool English() const;
    void Play(const char* state);
    void RememberLabels();

    std::shared_ptr<AudioClip> take_;
    // The labels as authored, shown again when the panel opens the next time.
    std::string authoredPlay_, authoredText_;
    bool labelsKept_ = false;
    bool opened_ = false;
};

} // namespace kap
