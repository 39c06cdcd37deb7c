#pragma once
// The rocket "Rakete" that crosses the field back and forth, turning by 110 and 250 degrees in
// turn and starting each crossing at a new height. With "geld" (money mode) it drops a power-up
// token whenever it crosses the middle height, at most one every 3 s. It plays its own sound when
// a projectile or a defence shot first touches it, and again only 6 s later.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"
#include "shooter/MatchClock.h"

namespace kap {

class Raketen_Beweger : public Behaviour, public MatchStepper {
public:
    // Parent of the power-up tokens.
    Ref<Object> Content;
    Vec3 myPos;
    Vec3 startPos;
    // Step per match step.
    float AdderX = 4;
    float AdderY = 0;
    // Where the rocket is parked.
    Vec3 OriginalPos{-370, -150, 0};
    float roti = 250;
    bool hitearlier = false;
    bool geldmodus = false;
    bool SVP = false;
    // The power-up token, a scene object used as a template ("SVP_Normal").
    Ref<Object> SVQ_Normal;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void MatchStep() override;
    void OnTriggerEnter2D(Object& other) override;

    void ResetRakete();
    void ResetHit();
    // Sends a parked rocket off again (the start button).
    void Losfliegen();

    static void Describe(ClassInfo<Raketen_Beweger>& c);

private:
    Sequence CoolDown();
};

} // namespace kap
