/*
 * Tints the moon on a hit and passes the hit on to the energy bar. StarteGelb sets the yellow,
 * reports the hit and then starts FadeBack, which runs on over the next frames and writes its
 * colours through SetColor.
 */
#include "shooter/Mondreset.h"

#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "shooter/Mondenergie.h"
#include "shooter/ShooterParts.h"

namespace kap {

using namespace shooter;

void Mondreset::Awake() {
    if (!rend)
        rend = GetObject().GetComponent<SpriteRenderer>();
}

// The moon takes c whole, alpha included, but the sprites below it keep their own alpha, so a
// see-through face stays see-through. Inactive faces are tinted too and have the right colour when
// switched on.
void Mondreset::SetColor(Color c) {
    if (SpriteRenderer* r = rend.Get()) {
        r->color = c;
        for (SpriteRenderer* face : r->GetObject().GetComponentsInChildren<SpriteRenderer>(IncludeInactive::Yes))
            if (face != r)
                face->color = {c.r, c.g, c.b, face->color.a};
    }
}

void Mondreset::StarteGelb() {
    SetColor(kHitYellow);
    if (Object* bar = GetEngine().Find("Mondenergie")) {
        if (auto* energy = bar->GetComponent<Mondenergie>())
            energy->MondHit();
    } else {
        LogError("Mondreset: the screen has no \"Mondenergie\"");
    }
    StartSequence(FadeBack());
}

// Blue climbs from 0.16 by 0.05 a step: the first colour has 0.21, the 16th 0.96, and the 17th
// passes 1 and ends the loop.
Sequence Mondreset::FadeBack() {
    float value = 0.16f;
    do {
        value += 0.05f;
        SetColor({1, 0.922f, value, 1});
        co_await Wait(0.015f);
    } while (value < 1);
    // The steps bring back the blue only; without this the moon would stay tinted pink.
    SetColor({1, 1, 1, 1});
}

void Mondreset::Describe(ClassInfo<Mondreset>& c) {
    c.field("rend", &Mondreset::rend).op("StarteGelb", &Mondreset::StarteGelb);
}

} // namespace kap
