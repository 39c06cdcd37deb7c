/*
 * Picks a random advert, puts it on a picture and slides the sign in. On a screen with an "Ufo" it
 * also pauses the ship through Spieler::playing, which stays false until something such as
 * Spieler::GoOn sets it again. ResetSchuesse separately makes the shot buttons usable again.
 */
#include "shooter/Ufo_Werbung.h"

#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shooter/ShooterParts.h"
#include "shooter/Spieler.h"

namespace kap {

using namespace shooter;

namespace {
constexpr const char* kWho = "Ufo_Werbung";
}

void Ufo_Werbung::MacheZufallsWerbung() {
    int n = static_cast<int>(Werbungen.size());
    if (n == 0) {
        LogError("Ufo_Werbung on \"" + GetObject().Path() + "\": no advert pictures (Werbungen)");
        return;
    }
    int index = 0;
    // Draws until the index differs from the last one, so no advert appears twice running; two
    // pictures simply alternate once one has been shown. A single picture must skip the loop,
    // which would not end once AlteWerbung is 0.
    if (n > 1) {
        do
            index = GetEngine().random.Range(0, n);
        while (index == AlteWerbung);
    }
    AlteWerbung = index;
    ShowAdvert(Werbungen[index]);
    Engine& engine = GetEngine();
    if (Object* ufo = engine.Find("Ufo")) {
        PlayState(Werbeschild.Get(), "Werbung_Rein", kWho);
        if (auto* ship = ufo->GetComponent<Spieler>())
            ship->playing = false;
    } else {
        PlayState(Werbeschild.Get(), "Werbung_Rein_Baum", kWho);
    }
}

// An assigned Bild is final: if it cannot show a picture, that is logged and no other object is
// tried. Otherwise the first Image at or below this object is used, then the first SpriteRenderer,
// hidden ones included.
void Ufo_Werbung::ShowAdvert(const SpriteRef& picture) {
    if (Object* target = Bild.Get()) {
        if (!ShowPicture(*target, picture))
            LogError("Ufo_Werbung: \"" + target->Path() + "\" has neither an image nor a sprite renderer");
        return;
    }
    if (auto* image = GetObject().GetComponentInChildren<Image>(IncludeInactive::Yes)) {
        image->sprite = picture;
        return;
    }
    if (auto* r = GetObject().GetComponentInChildren<SpriteRenderer>(IncludeInactive::Yes)) {
        r->sprite = picture;
        return;
    }
    LogError("Ufo_Werbung on \"" + GetObject().Path() + "\": no image to show the advert on");
}

void Ufo_Werbung::ResetSchuesse() {
    Engine& engine = GetEngine();
    if (!engine.Find("Ufo"))
        return;
    for (Object* position : engine.FindAllWithTag("schuss"))
        if (auto* button = position->GetComponent<Button>())
            button->SetEnabled(true);
}

void Ufo_Werbung::Describe(ClassInfo<Ufo_Werbung>& c) {
    c.field("Werbungen", &Ufo_Werbung::Werbungen)
        .field("Werbeschild", &Ufo_Werbung::Werbeschild)
        .field("AlteWerbung", &Ufo_Werbung::AlteWerbung)
        .field("Bild", &Ufo_Werbung::Bild)
        .op("MacheZufallsWerbung", &Ufo_Werbung::MacheZufallsWerbung)
        .op("ResetSchuesse", &Ufo_Werbung::ResetSchuesse);
}

} // namespace kap
