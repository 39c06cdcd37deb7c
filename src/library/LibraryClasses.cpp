#include "library/LibraryClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "library/ExportData.h"
#include "library/GameSpeichern.h"
#include "library/MeineGames.h"

namespace kap {

void RegisterLibraryClasses() {
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<GameSpeichern>("GameSpeichern");
    r.RegisterOnce<MeineGames>("MeineGames");
    r.RegisterOnce<ExportData>("ExportData");
}

} // namespace kap
