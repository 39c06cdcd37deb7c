/*
 * Flies the rocket across the field and, in money mode, drops tokens on the way. MatchStep keeps
 * the place in myPos and copies it to the object, while startPos holds where a crossing begins and
 * is mirrored at each turn. ResetRakete parks the rocket and switches it off, which also takes it
 * out of the MatchClock; Losfliegen switches it on again from where it stands.
 */
#include "shooter/Raketen_Beweger.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Engine.h"
#include "shooter/ShooterParts.h"
#include "story/GameSystem.h"

#include <cmath>

namespace kap {

using namespace shooter;

void Raketen_Beweger::Start() {
    myPos = startPos = GetObject().localPosition;
    roti = 250;
    geldmodus = Holds(FindShooterGameSystem(GetEngine(), "Raketen_Beweger"), "geld");
}

void Raketen_Beweger::OnEnable() { MatchClock::For(GetEngine()).Join(*this); }

void Raketen_Beweger::OnDisable() { MatchClock::For(GetEngine()).Leave(*this); }

void Raketen_Beweger::MatchStep() {
    Object& self = GetObject();
    myPos.x += AdderX;
    myPos.y += AdderY;
    self.localPosition = myPos;
    // From x = -370 at 4 a step, step 243 reaches 602. The rocket then jumps to startPos.x = 370
    // and flies left until it passes -600.
    if (std::fabs(myPos.x) > 600) {
        // roti starts at 250, so the first turn is by 110 and the next by 250. Together they make
        // 360, which brings back the old heading after two turns.
        roti = roti == 110 ? 250 : 110;
        startPos.x = -startPos.x;
        self.localEulerAngles.z += roti;
        myPos = startPos;
        AdderX = -AdderX;
        // The offset is taken from startPos.y, which a turn leaves alone, so the heights stay
        // within 50 of it and do not drift.
        myPos.y = startPos.y - static_cast<float>(GetEngine().random.Range(-50, 50));
        self.localPosition = myPos;
    }
    // The rocket can spend many steps within 1 of the middle height; without SVP each of them
    // would drop a token.
    if (geldmodus && !SVP && std::fabs(self.localPosition.y) < 1) {
        SVP = true;
        if (Object* templ = SVQ_Normal.Get())
            if (Object* token = GetEngine().Instantiate(*templ, Content.Get())) {
                token->localPosition = self.localPosition;
                token->localScale = {1, 1, 1};
                token->SetActive(true);
            }
        StartSequence(CoolDown());
    }
}

Sequence Raketen_Beweger::CoolDown() {
    co_await Wait(3);
    SVP = false;
}

void Raketen_Beweger::OnTriggerEnter2D(Object& other) {
    if (hitearlier || (other.name != "projektil(Clone)" && other.name != "Spielergeschoss(Clone)"))
        return;
    if (auto* sound = GetObject().GetComponent<AudioSource>())
        sound->Play();
    hitearlier = true;
    // Called by its name as text, so renaming ResetHit means changing this string too.
    Invoke("ResetHit", 6);
}

void Raketen_Beweger::ResetHit() { hitearlier = false; }

void Raketen_Beweger::ResetRakete() {
    myPos = startPos = OriginalPos;
    // Parking ends the cool-down sequence with the object; without this the rocket would never
    // drop a token again.
    SVP = false;
    GetObject().localPosition = OriginalPos;
    GetObject().SetActive(false);
}

void Raketen_Beweger::Losfliegen() {
    Object& self = GetObject();
    if (self.ActiveSelf())
        return;
    // MatchStep writes myPos over the object's position, so myPos has to start from where the
    // object stands or the rocket would jump. A rocket already flying is left alone by the check
    // above.
    myPos = startPos = self.localPosition;
    self.SetActive(true);
}

void Raketen_Beweger::Describe(ClassInfo<Raketen_Beweger>& c) {
    c.field("Content", &Raketen_Beweger::Content)
        .field("myPos", &Raketen_Beweger::myPos)
        .field("startPos", &Raketen_Beweger::startPos)
        .field("AdderX", &Raketen_Beweger::AdderX)
        .field("AdderY", &Raketen_Beweger::AdderY)
        .field("OriginalPos", &Raketen_Beweger::OriginalPos)
        .field("roti", &Raketen_Beweger::roti)
        .field("hitearlier", &Raketen_Beweger::hitearlier)
        .field("geldmodus", &Raketen_Beweger::geldmodus)
        .field("SVP", &Raketen_Beweger::SVP)
        .field("SVQ_Normal", &Raketen_Beweger::SVQ_Normal)
        .op("ResetRakete", &Raketen_Beweger::ResetRakete)
        .op("ResetHit", &Raketen_Beweger::ResetHit)
        .op("Losfliegen", &Raketen_Beweger::Losfliegen);
}

} // namespace kap
