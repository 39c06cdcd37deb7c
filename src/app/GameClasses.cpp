/*
 * Gathers the registration calls of the game's feature areas into one function, which
 * ComponentReference runs after RegisterEngineClasses and before it reads the registry.
 */
#include "app/App.h"
#include "creative/CreativeClasses.h"
#include "elements/ElementClasses.h"
#include "extras/ExtrasClasses.h"
#include "library/LibraryClasses.h"
#include "menu/MenuClasses.h"
#include "presentation/PresentationClasses.h"
#include "shooter/ShooterClasses.h"
#include "story/StoryClasses.h"
#include "tree/TreeClasses.h"

namespace kap {

void RegisterGameClasses() {
    RegisterStoryClasses();
    RegisterElementClasses();
    RegisterPresentationClasses();
    RegisterMenuClasses();
    RegisterCreativeClasses();
    RegisterTreeClasses();
    RegisterShooterClasses();
    RegisterLibraryClasses();
    RegisterExtrasClasses();
}

} // namespace kap
