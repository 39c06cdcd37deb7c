/*
 * Hands the class registry a callback that ties each behaviour type to a string name. Content
 * refers to these strings, so changing one breaks content that uses it, and a new behaviour needs
 * its own line in the callback.
 */
#include "presentation/PresentationClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "presentation/FaderScript.h"
#include "presentation/HoleBGMusik.h"
#include "presentation/KeepGameSystemAlive.h"
#include "presentation/KeepMeInMemory.h"
#include "presentation/KeepMeInMemoryMUSIK.h"

namespace kap {

void RegisterPresentationClasses() {
    ClassRegistry::Instance().RegisterLibrary("presentation", [](ClassRegistry& r) {
        r.Register<FaderScript>("FaderScript");
        r.Register<KeepMeInMemory>("KeepMeInMemory");
        r.Register<KeepMeInMemoryMUSIK>("KeepMeInMemoryMUSIK");
        r.Register<HoleBGMusik>("HoleBGMusik");
        r.Register<KeepGameSystemAlive>("KeepGameSystemAlive");
    });
}

} // namespace kap
