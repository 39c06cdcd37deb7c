/*
 * Prepares one projectile template in two stages: Awake requests the reader's drawing early, then
 * Start applies the theme and lets the drawing override it. BinFertig guards both, so a copy of
 * the finished template neither repeats the work nor switches itself off.
 */
#include "shooter/ChangeProjektil.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "shooter/ShooterParts.h"
#include "story/GameSystem.h"

namespace kap {

using namespace shooter;

void ChangeProjektil::Awake() {
    if (BinFertig)
        return;
    // Uses the same folder and file name that Start asks for later.
    if (GameSystem* gs = GameSystem::Find(GetEngine()))
        StartPictureLoad(GetEngine(), gs->UserFolder(), myUfoName);
}

void ChangeProjektil::Start() {
    if (BinFertig)
        return;
    LogDebug("Peng!");
    myGameSystem = FindShooterGameSystem(GetEngine(), "ChangeProjektil");
    GameSystem* gs = myGameSystem.Get();
    Object& self = GetObject();
    if (gs)
        targetFolder = gs->UserFolder();
    if (Holds(gs, "ananas")) {
        ShowPicture(self, Ananasscheibe);
    } else if (Holds(gs, "pizza")) {
        ShowPicture(self, Salamischeibe);
        self.localScale = {1.75f, 1.75f, 1.75f};
    }
    // Must follow the theme step, since the drawing replaces both picture and scale: with "pizza"
    // held, the scale goes from 1.75 to 0.5.
    mySprite = LoadUserPicture(targetFolder, myUfoName, 15);
    if (mySprite) {
        ShowPicture(self, mySprite);
        self.localScale = {0.5f, 0.5f, 0.5f};
    }
    self.SetActive(false);
    BinFertig = true;
}

void ChangeProjektil::Describe(ClassInfo<ChangeProjektil>& c) {
    c.field("Ananasscheibe", &ChangeProjektil::Ananasscheibe)
        .field("Salamischeibe", &ChangeProjektil::Salamischeibe)
        .field("myGameSystem", &ChangeProjektil::myGameSystem)
        .field("myUfoName", &ChangeProjektil::myUfoName)
        .field("targetFolder", &ChangeProjektil::targetFolder)
        .field("BinFertig", &ChangeProjektil::BinFertig);
}

} // namespace kap
