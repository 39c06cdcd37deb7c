/*
 * Turns the held choices into one of three state names and plays it on the moon, which is looked
 * up by name and need not be this object.
 */
#include "shooter/ChangeMOND.h"

#include "engine/scene/Engine.h"
#include "shooter/ShooterParts.h"
#include "story/GameSystem.h"

namespace kap {

using namespace shooter;

void ChangeMOND::Start() {
    myGameSystem = FindShooterGameSystem(GetEngine(), "ChangeMOND");
    GameSystem* gs = myGameSystem.Get();
    // Tested in order: "ananas" wins when "pizza" is held too.
    const char* state = Holds(gs, "ananas") ? "Mondbewegung_Ananas"
                        : Holds(gs, "pizza") ? "Mondbewegung_Pizza"
                                             : "Mondbewegung_Standard";
    PlayState(GetEngine().Find("Mond"), state, "ChangeMOND");
}

void ChangeMOND::Describe(ClassInfo<ChangeMOND>& c) { c.field("myGameSystem", &ChangeMOND::myGameSystem); }

} // namespace kap
