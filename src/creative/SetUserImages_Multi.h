#pragma once
// The space game's picture controller: on the shooter screen it dresses the ship, the shots and
// the projectiles in the theme or the reader's drawings, and shows the start button again after a
// match (ZeigeStart, started by the shooter). Entries that carry a SpriteRenderer show the
// pictures as sprites, the others (user interface entries) as images.
//
// At creation, when the reader chose "story", the power-up objects (SVP_OBjekte) are destroyed.
// Before the first frame:
// 1. the theme's pictures on every UFO entry and every shot entry; unless the sketch is
//    "> Grafik zu Space", on every projectile entry and on the target;
// 2. only when neither theme was chosen: the reader's UFO drawing on every UFO entry;
// 3. "sterne": the sun on every shot entry (sprite entries scaled to 1.75);
// 4. unless "> Grafik zu Space": the drawing mySchussName on every projectile entry.

#include "creative/SpaceSketch.h"
#include "engine/tasks/Sequence.h"

#include <vector>

namespace kap {

class SetUserImages_Multi : public SpaceSketch {
public:
    std::vector<Ref<Object>> myUFO;
    std::vector<Ref<Object>> mySchuss;
    std::vector<Ref<Object>> myProjektil;
    Ref<Object> myTarget;
    // The objects of the space game's power-up.
    std::vector<Ref<Object>> SVP_OBjekte;
    // Shown again by ZeigeStart.
    Ref<Object> StartKnopf;
    // The running list index.
    int i = 0;

    void Awake() override;
    void Start() override;

    // The sketch's animation "GrafikSpace3_Verteidigung" with the choice "verteidigung", else
    // "GrafikSpace3_Ufo".
    void CallAnim();
    void RestartStart(float laenge);
    // Waits laenge seconds, then activates StartKnopf, plays its "Button_An" and turns its sound
    // source's volume to 1.
    Sequence ZeigeStart(float laenge);

    static void Describe(ClassInfo<SetUserImages_Multi>& c);
};

// Destroys every present power-up object when the reader chose "story" (the list setters do this
// at creation).
void RemovePowerUps(Engine& engine, const std::vector<Ref<Object>>& objects, bool story);
// The state the list setters' CallAnim plays.
void PlaySpaceSketchAnimation(Object& sketch, bool defence);

} // namespace kap
