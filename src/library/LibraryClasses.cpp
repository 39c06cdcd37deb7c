/*
 * Registers three behaviour classes of the game library with the shared class registry under the
 * group name "library", each by its own C++ name.
 */
#include "library/LibraryClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "library/ExportData.h"
#include "library/GameSpeichern.h"
#include "library/MeineGames.h"

namespace kap {

void RegisterLibraryClasses() {
    ClassRegistry::Instance().RegisterLibrary("library", [](ClassRegistry& r) {
        r.Register<GameSpeichern>("GameSpeichern");
        r.Register<MeineGames>("MeineGames");
        r.Register<ExportData>("ExportData");
    });
}

} // namespace kap
