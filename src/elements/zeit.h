#pragma once
// The story clock ("zeit", "zeit_dusche" lines): an analogue clock whose three hands show the
// local wall-clock time and move once a second while the element lives. The hour hand stands on
// the full hour. The template calls ZeigeNaechste when the story is to go on, and ChangeText to
// fade out the sound of the shower scene's text.
//
// The label's font size is made 2 smaller at creation. The interpreter styles the label before
// it activates the element, so the template is authored inactive for the smaller size to apply
// to the styled label.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"
#include "engine/tasks/WallClock.h"

namespace kap {

class zeit : public Behaviour {
public:
    // The local time last read.
    CivilTime meineZeit;
    Ref<Object> Sekunde, Minute, Stunde;
    int myMinute = 0, mySecond = 0, myHour = 0;
    bool laufen = true;

    void Awake() override;
    void StarteZeit();
    void SchreibeErsteZeit();
    Sequence SchreibeZeit();
    void ZeigeNaechste();
    void ChangeText();
    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<zeit>& c);
};

} // namespace kap
