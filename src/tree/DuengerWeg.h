#pragma once
// One piece of fertiliser in a rain. It falls under 2D physics; when it touches the ground zone
// "Duenger_weg" it splashes (shows Platsch), lies still and goes 0.25 seconds later. The piece
// named "Duenger_last" lands last in the rain's design: it asks "Duenger-Regen" for the boost
// and takes the whole rain with it.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class DuengerWeg : public Behaviour {
public:
    // Shown when the piece lands.
    SpriteRef Platsch;
    // Played when the last piece lands; optional.
    ClipRef PlatschSound;

    // Four pieces in ten are drawn mirrored.
    void Awake() override;
    void OnCollisionEnter2D(Object& other) override;
    void OnTriggerEnter2D(Object& other) override;

    static void Describe(ClassInfo<DuengerWeg>& c);

private:
    void Landen(Object& other);
    bool landed_ = false;
};

} // namespace kap
