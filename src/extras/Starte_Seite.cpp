/*
 * Switches the starting page on when the behaviour starts; an unset reference is left alone.
 */
#include "extras/Starte_Seite.h"

#include "engine/scene/Engine.h"

namespace kap {

void Starte_Seite::Start() {
    if (ErstesObjekt)
        ErstesObjekt->SetActive(true);
}

void Starte_Seite::Describe(ClassInfo<Starte_Seite>& c) { c.field("ErstesObjekt", &Starte_Seite::ErstesObjekt); }

} // namespace kap
