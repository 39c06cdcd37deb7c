/*
 * Gives the ship its theme picture and a white tint. At start, a drawing the ship already holds is
 * put back on top; ResetUfo on its own leaves the theme picture showing.
 */
#include "shooter/ChangeUFO.h"

#include "engine/scene/Engine.h"
#include "shooter/ShooterParts.h"
#include "shooter/Spieler.h"
#include "story/GameSystem.h"

namespace kap {

using namespace shooter;

void ChangeUFO::Start() {
    ResetUfo();
    // The reader's drawing wins over the theme, whichever of the two behaviours starts first.
    if (auto* ship = GetObject().GetComponent<Spieler>(); ship && ship->mySprite)
        ShowPicture(GetObject(), ship->mySprite);
}

void ChangeUFO::ResetUfo() {
    // ResetUfo can be called as an operation of its own, so it finds the game state itself and
    // keeps the reference.
    if (!myGameSystem)
        myGameSystem = FindShooterGameSystem(GetEngine(), "ChangeUFO");
    GameSystem* gs = myGameSystem.Get();
    if (Holds(gs, "ananas"))
        ShowPicture(GetObject(), Ananas);
    else if (Holds(gs, "pizza"))
        ShowPicture(GetObject(), Pizza);
    // Applied with or without a theme, so a tint is cleared even when the picture stays.
    SetPictureColor(GetObject(), {1, 1, 1, 1});
}

void ChangeUFO::Describe(ClassInfo<ChangeUFO>& c) {
    c.field("Ananas", &ChangeUFO::Ananas)
        .field("Pizza", &ChangeUFO::Pizza)
        .field("myGameSystem", &ChangeUFO::myGameSystem)
        .op("ResetUfo", &ChangeUFO::ResetUfo);
}

} // namespace kap
