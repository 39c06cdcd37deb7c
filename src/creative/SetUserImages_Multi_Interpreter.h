#pragma once
// The third space sketch in the story: lists of pictures. At creation, when the reader chose
// "story", the power-up objects are destroyed. Before the first frame:
// 1. the theme's pictures on every entry (projectiles and target not on "> Grafik zu Space");
//    with "ananas" the shots are scaled to 4 and the projectiles to 2, with "pizza" the
//    projectiles to 3;
// 2. the reader's UFO drawing on every UFO entry (a drawing wins over the theme);
// 3. the drawing myProjektilName on every shot entry, then, unless "> Grafik zu Space", the
//    drawing mySchussName on every projectile entry;
// 4. "sterne": the sun on every shot entry, scaled to 1.75.

#include "creative/SpaceSketch.h"

#include <vector>

namespace kap {

class SetUserImages_Multi_Interpreter : public SpaceSketch {
public:
    std::vector<Ref<Object>> myUFO;
    std::vector<Ref<Object>> mySchuss;
    std::vector<Ref<Object>> myProjektil;
    Ref<Object> myTarget;
    std::vector<Ref<Object>> SVP_OBjekte;
    int i = 0;

    void Awake() override;
    void Start() override;
    // "GrafikSpace3_Verteidigung" with the choice "verteidigung", else "GrafikSpace3_Ufo".
    void CallAnim();

    static void Describe(ClassInfo<SetUserImages_Multi_Interpreter>& c);
};

} // namespace kap
