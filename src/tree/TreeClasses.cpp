/*
 * Registers four behaviour classes, each under the string that equals its type name, through a
 * callback handed to the class registry under the library name "tree".
 */
#include "tree/TreeClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "tree/CreateDuenger.h"
#include "tree/DuengerWeg.h"
#include "tree/GrowUpButton.h"
#include "tree/MammutTimer.h"

namespace kap {

void RegisterTreeClasses() {
    ClassRegistry::Instance().RegisterLibrary("tree", [](ClassRegistry& r) {
        r.Register<MammutTimer>("MammutTimer");
        r.Register<CreateDuenger>("CreateDuenger");
        r.Register<DuengerWeg>("DuengerWeg");
        r.Register<GrowUpButton>("GrowUpButton");
    });
}

} // namespace kap
