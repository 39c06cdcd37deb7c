#pragma once
// Refreshes the chapter buttons of a chapter list, like the menu bar's MenuReset, and writes
// each key it reads to the debug log.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace kap {

class MenuSetter : public Behaviour {
public:
    // Chapter buttons: entry c (1 to 5) is the button of chapter c.
    std::vector<Ref<Object>> myMenus;

    void MenuReset();

    static void Describe(ClassInfo<MenuSetter>& c);
};

} // namespace kap
