#pragma once
// Puts one of the reader's recordings into the object's own sound source before the first frame.
// An enabled source plays it at once; a disabled one (as sketch templates author it) keeps it
// until the sketch's PlayMyAudio enables the source. A missing recording leaves the authored clip.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

#include <string>

namespace kap {

class GameSystem;

class SetUserMusic : public Behaviour {
public:
    // The recording's file name in the user folder ("space.wav").
    std::string MusikName;
    int CurrentGame = 1;
    std::string CurrentFolder;
    Ref<GameSystem> myGameSystem;

    void Start() override;

    static void Describe(ClassInfo<SetUserMusic>& c);

private:
    Sequence LoadRecording(std::string path);
};

} // namespace kap
