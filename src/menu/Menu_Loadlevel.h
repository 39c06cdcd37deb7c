#pragma once
// Chooses the script the story screen opens next (GameSystem.myNextCSV).

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace kap {

class GameSystem;

class Menu_Loadlevel : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;

    void Awake() override;
    void LadeLevelCSV(std::string WelchesCSV);

    static void Describe(ClassInfo<Menu_Loadlevel>& c);
};

} // namespace kap
