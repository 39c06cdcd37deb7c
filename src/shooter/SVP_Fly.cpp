/*
 * Runs one power-up token from its picture to its removal. Start picks the picture and starts the
 * countdown in Vanish, which itself removes nothing: it plays the closing state, and SVP_Weg then
 * destroys the object. SVP_Machen only asks the banner for an advert and leaves the countdown
 * running.
 */
#include "shooter/SVP_Fly.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "shooter/ShooterParts.h"
#include "shooter/Ufo_Werbung.h"
#include "story/GameSystem.h"

namespace kap {

using namespace shooter;

void SVP_Fly::Start() {
    myGameSystem = FindShooterGameSystem(GetEngine(), "SVP_Fly");
    GameSystem* gs = myGameSystem.Get();
    Object* picture = mySprite ? mySprite.Get() : &GetObject();
    ShowPicture(*picture, Holds(gs, "ananas") ? Ananas : Holds(gs, "pizza") ? Pizza : Normal);
    StartSequence(Vanish());
}

Sequence SVP_Fly::Vanish() {
    co_await Wait(8);
    PlayState(&GetObject(), "SVP_Aus", "SVP_Fly");
}

void SVP_Fly::SVP_Machen() {
    if (VorlixPowering)
        return;
    // Set before the banner is looked up, so a token that finds no banner is used up as well and
    // logs the error once.
    VorlixPowering = true;
    Object* banner = GetEngine().Find("Banner");
    auto* ad = banner ? banner->GetComponent<Ufo_Werbung>() : nullptr;
    if (ad)
        ad->MacheZufallsWerbung();
    else
        LogError("SVP_Fly: the screen has no \"Banner\" with an Ufo_Werbung");
}

// The object lives on for 0.25 s after the call.
void SVP_Fly::SVP_Weg() { GetEngine().Destroy(&GetObject(), 0.25f); }

void SVP_Fly::Describe(ClassInfo<SVP_Fly>& c) {
    c.field("Ananas", &SVP_Fly::Ananas)
        .field("Pizza", &SVP_Fly::Pizza)
        .field("Normal", &SVP_Fly::Normal)
        .field("mySprite", &SVP_Fly::mySprite)
        .field("myGameSystem", &SVP_Fly::myGameSystem)
        .field("VorlixPowering", &SVP_Fly::VorlixPowering)
        .op("SVP_Machen", &SVP_Fly::SVP_Machen)
        .op("SVP_Weg", &SVP_Fly::SVP_Weg);
}

} // namespace kap
