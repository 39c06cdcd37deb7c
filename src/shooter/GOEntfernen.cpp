/*
 * Offers delayed destruction and immediate hiding as registered operations; a hidden object can be
 * switched on again, a destroyed one cannot.
 */
#include "shooter/GOEntfernen.h"

#include "engine/scene/Engine.h"

namespace kap {

void GOEntfernen::Entfernen() { GetEngine().Destroy(&GetObject(), 0.25f); }

void GOEntfernen::Verstecken() { GetObject().SetActive(false); }

void GOEntfernen::Describe(ClassInfo<GOEntfernen>& c) {
    c.op("Entfernen", &GOEntfernen::Entfernen).op("Verstecken", &GOEntfernen::Verstecken);
}

} // namespace kap
