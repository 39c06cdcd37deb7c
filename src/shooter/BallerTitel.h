#pragma once
// The shooter's title label: the game's name from the reader's concept, once before the first
// frame. "story" gives "Space Opera"; then the first held of "spacetoast", "spacecrust",
// "delivery" and "deliveryboy" replaces it; without any the authored title stays. " (Prototyp)"
// in small type is appended in every case. The trailing blanks of the names are part of the
// authored look and kept.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace kap {

class GameSystem;

class BallerTitel : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;

    void Start() override;

    // The title for these choices, starting from the authored text.
    static std::string TitleFor(const GameSystem* gs, std::string authored);

    static void Describe(ClassInfo<BallerTitel>& c);
};

} // namespace kap
