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
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<Spieler>("Spieler");
    r.RegisterOnce<Projektil>("Projektil");
    r.RegisterOnce<Geschoss_Fallen>("Geschoss_Fallen");
    r.RegisterOnce<Mondenergie>("Mondenergie");
    r.RegisterOnce<Mondreset>("Mondreset");
    r.RegisterOnce<Schusseinblenden>("Schusseinblenden");
    r.RegisterOnce<ChangeSchuss>("ChangeSchuss");
    r.RegisterOnce<Raketen_Beweger>("Raketen_Beweger");
    r.RegisterOnce<SVP_Fly>("SVP_Fly");
    r.RegisterOnce<Ufo_Werbung>("Ufo_Werbung");
    r.RegisterOnce<ChangeUFO>("ChangeUFO");
    r.RegisterOnce<ChangeMiniUFO>("ChangeMiniUFO");
    r.RegisterOnce<ChangeMOND>("ChangeMOND");
    r.RegisterOnce<ChangeProjektil>("ChangeProjektil");
    r.RegisterOnce<ChangeSpielerProjektil>("ChangeSpielerProjektil");
    r.RegisterOnce<ChangeAll>("ChangeAll");
    r.RegisterOnce<BallerTitel>("BallerTitel");
    r.RegisterOnce<StoryMode>("StoryMode");
    r.RegisterOnce<GameOver>("GameOver");
    r.RegisterOnce<GOEntfernen>("GOEntfernen");
}

} // namespace kap
