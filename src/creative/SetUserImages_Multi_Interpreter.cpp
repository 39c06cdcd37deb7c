/*
 * Dresses lists of objects like SetUserImages_Multi, but lets the UFO drawing replace a theme and
 * sets theme-dependent scales. Start works in layers: theme, drawings, then the sun, so the last
 * matching layer is the one seen. Every drawing travels through the single mySprite, which must be
 * shown on its list before the next file is loaded.
 */
#include "creative/SetUserImages_Multi_Interpreter.h"

#include "creative/SetUserImages_Multi.h"
#include "creative/UserPictures.h"
#include "engine/scene/Engine.h"

namespace kap {

void SetUserImages_Multi_Interpreter::Awake() {
    FindUserFolder();
    RemovePowerUps(GetEngine(), SVP_OBjekte, Has("story"));
}

void SetUserImages_Multi_Interpreter::Start() {
    FindUserFolder();
    const bool zuSpace = IsGrafikZuSpace();
    // 1.
    if (const Theme theme = ChosenTheme()) {
        // Comparing the pointer with myAnanas tells which theme was picked without asking for the
        // keywords again.
        const bool ananas = theme.ufo == &myAnanas;
        for (auto& o : myUFO)
            if (o)
                ShowSprite(*o, *theme.ufo);
        for (auto& o : mySchuss)
            if (o) {
                ShowSprite(*o, *theme.shot);
                // Only pineapple shots are scaled; pizza shots keep their authored size.
                if (ananas)
                    ScaleTo(*o, 4);
            }
        if (!zuSpace) {
            for (auto& o : myProjektil)
                if (o) {
                    ShowSprite(*o, *theme.projectile);
                    ScaleTo(*o, ananas ? 2.0f : 3.0f);
                }
            if (myTarget)
                ShowSprite(*myTarget, *theme.target);
        }
    }
    // 2.
    LoadPNG(myUfoName, 5);
    // A missing UFO drawing leaves mySprite empty, so the theme's ship remains.
    if (mySprite)
        for (auto& o : myUFO)
            if (o)
                ShowDrawing(*o);
    // 3.
    LoadPNG(myProjektilName, 25);
    // The two names cross over: myProjektilName dresses the mySchuss list, and mySchussName below
    // dresses the myProjektil list. Swapping them would exchange the reader's pictures.
    if (mySprite)
        for (auto& o : mySchuss)
            if (o)
                ShowDrawing(*o);
    if (!zuSpace) {
        LoadPNG(mySchussName, 25);
        if (mySprite)
            for (auto& o : myProjektil)
                if (o)
                    ShowDrawing(*o);
    }
    // 4.
    if (Has("sterne"))
        for (auto& o : mySchuss)
            if (o) {
                // Runs last so that the sun covers both theme and drawing. ScaleTo sets the scale
                // rather than multiplying it: a pineapple shot at 4 ends at 1.75, not 7.
                ShowSprite(*o, mySonne);
                ScaleTo(*o, 1.75f);
            }
    FindTitle();
}

void SetUserImages_Multi_Interpreter::CallAnim() { PlaySpaceSketchAnimation(GetObject(), Has("verteidigung")); }

void SetUserImages_Multi_Interpreter::Describe(ClassInfo<SetUserImages_Multi_Interpreter>& c) {
    DescribeSpace(c);
    c.field("myUFO", &SetUserImages_Multi_Interpreter::myUFO)
        .field("mySchuss", &SetUserImages_Multi_Interpreter::mySchuss)
        .field("myProjektil", &SetUserImages_Multi_Interpreter::myProjektil)
        .field("myTarget", &SetUserImages_Multi_Interpreter::myTarget)
        .field("SVP_OBjekte", &SetUserImages_Multi_Interpreter::SVP_OBjekte)
        .op("CallAnim", &SetUserImages_Multi_Interpreter::CallAnim);
}

} // namespace kap
