#include "app/Window.h"

#include "app/HeadlessDriver.h"
#include "engine/platform/Log.h"

namespace kap {

// FIXME: the SDL2 window; until it exists a windowed start runs headless for a moment.
int RunWindowed(App& app) {
    LogWarning("no window yet: running headless");
    return RunHeadless(app);
}

} // namespace kap
