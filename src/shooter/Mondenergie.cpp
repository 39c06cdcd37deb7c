/*
 * Keeps the moon's energy in the fill amount of the Image on its own object, so there is no
 * separate counter to hold in step with the picture. MondHit takes energy away and, once nothing
 * is left, ends the match and starts MoonRebuild. MondHitted blocks hits from then until the
 * rebuild is through. MondNeu has to fill the bar before hits count again, since a hit on an empty
 * bar would run the whole ending anew.
 */
#include "shooter/Mondenergie.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "shooter/Mondreset.h"
#include "shooter/Raketen_Beweger.h"
#include "shooter/ShooterParts.h"
#include "shooter/Spieler.h"
#include "story/GameSystem.h"

#include <algorithm>

namespace kap {

using namespace shooter;

namespace {
constexpr const char* kWho = "Mondenergie";
}

void Mondenergie::Start() {
    myGameSystem = FindShooterGameSystem(GetEngine(), kWho);
    MondEnergieAbzug = AbzugFromChoices();
}

float Mondenergie::AbzugFromChoices() const { return Holds(myGameSystem.Get(), "angriff") ? 0.025f : 0.05f; }

// Without an Image the energy reads as 0, so the very first MondHit would then end the match.
float Mondenergie::Energy() const {
    auto* image = GetObject().GetComponent<Image>();
    return image ? image->fillAmount : 0;
}

// The clamp stops the last hit at 0: with 0.03 left, a hit of 0.05 gives 0 and not -0.02. Green
// and blue follow the fill, so a half-full bar has the colour (1, 0.5, 0.5); the alpha is left as
// it was.
void Mondenergie::SetFill(float amount) {
    if (auto* image = GetObject().GetComponent<Image>()) {
        image->fillAmount = std::clamp(amount, 0.0f, 1.0f);
        // Redder as it empties.
        image->color = {1, image->fillAmount, image->fillAmount, image->color.a};
    }
}

void Mondenergie::MondHit() {
    if (MondHitted)
        return;
    SetFill(Energy() - MondEnergieAbzug);
    if (Energy() > 0)
        return;
    MondHitted = true;
    Engine& engine = GetEngine();
    PlayState(engine.Find("Mond"), "Mond_Explodiert", kWho);
    PlayAtOrigin(engine, FX_Explosion);
    if (Object* ufo = engine.Find("Ufo"))
        if (auto* spieler = ufo->GetComponent<Spieler>()) {
            spieler->playing = false;
            spieler->GameLost(true);
            spieler->HideGame(true);
        }
    PlayState(engine.Find("Mond+Schuss"), "Energie_Aus", kWho);
    if (Object* rocket = engine.Find("Rakete"))
        if (auto* r = rocket->GetComponent<Raketen_Beweger>())
            r->ResetRakete();
    if (Object* token = engine.Find("SVP_Normal(Clone)"))
        engine.Destroy(token);
    StartSequence(MoonRebuild());
}

void Mondenergie::MondNeu() {
    // Read again here so that a choice made after Start counts for the next match.
    MondEnergieAbzug = AbzugFromChoices();
    if (auto* image = GetObject().GetComponent<Image>()) {
        image->fillAmount = 1;
        image->color = {1, 1, 1, 1};
    }
    PlayState(GetEngine().Find("Mond+Schuss"), "Energie_An", kWho);
}

Sequence Mondenergie::MoonRebuild() {
    co_await Wait(3);
    Engine& engine = GetEngine();
    GameSystem* gs = myGameSystem.Get();
    Object* moon = engine.Find("Mond");
    // When both choices are held, "ananas" wins over "pizza".
    const char* state = Holds(gs, "ananas") ? "Mond_Reset_Ananas" : Holds(gs, "pizza") ? "Mond_Reset_Pizza" : "Mond_Reset";
    PlayState(moon, state, kWho);
    if (moon)
        if (auto* reset = moon->GetComponent<Mondreset>())
            reset->SetColor({1, 1, 1, 1});
    PlayState(engine.Find("Story"), "StoryMover_Start", kWho);
    MondHitted = false;
}

void Mondenergie::Describe(ClassInfo<Mondenergie>& c) {
    c.field("MondEnergieAbzug", &Mondenergie::MondEnergieAbzug)
        .field("FX_Explosion", &Mondenergie::FX_Explosion)
        .field("myGameSystem", &Mondenergie::myGameSystem)
        .field("MondHitted", &Mondenergie::MondHitted)
        .op("MondHit", &Mondenergie::MondHit)
        .op("MondNeu", &Mondenergie::MondNeu);
}

} // namespace kap
