/*
 * Runs a recording session from button presses and the frame update. Start launches a sequence
 * that waits for the permission answer and, without a microphone, sends the story column on.
 * StartRec and PlayRec arm the same countdown, isTiming with timeLeft; Update runs it down and
 * asks myAudioPlaying which of the two has ended. The clip in take_ is shared by recording,
 * playback and saving, and comparing it with the microphone's clip tells whether a running
 * recording belongs to this panel. OnDisable drops the take and the countdown.
 */
#include "creative/AudioRec.h"

#include "creative/SavWav.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Microphone.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"

#include <cmath>

namespace kap {

void AudioRec::Awake() {
    if (GameSystem* gs = GameSystem::Find(GetEngine()))
        myGameSystem = gs;
}

void AudioRec::RememberLabels() {
    // Taken when the recorder first changes them, after the labels got their language.
    if (labelsKept_)
        return;
    // Not cleared again, so a later call cannot mistake "Stop" or a countdown for the authored
    // text.
    labelsKept_ = true;
    if (Text* t = PlayObject.Get())
        authoredPlay_ = t->text;
    if (Text* t = TextObject.Get())
        authoredText_ = t->text;
}

Microphone* AudioRec::Mic() const { return GetEngine().services.microphone; }

// Without a game system the labels fall back to German.
bool AudioRec::English() const { return myGameSystem && myGameSystem->MyLanguage == "EN"; }

void AudioRec::Play(const char* state) {
    if (auto* animation = GetObject().GetComponent<Animation>())
        animation->Play(state);
    else
        LogWarning(std::string("sound recorder: no animation to play \"") + state + "\"");
}

void AudioRec::Start() {
    opened_ = true;
    StartSequence(AskForMicrophone());
}

Sequence AudioRec::AskForMicrophone() {
    Microphone* mic = Mic();
    bool granted = false;
    if (mic) {
        mic->RequestPermission();
        // The answer may take many frames, so the sequence yields one frame at a time. A refusal
        // and a missing microphone then share the branch below.
        while (mic->Permission() == MicrophonePermission::Pending)
            co_await NextFrame();
        granted = mic->Permission() == MicrophonePermission::Granted;
    } else {
        LogWarning("sound recorder: this program has no microphone");
    }
    Engine& engine = GetEngine();
    if (!granted) {
        LogInfo("sound recorder: no microphone; the story goes on at line " + std::to_string(kNoMicrophoneLine));
        Play("Aufnahme_ausblenden");
        Object* content = engine.Find("Content");
        if (Content_Script* script = content ? content->GetComponent<Content_Script>() : nullptr) {
            script->AktuelleZeile = kNoMicrophoneLine;
            // Started on the story column, not on this recorder, and only after AktuelleZeile
            // holds the new line.
            script->StartSequence(script->ZeigeNaechsteZeile(script->StandardVerzoegerungVorWeiter));
        } else {
            LogError("sound recorder: no story column \"Content\" to go on with");
        }
    }
    // Either way an older take of this sound must not survive.
    if (!myGameSystem)
        if (GameSystem* gs = GameSystem::Find(engine))
            myGameSystem = gs;
    // Uses the name held once the wait is over. An empty name is skipped, since UserFolder() with
    // nothing added would name the folder itself.
    if (myGameSystem && !TargetFilename.empty()) {
        if (IsPlainFileName(TargetFilename))
            DeleteFile(myGameSystem->UserFolder() + TargetFilename);
        else
            LogError("sound recorder: refused the file name \"" + TargetFilename + "\"");
    }
}

// The microphone's own state decides between stop and start, not isTiming: if it is no longer
// recording, the press begins a new take.
void AudioRec::StartRec() {
    Microphone* mic = Mic();
    if (!mic)
        return;
    RememberLabels();
    const bool english = English();
    if (mic->IsRecording()) {
        if (Text* t = PlayObject.Get())
            t->SetText(english ? "Recording" : "Aufnahme");
        if (Text* t = TextObject.Get())
            t->SetText(english ? "Play" : "Abspielen");
        mic->Stop();
        // Must be cleared here, or Update would write the countdown over the label just set and
        // later fade the buttons in a second time.
        isTiming = false;
        Play("Aufnahme_OK_Einblenden");
        timeLeft = kTakeSeconds;
        return;
    }
    // The first start opens the device; the second one records from a clean start.
    mic->Start(kTakeSeconds, kSampleRate);
    mic->Stop();
    // When this start fails, the method leaves before touching take_, the labels or the countdown.
    if (!mic->Start(kTakeSeconds, kSampleRate))
        return;
    // Held from the start of the recording, because IsRecording and OnDisable recognise their own
    // recording by this clip.
    take_ = mic->Clip();
    if (Text* t = PlayObject.Get())
        t->SetText("Stop");
    isTiming = true;
    timeLeft = kTakeSeconds;
    if (!FirstPlay) {
        Play("Aufnahme_OK_Ausblenden");
        FirstPlay = true;
    }
}

bool AudioRec::IsRecording() const {
    const Microphone* mic = Mic();
    // The check of take_ keeps two null clips from counting as a match.
    return mic && take_ && mic->Clip() == take_ && mic->IsRecording();
}

void AudioRec::StopRec() {
    if (Microphone* mic = Mic())
        mic->Stop();
}

void AudioRec::PlayRec() {
    // myAudioPlaying stays set until the countdown runs out or the panel closes, so a second press
    // in between does not restart the clip.
    if (myAudioPlaying || !take_ || !(take_->Length() > 0))
        return;
    auto* source = GetObject().GetComponent<AudioSource>();
    if (!source) {
        LogWarning("sound recorder: no sound source to play the take");
        return;
    }
    RememberLabels();
    source->SetClip(take_);
    source->Play();
    myAudioPlaying = true;
    if (Text* t = TextObject.Get())
        t->SetText("");
    // The full 10 seconds even after a short recording, as the rest of the take is silence.
    timeLeft = kTakeSeconds;
    isTiming = true;
}

void AudioRec::SaveRec() {
    if (auto* source = GetObject().GetComponent<AudioSource>())
        source->Stop();
    const int slot = myGameSystem ? myGameSystem->CurrentSavegame : 1;
    // The slot folder is part of the name: slot 2 with "a.wav" gives "2/a.wav". The check below
    // looks at TargetFilename alone, because this joined name contains a slash by design.
    const std::string name = std::to_string(slot) + "/" + TargetFilename;
    if (!IsPlainFileName(TargetFilename)) {
        LogError("sound recorder: refused to save under \"" + TargetFilename +
                 "\": the sound's name must be a file name without a folder");
        return;
    }
    SavWav::Save(GetEngine(), name, take_.get());
    LogDebug("sound recorder: " + name);
}

std::string AudioRec::CountdownText(float seconds, bool english) {
    // Halves go to the even number: 9.5 shows 10, 8.5 shows 8.
    const int n = static_cast<int>(std::nearbyint(seconds));
    return english ? std::to_string(n) + " seconds left." : "Noch " + std::to_string(n) + " Sekunden.";
}

void AudioRec::Update() {
    if (!isTiming)
        return;
    timeLeft -= DeltaTime();
    const bool english = English();
    if (Text* t = TextObject.Get())
        t->SetText(CountdownText(timeLeft, english));
    // At -0.01 the label has just been set to 0 seconds; the hint below replaces it within the
    // same frame. Clearing isTiming makes this ending run once per countdown.
    if (timeLeft < 0) {
        isTiming = false;
        timeLeft = kTakeSeconds;
        if (myAudioPlaying) {
            if (Text* t = TextObject.Get())
                t->SetText(english ? "Record: new take. Stop: save + continue."
                                   : "Record: Neuaufnahme. Stop: speichern + weiter.");
            myAudioPlaying = false;
        } else {
            if (Text* t = TextObject.Get())
                t->SetText(english ? "Play: listen. Stop: save + continue." : "Play: anhören. Stop: speichern + weiter.");
        }
        Play("Aufnahme_OK_Einblenden");
    }
}

void AudioRec::OnDisable() {
    // A panel that is put away ends its session: the microphone stops, and the next recorder the
    // story opens starts without the old take and with its labels as authored.
    if (!opened_)
        return;
    // A recording with another clip is left running, as it was not started by this panel.
    if (Microphone* mic = Mic(); mic && take_ && mic->Clip() == take_ && mic->IsRecording())
        mic->Stop();
    if (auto* source = GetObject().GetComponent<AudioSource>()) {
        source->Stop();
        source->clip = {};
    }
    take_.reset();
    isTiming = false;
    timeLeft = kTakeSeconds;
    myAudioPlaying = false;
    if (labelsKept_) {
        if (Text* t = PlayObject.Get())
            t->SetText(authoredPlay_);
        if (Text* t = TextObject.Get())
            t->SetText(authoredText_);
    }
}

// Session state such as isTiming, timeLeft and myAudioPlaying is not registered; it is set only by
// the code above.
void AudioRec::Describe(ClassInfo<AudioRec>& c) {
    c.field("TextObject", &AudioRec::TextObject)
        .field("PlayObject", &AudioRec::PlayObject)
        .field("TargetFilename", &AudioRec::TargetFilename)
        .field("FirstPlay", &AudioRec::FirstPlay)
        .op("StartRec", &AudioRec::StartRec)
        .op("StopRec", &AudioRec::StopRec)
        .op("PlayRec", &AudioRec::PlayRec)
        .op("SaveRec", &AudioRec::SaveRec);
}

} // namespace kap
