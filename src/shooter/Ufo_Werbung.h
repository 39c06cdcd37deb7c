#pragma once
// The game's own advert banner "Banner" (not the advertising service): shows one of its
// pictures, never the one shown last, and brings the sign in. On the shooter (a scene object
// "Ufo" exists) the sign plays "Werbung_Rein" and the match pauses; on a screen without the ship
// (the tree game) it plays "Werbung_Rein_Baum".
//
// The picture goes to Bild when set, else to the first image below the banner (its own first,
// inactive parts included), else to its first sprite renderer. With a single picture that one is shown every time; without
// any the banner does nothing (logged), so a match is never paused by an advert that cannot show.
//
// Closing the advert is the scene's: its control calls Spieler.GoOn, ResetSchuesse and
// Spieler.SuperVorlixPower.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace kap {

class Ufo_Werbung : public Behaviour {
public:
    std::vector<SpriteRef> Werbungen;
    // The sign whose animation brings the banner in.
    Ref<Object> Werbeschild;
    int AlteWerbung = 0;
    // Optional: the object that shows the advert (an image or a sprite renderer).
    Ref<Object> Bild;

    void MacheZufallsWerbung();
    void ResetSchuesse();

    static void Describe(ClassInfo<Ufo_Werbung>& c);

private:
    void ShowAdvert(const SpriteRef& picture);
};

} // namespace kap
