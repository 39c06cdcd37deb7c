#include "app/App.h"
#include "story/StoryClasses.h"

namespace kap {

void RegisterGameClasses() {
    RegisterStoryClasses();
}

} // namespace kap
