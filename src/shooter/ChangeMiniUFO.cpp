/*
 * Looks up the game state at start and picks the theme picture for this object from its choices.
 * "ananas" is tested first and wins over "pizza"; with neither held, no picture is set.
 */
#include "shooter/ChangeMiniUFO.h"

#include "engine/scene/Engine.h"
#include "shooter/ShooterParts.h"
#include "story/GameSystem.h"

namespace kap {

using namespace shooter;

void ChangeMiniUFO::Start() {
    myGameSystem = FindShooterGameSystem(GetEngine(), "ChangeMiniUFO");
    GameSystem* gs = myGameSystem.Get();
    if (Holds(gs, "ananas"))
        ShowPicture(GetObject(), Ananas);
    else if (Holds(gs, "pizza"))
        ShowPicture(GetObject(), Pizza);
}

void ChangeMiniUFO::Describe(ClassInfo<ChangeMiniUFO>& c) {
    c.field("Ananas", &ChangeMiniUFO::Ananas)
        .field("Pizza", &ChangeMiniUFO::Pizza)
        .field("myGameSystem", &ChangeMiniUFO::myGameSystem);
}

} // namespace kap
