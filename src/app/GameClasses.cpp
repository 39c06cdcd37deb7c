#include "app/App.h"
#include "elements/ElementClasses.h"
#include "library/LibraryClasses.h"
#include "menu/MenuClasses.h"
#include "presentation/PresentationClasses.h"
#include "shooter/ShooterClasses.h"
#include "story/StoryClasses.h"

namespace kap {

void RegisterGameClasses() {
    RegisterStoryClasses();
    RegisterElementClasses();
    RegisterPresentationClasses();
    RegisterMenuClasses();
    RegisterShooterClasses();
    RegisterLibraryClasses();
}

} // namespace kap
