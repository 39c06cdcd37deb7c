#include "shooter/ChangeUFO.h"

#include "engine/scene/Engine.h"
#include "shooter/ShooterParts.h"
#include "story/GameSystem.h"

namespace kap {

using namespace shooter;

void ChangeUFO::Start() { ResetUfo(); }

void ChangeUFO::ResetUfo() {
    if (!myGameSystem)
        myGameSystem = FindShooterGameSystem(GetEngine(), "ChangeUFO");
    GameSystem* gs = myGameSystem.Get();
    if (Holds(gs, "ananas"))
        ShowPicture(GetObject(), Ananas);
    else if (Holds(gs, "pizza"))
        ShowPicture(GetObject(), Pizza);
    SetPictureColor(GetObject(), {1, 1, 1, 1});
}

void ChangeUFO::Describe(ClassInfo<ChangeUFO>& c) {
    c.field("Ananas", &ChangeUFO::Ananas)
        .field("Pizza", &ChangeUFO::Pizza)
        .field("myGameSystem", &ChangeUFO::myGameSystem)
        .op("ResetUfo", &ChangeUFO::ResetUfo);
}

} // namespace kap
