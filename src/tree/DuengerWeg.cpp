/*
 * Turns a falling piece's touch of the ground zone into a splash and its removal. Both physics
 * callbacks lead to Landen, which acts once per piece; for the piece named "Duenger_last" it also
 * requests the boost through CreateDuenger and removes the whole rain.
 */
#include "tree/DuengerWeg.h"

#include "engine/audio/AudioSource.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "tree/CreateDuenger.h"

namespace kap {

void DuengerWeg::Awake() {
    if (GetEngine().random.Range(0, 10) >= 6)
        GetObject().localScale = {-1, 1, 1};
}

void DuengerWeg::OnCollisionEnter2D(Object& other) { Landen(other); }

void DuengerWeg::OnTriggerEnter2D(Object& other) { Landen(other); }

void DuengerWeg::Landen(Object& other) {
    // A piece can touch the zone again during its last 0.25 seconds; without landed_ the last
    // piece would ask for a second boost.
    if (landed_ || other.name != "Duenger_weg")
        return;
    landed_ = true;
    Engine& engine = GetEngine();
    Object& self = GetObject();
    if (auto* r = self.GetComponent<SpriteRenderer>())
        r->sprite = Platsch;
    if (auto* body = self.GetComponent<Rigidbody2D>())
        body->SetStatic();
    if (self.name == "Duenger_last") {
        if (Object* rain = engine.Find("Duenger-Regen")) {
            if (auto* c = rain->GetComponent<CreateDuenger>())
                c->VerwendeDuenger();
        } else {
            LogError("tree game: no \"Duenger-Regen\" to fertilise with");
        }
        // The rain this piece belongs to; by name when it hangs elsewhere.
        Object* whole = self.Parent();
        while (whole && whole->name != "Duenger(Clone)")
            whole = whole->Parent();
        if (!whole)
            whole = engine.Find("Duenger(Clone)");
        // Pieces still under the rain go with it, landed or not; the delay leaves the splash
        // visible.
        if (whole)
            engine.Destroy(whole, 0.25f);
        if (PlatschSound.clip)
            AudioSource::PlayClipAtPoint(engine, PlatschSound.clip, {0, 0, 0});
    }
    engine.Destroy(&self, 0.25f);
}

void DuengerWeg::Describe(ClassInfo<DuengerWeg>& c) {
    c.field("Platsch", &DuengerWeg::Platsch).field("PlatschSound", &DuengerWeg::PlatschSound);
}

} // namespace kap
