#include "app/App.h"

namespace kap {

void RegisterGameClasses() {
    // The game folders add their registration functions here as they arrive.
}

} // namespace kap
