#pragma once
// Plays the game designed in one save slot: the tree game when the slot holds a tree picture,
// the space shooter when it holds a ship or projectile picture.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class StarteSpiel : public Behaviour {
public:
    // The slot whose game is played.
    int SpielFeld = 1;
    // The object carrying the screen fader ("FadeScreen" when not set).
    Ref<Object> myFader;

    void StarteEinSpiel();

    static void Describe(ClassInfo<StarteSpiel>& c);
};

} // namespace kap
