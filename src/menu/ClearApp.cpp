#include "menu/ClearApp.h"

#include "engine/platform/Files.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"

namespace kap {

// The deletion is not saved here: the store commits it with its next save (at the latest when
// the program ends).
void ClearApp::Reset() {
    Engine& engine = GetEngine();
    if (engine.services.store)
        engine.services.store->DeleteAll();
    std::filesystem::path picture = engine.services.dataDir + "/tanne.png";
    if (FileExists(picture))
        DeleteFile(picture);
}

void ClearApp::Describe(ClassInfo<ClearApp>& c) { c.op("Reset", &ClearApp::Reset); }

} // namespace kap
