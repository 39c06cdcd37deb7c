/*
 * Dresses four single objects in pictures, where each later step overwrites what an earlier one
 * showed. Start first finds the slot's folder and choices, which the theme, the sun and both
 * drawings depend on. The drawings pass through the shared mySprite, so each is shown before the
 * next LoadPNG replaces it.
 */
#include "creative/SetUserImages.h"

#include "creative/UserPictures.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

namespace kap {

void SetUserImages::Start() {
    // 1.
    FindUserFolder();
    // 2. The theme.
    if (Theme theme = ChosenTheme()) {
        if (myUFO)
            ShowSprite(*myUFO, *theme.ufo);
        if (mySchuss)
            ShowSprite(*mySchuss, *theme.shot);
        if (!IsGrafikZuSpace()) {
            if (myProjektil)
                ShowSprite(*myProjektil, *theme.projectile);
            if (myTarget)
                ShowSprite(*myTarget, *theme.target);
        }
    }
    // 3. The reader's UFO replaces the theme's.
    LoadPNG(myUfoName, 5);
    // LoadPNG leaves mySprite empty when the file does not exist, and the theme's or authored
    // picture then stays.
    if (mySprite && myUFO)
        ShowDrawing(*myUFO);
    // 4.
    if (Has(SunKeyword()) && myProjektil) {
        // Keyword and scale come from virtual methods, so a subclass changes them without its own
        // Start.
        ShowSprite(*myProjektil, mySonne);
        ScaleTo(*myProjektil, SunScale());
    }
    // 5.
    LoadPNG(mySchussName, 25);
    if (mySprite && mySchuss)
        ShowDrawing(*mySchuss);
    // 6.
    FindTitle();
}

void SetUserImages::MachKapitel() {
    LogDebug("argh: " + GetObject().name);
    SketchBase::MachKapitel();
}

void SetUserImages::Describe(ClassInfo<SetUserImages>& c) { DescribeSingle(c); }

} // namespace kap
