/*
 * Moves a falling shot and ends it on the first contact it knows by name. While enabled it is a
 * member of the MatchClock, which calls MatchStep and then checks the contacts, so the position
 * written in a step is the one tested right after it.
 */
#include "shooter/Geschoss_Fallen.h"

#include "engine/scene/Engine.h"
#include "shooter/ShooterParts.h"
#include "shooter/Spieler.h"

namespace kap {

using namespace shooter;

void Geschoss_Fallen::Awake() {
    myPos = GetObject().localPosition;
    if (Object* ufo = GetEngine().Find("Ufo"))
        meinSpieler = ufo->GetComponent<Spieler>();
}

void Geschoss_Fallen::OnEnable() { MatchClock::For(GetEngine()).Join(*this); }

void Geschoss_Fallen::OnDisable() { MatchClock::For(GetEngine()).Leave(*this); }

void Geschoss_Fallen::MatchStep() {
    if (spent_)
        return;
    // With the default of -4, a shot at y = 100 stands at 60 after ten steps.
    GetObject().localPosition.y += Richtung;
    myPos = GetObject().localPosition;
}

void Geschoss_Fallen::OnTriggerEnter2D(Object& other) {
    if (spent_)
        return;
    bool ufo = other.name == "Ufo";
    if (!ufo && other.name != "Plane_U")
        return;
    if (ufo)
        PlayAtOrigin(GetEngine(), fxShot);
    // Set so that a second contact reported in the same step cannot play the clip again.
    spent_ = true;
    GetObject().SetActive(false);
    GetEngine().Destroy(&GetObject());
}

void Geschoss_Fallen::Describe(ClassInfo<Geschoss_Fallen>& c) {
    c.field("myPos", &Geschoss_Fallen::myPos)
        .field("Richtung", &Geschoss_Fallen::Richtung)
        .field("meinSpieler", &Geschoss_Fallen::meinSpieler)
        .field("fxShot", &Geschoss_Fallen::fxShot);
}

} // namespace kap
