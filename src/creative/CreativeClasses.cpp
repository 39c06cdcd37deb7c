/*
 * Connects the names used in content with the C++ classes of this folder. The registration is
 * handed to the ClassRegistry as one callback under the library name "creative", and each class is
 * registered there by type and string.
 */
#include "creative/CreativeClasses.h"

#include "creative/AudioRec.h"
#include "creative/AufnahmeAnzeige.h"
#include "creative/BitteWarten.h"
#include "creative/CanvasCamera.h"
#include "creative/ColorPannelController.h"
#include "creative/DrawingController.h"
#include "creative/SetUserImages.h"
#include "creative/SetUserImages_Multi.h"
#include "creative/SetUserImages_Multi_Interpreter.h"
#include "creative/SetUserImages_zwei.h"
#include "creative/SetUserMusic.h"
#include "creative/Zeichenbrett_Verstecken.h"
#include "creative/grafik.h"
#include "engine/reflect/ClassRegistry.h"

namespace kap {

void RegisterCreativeClasses() {
    // The lambda captures nothing and works only on the registry it is given, so it does not
    // depend on this function's locals.
    ClassRegistry::Instance().RegisterLibrary("creative", [](ClassRegistry& r) {
        // The drawing board.
        r.Register<DrawingController>("DrawingController");
        // The string is the name content uses, separate from the C++ type: renaming a class must
        // leave its string as it is.
        r.Register<ColorPannelController>("ColorPannelController");
        r.Register<Zeichenbrett_Verstecken>("Zeichenbrett_Verstecken");
        r.Register<BitteWarten>("BitteWarten");
        r.Register<CanvasCamera>("CanvasCamera");
        // The sound recorder.
        r.Register<AudioRec>("AudioRec");
        r.Register<AufnahmeAnzeige>("AufnahmeAnzeige");
        // The sketches.
        r.Register<SetUserImages>("SetUserImages");
        r.Register<SetUserImages_zwei>("SetUserImages_zwei");
        r.Register<SetUserImages_Multi>("SetUserImages_Multi");
        r.Register<SetUserImages_Multi_Interpreter>("SetUserImages_Multi_Interpreter");
        r.Register<grafik>("grafik");
        r.Register<SetUserMusic>("SetUserMusic");
    });
}

} // namespace kap
