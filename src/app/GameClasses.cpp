#include "app/App.h"
#include "elements/ElementClasses.h"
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
}

} // namespace kap
