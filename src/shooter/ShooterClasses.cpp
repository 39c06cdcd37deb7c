/*
 * Enters the shooter's behaviours in the class registry as one library named "shooter", pairing
 * each class with its name as text. The entries are made in a callback that is handed to
 * RegisterLibrary and fills the registry it is given.
 */
#include "shooter/ShooterClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "shooter/BallerTitel.h"
#include "shooter/ChangeAll.h"
#include "shooter/ChangeMOND.h"
#include "shooter/ChangeMiniUFO.h"
#include "shooter/ChangeProjektil.h"
#include "shooter/ChangeSchuss.h"
#include "shooter/ChangeSpielerProjektil.h"
#include "shooter/ChangeUFO.h"
#include "shooter/GOEntfernen.h"
#include "shooter/GameOver.h"
#include "shooter/Geschoss_Fallen.h"
#include "shooter/Mondenergie.h"
#include "shooter/Mondreset.h"
#include "shooter/Projektil.h"
#include "shooter/Raketen_Beweger.h"
#include "shooter/SVP_Fly.h"
#include "shooter/Schusseinblenden.h"
#include "shooter/Spieler.h"
#include "shooter/StoryMode.h"
#include "shooter/Ufo_Werbung.h"

namespace kap {

void RegisterShooterClasses() {
    // The callback captures nothing and works only on r, so it does not depend on when the
    // registry runs it.
    ClassRegistry::Instance().RegisterLibrary("shooter", [](ClassRegistry& r) {
        // Each text matches its class name letter for letter. A new behaviour needs its header
        // included above and a line in this list. MatchClock has no entry, as it is an engine
        // extension fetched through MatchClock::For and not a behaviour on an object.
        r.Register<Spieler>("Spieler");
        r.Register<Projektil>("Projektil");
        r.Register<Geschoss_Fallen>("Geschoss_Fallen");
        r.Register<Mondenergie>("Mondenergie");
        r.Register<Mondreset>("Mondreset");
        r.Register<Schusseinblenden>("Schusseinblenden");
        r.Register<ChangeSchuss>("ChangeSchuss");
        r.Register<Raketen_Beweger>("Raketen_Beweger");
        r.Register<SVP_Fly>("SVP_Fly");
        r.Register<Ufo_Werbung>("Ufo_Werbung");
        r.Register<ChangeUFO>("ChangeUFO");
        r.Register<ChangeMiniUFO>("ChangeMiniUFO");
        r.Register<ChangeMOND>("ChangeMOND");
        r.Register<ChangeProjektil>("ChangeProjektil");
        r.Register<ChangeSpielerProjektil>("ChangeSpielerProjektil");
        r.Register<ChangeAll>("ChangeAll");
        r.Register<BallerTitel>("BallerTitel");
        r.Register<StoryMode>("StoryMode");
        r.Register<GameOver>("GameOver");
        r.Register<GOEntfernen>("GOEntfernen");
    });
}

} // namespace kap
