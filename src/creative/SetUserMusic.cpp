/*
 * Finds a recording in the current slot's folder and gives it to the sound source on the same
 * object. Start works out the path and checks it, then leaves loading to the LoadRecording
 * sequence, which sets the clip one frame later.
 */
#include "creative/SetUserMusic.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLoader.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "story/GameSystem.h"

namespace kap {

void SetUserMusic::Start() {
    Engine& engine = GetEngine();
    if (GameSystem* gs = GameSystem::Find(engine))
        myGameSystem = gs;
    // Without a GameSystem slot 1 is used. In slot 2, "space.wav" is looked for at the data folder
    // plus "/2/space.wav".
    CurrentGame = myGameSystem ? myGameSystem->CurrentSavegame : 1;
    CurrentFolder = "/" + std::to_string(CurrentGame) + "/";
    // An empty name means no recording and passes without an error; the later check keeps it from
    // being loaded.
    if (!MusikName.empty() && !IsPlainFileName(MusikName)) {
        LogError("recording player: refused the file name \"" + MusikName + "\"");
        return;
    }
    const std::string path = engine.services.dataDir + CurrentFolder + MusikName;
    LogDebug(path);
    if (!MusikName.empty() && FileExists(path))
        StartSequence(LoadRecording(path));
}

// The path is taken by value because the sequence goes on after Start, and its local string, are
// gone.
Sequence SetUserMusic::LoadRecording(std::string path) {
    // Loading finishes by the next frame, as a loader for local files would report it.
    auto clip = LoadClipFromAddress(FileAddress(path));
    co_await NextFrame();
    if (!clip)
        co_return;  // logged by the loader
    auto* source = GetObject().GetComponent<AudioSource>();
    if (!source) {
        LogWarning("recording player: no sound source on \"" + GetObject().Path() + "\"");
        co_return;
    }
    source->SetClip(std::move(clip));
    // A source that is disabled or inactive only receives the clip.
    if (source->IsActiveAndEnabled())
        source->Play();
}

void SetUserMusic::Describe(ClassInfo<SetUserMusic>& c) {
    c.field("MusikName", &SetUserMusic::MusikName)
        .field("CurrentGame", &SetUserMusic::CurrentGame)
        .field("CurrentFolder", &SetUserMusic::CurrentFolder);
}

} // namespace kap
