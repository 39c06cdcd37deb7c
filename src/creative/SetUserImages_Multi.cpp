/*
 * Dresses lists of objects for the space game and brings its start button back after a wait. Awake
 * clears the power-ups in story mode, and Start then applies theme, drawing and sun in an order
 * where the later picture wins. RemovePowerUps and PlaySpaceSketchAnimation are free functions
 * because the interpreter variant, which does not derive from this class, calls them too.
 */
#include "creative/SetUserImages_Multi.h"

#include "creative/UserPictures.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "story/GameSystem.h"

namespace kap {

// Empty references in the list are skipped, and without the story choice nothing is touched.
void RemovePowerUps(Engine& engine, const std::vector<Ref<Object>>& objects, bool story) {
    if (!story)
        return;
    for (const auto& o : objects)
        if (o)
            engine.Destroy(o.Get());
}

void PlaySpaceSketchAnimation(Object& sketch, bool defence) {
    const char* state = defence ? "GrafikSpace3_Verteidigung" : "GrafikSpace3_Ufo";
    if (auto* animation = sketch.GetComponent<Animation>())
        animation->Play(state);
    else
        LogWarning("sketch \"" + sketch.name + "\": no animation to play \"" + state + "\"");
}

void SetUserImages_Multi::Awake() {
    // Has answers false until FindUserFolder has set myGameSystem, so this call must come before
    // the story check.
    FindUserFolder();
    RemovePowerUps(GetEngine(), SVP_OBjekte, Has("story"));
}

void SetUserImages_Multi::Start() {
    FindUserFolder();
    // The theme holds pointers to this sketch's own picture members, and converts to false when
    // neither keyword was chosen.
    const Theme theme = ChosenTheme();
    // 1.
    if (theme) {
        for (auto& o : myUFO)
            if (o)
                ShowSprite(*o, *theme.ufo);
        for (auto& o : mySchuss)
            if (o)
                ShowSprite(*o, *theme.shot);
        if (!IsGrafikZuSpace()) {
            for (auto& o : myProjektil)
                if (o)
                    ShowSprite(*o, *theme.projectile);
            if (myTarget)
                ShowSprite(*myTarget, *theme.target);
        }
    }
    // 2. A theme keeps its ship.
    if (!theme) {
        // The drawing is loaded once and shared by all UFO entries through mySprite.
        LoadPNG(myUfoName, 5);
        if (mySprite)
            for (auto& o : myUFO)
                if (o)
                    ShowDrawing(*o);
    }
    // 3.
    if (Has("sterne"))
        for (auto& o : mySchuss)
            if (o) {
                // Comes after the theme step, so the sun replaces a theme's shot picture. Entries
                // without a SpriteRenderer get the sun too but keep their scale.
                ShowSprite(*o, mySonne);
                if (o->GetComponent<SpriteRenderer>())
                    ScaleTo(*o, 1.75f);
            }
    // 4.
    if (!IsGrafikZuSpace()) {
        // The drawing named by mySchussName goes on the projectile entries here, not on the
        // mySchuss list. It replaces the theme's projectile picture; if the file is missing,
        // mySprite is empty and that picture stays.
        LoadPNG(mySchussName, 25);
        if (mySprite)
            for (auto& o : myProjektil)
                if (o)
                    ShowDrawing(*o);
    }
    FindTitle();
}

void SetUserImages_Multi::CallAnim() { PlaySpaceSketchAnimation(GetObject(), Has("verteidigung")); }

// ZeigeStart is a coroutine, so it is handed to StartSequence, and this call returns without
// waiting out laenge.
void SetUserImages_Multi::RestartStart(float laenge) { StartSequence(ZeigeStart(laenge)); }

Sequence SetUserImages_Multi::ZeigeStart(float laenge) {
    co_await Wait(laenge);
    // The button is looked up after the wait, so one that disappeared in the meantime ends in the
    // warning instead of a stale pointer.
    Object* button = StartKnopf.Get();
    if (!button) {
        LogWarning("space sketch: no start button to show");
        co_return;
    }
    button->SetActive(true);
    // Animation and sound source are both optional; a button lacking either is still activated.
    if (auto* animation = button->GetComponent<Animation>())
        animation->Play("Button_An");
    if (auto* source = button->GetComponent<AudioSource>())
        source->SetVolume(1);
}

void SetUserImages_Multi::Describe(ClassInfo<SetUserImages_Multi>& c) {
    DescribeSpace(c);
    c.field("myUFO", &SetUserImages_Multi::myUFO)
        .field("mySchuss", &SetUserImages_Multi::mySchuss)
        .field("myProjektil", &SetUserImages_Multi::myProjektil)
        .field("myTarget", &SetUserImages_Multi::myTarget)
        .field("SVP_OBjekte", &SetUserImages_Multi::SVP_OBjekte)
        .field("StartKnopf", &SetUserImages_Multi::StartKnopf)
        .op("CallAnim", &SetUserImages_Multi::CallAnim)
        .op("RestartStart", &SetUserImages_Multi::RestartStart)
        .op("ZeigeStart", &SetUserImages_Multi::ZeigeStart);
}

} // namespace kap
