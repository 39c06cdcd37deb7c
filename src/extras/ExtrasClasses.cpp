/*
 * Makes the components of the extras available to the class registry by name, as a library of
 * their own called "extras". The lambda given to RegisterLibrary holds the whole list.
 */
#include "extras/ExtrasClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "extras/CompanyName.h"
#include "extras/CreditsName.h"
#include "extras/Namensklau.h"
#include "extras/ResolutionFix.h"
#include "extras/ResolutionFixMalprogramm.h"
#include "extras/ColorTextChange.h"
#include "extras/OpenURL.h"
#include "extras/Starte_Seite.h"
#include "extras/SwitchOffButtons.h"
#include "extras/Testimonials.h"

namespace kap {

void RegisterExtrasClasses() {
    ClassRegistry::Instance().RegisterLibrary("extras", [](ClassRegistry& r) {
        // Each string is spelled exactly like its class. A new component needs its header above
        // and an entry here before it can be found by name.
        r.Register<Testimonials>("Testimonials");
        r.Register<CompanyName>("CompanyName");
        r.Register<CreditsName>("CreditsName");
        r.Register<Namensklau>("Namensklau");
        r.Register<ResolutionFix>("ResolutionFix");
        r.Register<ResolutionFixMalprogramm>("ResolutionFixMalprogramm");
        r.Register<Starte_Seite>("Starte_Seite");
        r.Register<SwitchOffButtons>("SwitchOffButtons");
        r.Register<ColorTextChange>("ColorTextChange");
        r.Register<OpenURL>("OpenURL");
    });
}

} // namespace kap
