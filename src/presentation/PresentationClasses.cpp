#include "presentation/PresentationClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "presentation/FaderScript.h"
#include "presentation/HoleBGMusik.h"
#include "presentation/KeepGameSystemAlive.h"
#include "presentation/KeepMeInMemory.h"
#include "presentation/KeepMeInMemoryMUSIK.h"

namespace kap {

void RegisterPresentationClasses() {
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<FaderScript>("FaderScript");
    r.RegisterOnce<KeepMeInMemory>("KeepMeInMemory");
    r.RegisterOnce<KeepMeInMemoryMUSIK>("KeepMeInMemoryMUSIK");
    r.RegisterOnce<HoleBGMusik>("HoleBGMusik");
    r.RegisterOnce<KeepGameSystemAlive>("KeepGameSystemAlive");
}

} // namespace kap
