#include "app/App.h"
#include "creative/CreativeClasses.h"
#include "elements/ElementClasses.h"
#include "menu/MenuClasses.h"
#include "presentation/PresentationClasses.h"
#include "story/StoryClasses.h"

namespace kap {

void RegisterGameClasses() {
    RegisterStoryClasses();
    RegisterElementClasses();
    RegisterPresentationClasses();
    RegisterMenuClasses();
    RegisterCreativeClasses();
}

} // namespace kap
