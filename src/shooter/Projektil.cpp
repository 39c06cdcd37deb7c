/*
 * Flies a fired copy of the ship's projectile and settles what it hits. CreateUfoLink has to be
 * called on the copy first, as steps and contacts do nothing before it. From then on the
 * MatchClock drives MatchStep, and the first contact with a name listed in OnTriggerEnter2D leads
 * to End, after which spent_ keeps the projectile from acting again.
 */
#include "shooter/Projektil.h"

#include "engine/scene/Engine.h"
#include "shooter/Mondreset.h"
#include "shooter/ShooterParts.h"
#include "shooter/Spieler.h"

namespace kap {

using namespace shooter;

void Projektil::OnEnable() { MatchClock::For(GetEngine()).Join(*this); }

void Projektil::OnDisable() { MatchClock::For(GetEngine()).Leave(*this); }

// Looks the ship up once, for the score. Without a "Ufo" the projectile still flies and hits, but
// adds no points.
void Projektil::CreateUfoLink() {
    linked_ = true;
    myPos = GetObject().localPosition;
    Object* ufo = GetEngine().Find("Ufo");
    meinSpieler = ufo ? ufo->GetComponent<Spieler>() : nullptr;
    PlayAtOrigin(GetEngine(), fxShot);
}

void Projektil::MatchStep() {
    if (spent_ || !linked_)
        return;
    Object& self = GetObject();
    self.localPosition.y += Richtung;
    // 90 degrees a second at 1/60 s a step makes 1.5 degrees a step.
    self.localEulerAngles.z += static_cast<float>(MatchClock::kStepSeconds) * 90;
    myPos = self.localPosition;
}

void Projektil::OnTriggerEnter2D(Object& other) {
    if (spent_ || !linked_)
        return;
    if (other.name == "Mond") {
        if (Spieler* s = meinSpieler.Get())
            s->AddScore(1);
        if (auto* moon = other.GetComponent<Mondreset>())
            moon->StarteGelb();
        PlayAtOrigin(GetEngine(), fxEplosion);
        Burst();
        End();
    } else if (other.name == "Schuss" || other.name == "Plane") {
        End();
    } else if (other.name == "Spielergeschoss" || other.name == "Spielergeschoss(Clone)") {
        if (Spieler* s = meinSpieler.Get())
            s->AddScore(1);
        PlayAtOrigin(GetEngine(), fxTreffer);
        Burst();
        // Switched off at once, so the shot cannot also meet the ship or another projectile before
        // it is destroyed.
        other.SetActive(false);
        GetEngine().Destroy(&other);
        End();
    }
}

// Gone at once (hidden, out of the contacts), destroyed at the end of the frame.
void Projektil::End() {
    // Contacts of the same step may still be reported after this one. A projectile that touches
    // the moon and a shot together therefore counts for whichever comes first.
    spent_ = true;
    GetObject().SetActive(false);
    GetEngine().Destroy(&GetObject());
}

// The copy is put at the projectile's world position, as it would otherwise stand where the
// template lies, and is switched on in case the template is kept switched off.
void Projektil::Burst() {
    Object* templ = Treffer.Get();
    if (!templ)
        return;
    Object& self = GetObject();
    if (Object* burst = GetEngine().Instantiate(*templ, self.Parent())) {
        burst->SetWorldPosition(self.WorldPosition());
        burst->localEulerAngles = {0, 0, 0};
        burst->SetActive(true);
    }
}

void Projektil::Describe(ClassInfo<Projektil>& c) {
    c.field("myPos", &Projektil::myPos)
        .field("Richtung", &Projektil::Richtung)
        .field("meinSpieler", &Projektil::meinSpieler)
        .field("fxShot", &Projektil::fxShot)
        .field("fxTreffer", &Projektil::fxTreffer)
        .field("fxEplosion", &Projektil::fxEplosion)
        .field("Treffer", &Projektil::Treffer)
        .op("CreateUfoLink", &Projektil::CreateUfoLink);
}

} // namespace kap
