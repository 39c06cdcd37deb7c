#include "menu/MenuClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "menu/CheckAufGame.h"
#include "menu/CheckSpielstandAufNeustart.h"
#include "menu/ClearApp.h"
#include "menu/LanguageImage.h"
#include "menu/LanguageSprite.h"
#include "menu/LanguageText.h"
#include "menu/MenuButton.h"
#include "menu/MenuSetter.h"
#include "menu/Menu_Loadlevel.h"
#include "menu/ResetMenu.h"
#include "menu/SpielstandEdit.h"
#include "menu/StarteGame.h"
#include "menu/StarteSpiel.h"
#include "menu/Ton.h"
#include "menu/TonAnAus.h"
#include "menu/ZurueckZumSpiel.h"

namespace kap {

void RegisterMenuClasses() {
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<SpielstandEdit>("SpielstandEdit");
    r.RegisterOnce<ResetMenu>("ResetMenu");
    r.RegisterOnce<MenuButton>("MenuButton");
    r.RegisterOnce<MenuSetter>("MenuSetter");
    r.RegisterOnce<StarteSpiel>("StarteSpiel");
    r.RegisterOnce<StarteGame>("StarteGame");
    r.RegisterOnce<CheckAufGame>("CheckAufGame");
    r.RegisterOnce<ZurueckZumSpiel>("ZurueckZumSpiel");
    r.RegisterOnce<Menu_Loadlevel>("Menu_Loadlevel");
    r.RegisterOnce<CheckSpielstandAufNeustart>("CheckSpielstandAufNeustart");
    r.RegisterOnce<ClearApp>("ClearApp");
    r.RegisterOnce<Ton>("Ton");
    r.RegisterOnce<TonAnAus>("TonAnAus");
    r.RegisterOnce<LanguageImage>("LanguageImage");
    r.RegisterOnce<LanguageSprite>("LanguageSprite");
    r.RegisterOnce<LanguageText>("LanguageText");
}

} // namespace kap
