#pragma once
// What the space game's sketches share: the file names of the reader's drawings, the authored
// pictures of the two themes (pineapple and pizza) and the sun, and the tint that pictures made
// from a drawing get.
//
// Theme by the reader's choices ("ananas" wins over "pizza"):
//
//   role        ananas            pizza
//   UFO         myAnanas          myPizza
//   shot        myAnanasscheibe   mySalamischeibe
//   projectile  myToastscheibe    myPizzastueck
//   target      myToaster         myPizzakarton
//
// On the sketch named "> Grafik zu Space" the projectile and the target keep their pictures.

#include "creative/SketchBase.h"
#include "engine/reflect/ResourceRefs.h"

namespace kap {

class SpaceSketch : public SketchBase {
public:
    // File names of the reader's drawings in the user folder ("ufo.png", "projektil.png").
    std::string myUfoName, mySchussName, myProjektilName, myTargetName;
    SpriteRef myAnanas, myAnanasscheibe, myToastscheibe, myToaster;
    SpriteRef myPizza, mySalamischeibe, myPizzastueck, myPizzakarton;
    SpriteRef mySonne;
    // The tint of every picture made from a drawing (white: as drawn).
    Color ProjektilMaterial{1, 1, 1, 1};

    static constexpr const char* kGrafikZuSpace = "> Grafik zu Space";

protected:
    struct Theme {
        const SpriteRef* ufo = nullptr;
        const SpriteRef* shot = nullptr;
        const SpriteRef* projectile = nullptr;
        const SpriteRef* target = nullptr;
        explicit operator bool() const { return ufo != nullptr; }
    };
    // The theme the choices ask for, or none.
    Theme ChosenTheme() const;
    bool IsGrafikZuSpace() const { return GetObject().name == kGrafikZuSpace; }
    // Shows the drawing (mySprite) with ProjektilMaterial.
    void ShowDrawing(Object& target);

    template <class T> static void DescribeSpace(ClassInfo<T>& c) {
        DescribeCommon(c);
        c.field("myUfoName", &SpaceSketch::myUfoName)
            .field("mySchussName", &SpaceSketch::mySchussName)
            .field("myProjektilName", &SpaceSketch::myProjektilName)
            .field("myTargetName", &SpaceSketch::myTargetName)
            .field("myAnanas", &SpaceSketch::myAnanas)
            .field("myAnanasscheibe", &SpaceSketch::myAnanasscheibe)
            .field("myToastscheibe", &SpaceSketch::myToastscheibe)
            .field("myToaster", &SpaceSketch::myToaster)
            .field("myPizza", &SpaceSketch::myPizza)
            .field("mySalamischeibe", &SpaceSketch::mySalamischeibe)
            .field("myPizzastueck", &SpaceSketch::myPizzastueck)
            .field("myPizzakarton", &SpaceSketch::myPizzakarton)
            .field("mySonne", &SpaceSketch::mySonne)
            .field("ProjektilMaterial", &SpaceSketch::ProjektilMaterial);
    }
};

// Scales an object to s in all three axes.
void ScaleTo(Object& o, float s);

} // namespace kap
