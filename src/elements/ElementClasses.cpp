/*
 * Fills the class registry with the story elements of this folder, pairing each C++ type with the
 * name that content uses for it. A single function hands the registry a library called "elements"
 * and a callback, and the callback makes one Register call per type. The types meet here only
 * through their headers, so a new element needs both its include and its line in the callback.
 */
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
    // The lambda captures nothing and works only on the registry it is given as r, so it stays
    // valid whether the registry runs it at once or later.
    ClassRegistry::Instance().RegisterLibrary("elements", [](ClassRegistry& r) {
        // Continue text, decisions and answers, insert text, typing fields and gap text.
        r.Register<weitertext>("weitertext");
        // Each string repeats the type's identifier, but it is the string that content refers to:
        // when a C++ type is renamed, its string has to stay as it is.
        r.Register<entscheidung>("entscheidung");
        r.Register<BottomButton>("BottomButton");
        r.Register<antwort>("antwort");
        r.Register<auswahl>("auswahl");
        r.Register<einschubtext>("einschubtext");
        r.Register<texteingabe>("texteingabe");
        r.Register<Tippfeld>("Tippfeld");
        r.Register<lueckentext>("lueckentext");
        // Timed text and story clock.
        r.Register<standardtimed>("standardtimed");
        r.Register<zeit>("zeit");
        // Arrows, chapter title, chapter end and chat end.
        r.Register<wartepfeil>("wartepfeil");
        r.Register<kapitelpfeil>("kapitelpfeil");
        r.Register<dateipfeil>("dateipfeil");
        r.Register<kapiteltitel>("kapiteltitel");
        r.Register<KapitelEnde>("KapitelEnde");
        r.Register<Chat2ende>("Chat2ende");
        // Random words.
        r.Register<zufallsgenerator>("zufallsgenerator");
        // The unusual capitals are part of the content name and have to be kept.
        r.Register<ZUfallHerz>("ZUfallHerz");
        // The playfield backdrop.
        r.Register<SpielFeldAnim>("SpielFeldAnim");
        // Simple and decorative elements (the blackout is a story class).
        r.Register<standardtext>("standardtext");
        r.Register<zitat>("zitat");
        r.Register<messenger>("messenger");
        r.Register<artikeltext>("artikeltext");
        r.Register<atmotext>("atmotext");
        r.Register<aufnahme>("aufnahme");
        r.Register<bildanzeiger>("bildanzeiger");
        r.Register<VersteckeMich>("VersteckeMich");
        r.Register<EntferneMich>("EntferneMich");
        r.Register<Feuerwerk>("Feuerwerk");
    });
}

} // namespace kap
