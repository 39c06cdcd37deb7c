/*
 * Dresses the defence shot's template once, resets its scale and hides it. Some picture is chosen
 * in every case, so the authored one does not serve as a fallback here.
 */
#include "shooter/ChangeSpielerProjektil.h"

#include "engine/scene/Engine.h"
#include "shooter/ShooterParts.h"
#include "story/GameSystem.h"

namespace kap {

using namespace shooter;

void ChangeSpielerProjektil::Start() {
    if (BinFertig)
        return;
    myGameSystem = FindShooterGameSystem(GetEngine(), "ChangeSpielerProjektil");
    GameSystem* gs = myGameSystem.Get();
    Object& self = GetObject();
    // "sterne" matters only when neither theme is held: "ananas" together with "sterne" still
    // gives Toast.
    if (Holds(gs, "ananas"))
        ShowPicture(self, Toast);
    else if (Holds(gs, "pizza"))
        ShowPicture(self, Pizzastueck);
    else
        ShowPicture(self, Holds(gs, "sterne") ? mySonne : myStern);
    self.localScale = {1, 1, 1};
    self.SetActive(false);
    // Copies must be made after this point; one made earlier would run Start itself and switch
    // itself off.
    BinFertig = true;
}

void ChangeSpielerProjektil::Describe(ClassInfo<ChangeSpielerProjektil>& c) {
    c.field("Toast", &ChangeSpielerProjektil::Toast)
        .field("Pizzastueck", &ChangeSpielerProjektil::Pizzastueck)
        .field("mySonne", &ChangeSpielerProjektil::mySonne)
        .field("myStern", &ChangeSpielerProjektil::myStern)
        .field("myGameSystem", &ChangeSpielerProjektil::myGameSystem)
        .field("BinFertig", &ChangeSpielerProjektil::BinFertig);
}

} // namespace kap
