/*
 * Picks the theme's pictures from the reader's choices and shows drawings with the shared tint.
 */
#include "creative/SpaceSketch.h"

#include "creative/UserPictures.h"
#include "engine/scene/Object.h"

namespace kap {

SpaceSketch::Theme SpaceSketch::ChosenTheme() const {
    if (Has("ananas"))
        return Theme{&myAnanas, &myAnanasscheibe, &myToastscheibe, &myToaster};
    if (Has("pizza"))
        return Theme{&myPizza, &mySalamischeibe, &myPizzastueck, &myPizzakarton};
    // All pointers are null here, which callers must test before using a picture.
    return Theme{};
}

void SpaceSketch::ShowDrawing(Object& target) { ShowSprite(target, mySprite, ProjektilMaterial); }

// Overwrites the previous scale.
void ScaleTo(Object& o, float s) { o.localScale = {s, s, s}; }

} // namespace kap
