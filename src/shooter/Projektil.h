#pragma once
// The ship's projectile ("projektil(Clone)"): climbs by Richtung each match step, turning at 90
// degrees a second, and ends on what it meets, by name: "Mond" (a hit: the moon flashes and
// loses energy), "Schuss" and "Plane" (it just ends), "Spielergeschoss" and its copies (both
// shots end).

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "shooter/MatchClock.h"

namespace kap {

class Spieler;

class Projektil : public Behaviour, public MatchStepper {
public:
    Vec3 myPos;
    // Vertical step per match step.
    float Richtung = 10;
    Ref<Spieler> meinSpieler;
    ClipRef fxShot;
    ClipRef fxTreffer;
    ClipRef fxEplosion;
    // Optional: a small burst made where the projectile hits the moon or a defence shot (a scene
    // object used as a template, under the projectile's parent).
    Ref<Object> Treffer;

    void OnEnable() override;
    void OnDisable() override;
    void MatchStep() override;
    void OnTriggerEnter2D(Object& other) override;

    void CreateUfoLink();

    static void Describe(ClassInfo<Projektil>& c);

private:
    void End();
    void Burst();
    bool spent_ = false;
    // Only a fired copy moves and meets things; the template lies still.
    bool linked_ = false;
};

} // namespace kap
