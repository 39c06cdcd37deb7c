#include "elements/ElementClasses.h"

#include "elements/BottomButton.h"
#include "elements/Tippfeld.h"
#include "elements/antwort.h"
#include "elements/auswahl.h"
#include "elements/einschubtext.h"
#include "elements/entscheidung.h"
#include "elements/lueckentext.h"
#include "elements/texteingabe.h"
#include "elements/weitertext.h"
#include "elements/standardtimed.h"
#include "elements/zeit.h"
#include "elements/wartepfeil.h"
#include "elements/kapitelpfeil.h"
#include "elements/dateipfeil.h"
#include "elements/kapiteltitel.h"
#include "elements/KapitelEnde.h"
#include "elements/Chat2ende.h"
#include "elements/zufallsgenerator.h"
#include "elements/ZUfallHerz.h"
#include "elements/SpielFeldAnim.h"
#include "elements/standardtext.h"
#include "elements/zitat.h"
#include "elements/messenger.h"
#include "elements/artikeltext.h"
#include "elements/atmotext.h"
#include "elements/aufnahme.h"
#include "elements/bildanzeiger.h"
#include "elements/VersteckeMich.h"
#include "elements/EntferneMich.h"
#include "elements/Feuerwerk.h"
#include "engine/reflect/ClassRegistry.h"

namespace kap {

void RegisterElementClasses() {
    auto& registry = ClassRegistry::Instance();
    // Continue text, decisions and answers, insert text, typing fields and gap text.
    registry.RegisterOnce<weitertext>("weitertext");
    registry.RegisterOnce<entscheidung>("entscheidung");
    registry.RegisterOnce<BottomButton>("BottomButton");
    registry.RegisterOnce<antwort>("antwort");
    registry.RegisterOnce<auswahl>("auswahl");
    registry.RegisterOnce<einschubtext>("einschubtext");
    registry.RegisterOnce<texteingabe>("texteingabe");
    registry.RegisterOnce<Tippfeld>("Tippfeld");
    registry.RegisterOnce<lueckentext>("lueckentext");
    // Timed text and story clock.
    registry.RegisterOnce<standardtimed>("standardtimed");
    registry.RegisterOnce<zeit>("zeit");
    // Arrows, chapter title, chapter end and chat end.
    registry.RegisterOnce<wartepfeil>("wartepfeil");
    registry.RegisterOnce<kapitelpfeil>("kapitelpfeil");
    registry.RegisterOnce<dateipfeil>("dateipfeil");
    registry.RegisterOnce<kapiteltitel>("kapiteltitel");
    registry.RegisterOnce<KapitelEnde>("KapitelEnde");
    registry.RegisterOnce<Chat2ende>("Chat2ende");
    // Random words.
    registry.RegisterOnce<zufallsgenerator>("zufallsgenerator");
    registry.RegisterOnce<ZUfallHerz>("ZUfallHerz");
    // The playfield backdrop.
    registry.RegisterOnce<SpielFeldAnim>("SpielFeldAnim");
    // Simple and decorative elements (the blackout is a story class).
    registry.RegisterOnce<standardtext>("standardtext");
    registry.RegisterOnce<zitat>("zitat");
    registry.RegisterOnce<messenger>("messenger");
    registry.RegisterOnce<artikeltext>("artikeltext");
    registry.RegisterOnce<atmotext>("atmotext");
    registry.RegisterOnce<aufnahme>("aufnahme");
    registry.RegisterOnce<bildanzeiger>("bildanzeiger");
    registry.RegisterOnce<VersteckeMich>("VersteckeMich");
    registry.RegisterOnce<EntferneMich>("EntferneMich");
    registry.RegisterOnce<Feuerwerk>("Feuerwerk");
}

} // namespace kap
