/*
 * Runs one shot position. The automatic path waits and fires from the button's own local position,
 * while the tap path fires at once from the set coordinates; both block the button and then ask
 * the ship to spawn the shot. Blocking starts a pause sequence that later restores the button, or
 * just its look, depending on the mode read at start. The tutorial path uses neither ship nor
 * block and copies a template itself.
 */
#include "shooter/ChangeSchuss.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shooter/Geschoss_Fallen.h"
#include "shooter/ShooterParts.h"
#include "shooter/Spieler.h"
#include "story/GameSystem.h"

namespace kap {

using namespace shooter;

namespace {
// Null when there is no "Ufo" or it carries no Spieler; the callers then fire nothing, though the
// button is already blocked.
Spieler* Ship(Engine& engine) {
    Object* ufo = engine.Find("Ufo");
    return ufo ? ufo->GetComponent<Spieler>() : nullptr;
}
} // namespace

void ChangeSchuss::Start() {
    myGameSystem = FindShooterGameSystem(GetEngine(), "ChangeSchuss");
    GameSystem* gs = myGameSystem.Get();
    if (Holds(gs, "ananas"))
        ShowPicture(GetObject(), Ananasscheibe);
    else if (Holds(gs, "pizza"))
        ShowPicture(GetObject(), Salamischeibe);
    // Read once, so a later change of the choices does not reach this button.
    verteidigung = Holds(gs, "verteidigung");
}

Sequence ChangeSchuss::GenerateSchuss() {
    // Waits between 0.75 and 1.25 seconds.
    co_await Wait(1 + GetEngine().random.Range(-0.25f, 0.25f));
    BlockButton(&GetObject());
    if (Spieler* ship = Ship(GetEngine())) {
        Vec3 p = GetObject().localPosition;
        ship->SpawnRocket(p.x, p.y);
    }
}

void ChangeSchuss::SpielerSchiesst() {
    BlockButton(&GetObject());
    if (Spieler* ship = Ship(GetEngine()))
        ship->SpawnRocket(static_cast<float>(PositionX), static_cast<float>(PositionY));
}

void ChangeSchuss::SchiesseTutorial() {
    Object* templ = PlayerShot.Get();
    if (!templ)
        return;
    Object* shot = GetEngine().Instantiate(*templ, Canvas.Get());
    if (!shot)
        return;
    // Covers a call made before Start has filled the reference.
    if (!myGameSystem)
        myGameSystem = FindShooterGameSystem(GetEngine(), "ChangeSchuss");
    // Direction and colour are overridden in attack mode only; otherwise the copy keeps the
    // template's values.
    if (Holds(myGameSystem.Get(), "angriff")) {
        if (auto* fall = shot->GetComponent<Geschoss_Fallen>())
            fall->Richtung = -3;
        SetPictureColor(*shot, {1, 1, 1, 1});
    }
    shot->localPosition = {static_cast<float>(PositionX), static_cast<float>(PositionY), 0};
    shot->localScale = {2, 2, 2};
    // Switched on last, so the shot does not show at the template's place or size first.
    shot->SetActive(true);
}

void ChangeSchuss::BlockButton(Object* TargetButton) {
    if (!TargetButton)
        return;
    if (auto* button = TargetButton->GetComponent<Button>())
        button->SetInteractable(false);
    if (auto* image = TargetButton->GetComponent<Image>())
        image->color.a = 0;
    // The pause runs on this behaviour even when the target is another object. If this object is
    // inactive in the hierarchy, no pause starts and the target stays blocked.
    if (GetObject().ActiveInHierarchy())
        StartSequence(Pause(Ref<Object>(TargetButton)));
}

Sequence ChangeSchuss::Pause(Ref<Object> target) {
    // Replaces any authored value on each pause: the total wait is 1 to 2 seconds in defence mode
    // and 1 to 3 otherwise.
    biszeit = verteidigung ? 1.0f : 2.0f;
    co_await Wait(1 + GetEngine().random.Range(0.0f, biszeit));
    // The target is held as a Ref because it may be destroyed during the wait.
    Object* o = target.Get();
    if (!o)
        co_return;
    auto* button = o->GetComponent<Button>();
    auto* image = o->GetComponent<Image>();
    if (verteidigung) {
        if (button)
            button->SetInteractable(true);
        if (image)
            image->color = kHitYellow;
    } else if (image) {
        image->color = {1, 1, 1, 1};
    }
}

void ChangeSchuss::Entfernen() { GetEngine().Destroy(&GetObject(), 0.25f); }

void ChangeSchuss::Describe(ClassInfo<ChangeSchuss>& c) {
    c.field("Ananasscheibe", &ChangeSchuss::Ananasscheibe)
        .field("Salamischeibe", &ChangeSchuss::Salamischeibe)
        .field("PlayerShot", &ChangeSchuss::PlayerShot)
        .field("myGameSystem", &ChangeSchuss::myGameSystem)
        .field("Canvas", &ChangeSchuss::Canvas)
        .field("PositionX", &ChangeSchuss::PositionX)
        .field("PositionY", &ChangeSchuss::PositionY)
        .field("verteidigung", &ChangeSchuss::verteidigung)
        .field("biszeit", &ChangeSchuss::biszeit)
        .op("GenerateSchuss", &ChangeSchuss::GenerateSchuss)
        .op("SpielerSchiesst", &ChangeSchuss::SpielerSchiesst)
        .op("SchiesseTutorial", &ChangeSchuss::SchiesseTutorial)
        .op("BlockButton", &ChangeSchuss::BlockButton)
        .op("Entfernen", &ChangeSchuss::Entfernen);
}

} // namespace kap
