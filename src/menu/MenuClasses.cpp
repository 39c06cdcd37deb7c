/*
 * Puts the menu's behaviour classes into the shared class registry under the group name "menu",
 * each paired with the name it is registered by. The order of the lines follows no dependency
 * between the classes.
 */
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
    // The function captures nothing, so it stays valid however long the registry holds on to it.
    ClassRegistry::Instance().RegisterLibrary("menu", [](ClassRegistry& r) {
        // Each string repeats the C++ class name exactly. A new menu class needs its header above
        // and a line here; a renamed one needs its string looked at too, as the compiler does not
        // compare the two.
        r.Register<SpielstandEdit>("SpielstandEdit");
        r.Register<ResetMenu>("ResetMenu");
        r.Register<MenuButton>("MenuButton");
        r.Register<MenuSetter>("MenuSetter");
        r.Register<StarteSpiel>("StarteSpiel");
        r.Register<StarteGame>("StarteGame");
        r.Register<CheckAufGame>("CheckAufGame");
        r.Register<ZurueckZumSpiel>("ZurueckZumSpiel");
        r.Register<Menu_Loadlevel>("Menu_Loadlevel");
        r.Register<CheckSpielstandAufNeustart>("CheckSpielstandAufNeustart");
        r.Register<ClearApp>("ClearApp");
        r.Register<Ton>("Ton");
        r.Register<TonAnAus>("TonAnAus");
        r.Register<LanguageImage>("LanguageImage");
        r.Register<LanguageSprite>("LanguageSprite");
        r.Register<LanguageText>("LanguageText");
    });
}

} // namespace kap
