#pragma once
// A picture placeholder: its label becomes `AnzahlZeilen` line breaks at creation, reserving
// that many lines of the story column for a picture.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class bildanzeiger : public Behaviour {
public:
    int AnzahlZeilen = 0;

    void Awake() override;
    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<bildanzeiger>& c);
};

} // namespace kap
