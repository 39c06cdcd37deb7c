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
    auto& registry = ClassRegistry::Instance();
    // The drawing board.
    registry.RegisterOnce<DrawingController>("DrawingController");
    registry.RegisterOnce<ColorPannelController>("ColorPannelController");
    registry.RegisterOnce<Zeichenbrett_Verstecken>("Zeichenbrett_Verstecken");
    registry.RegisterOnce<BitteWarten>("BitteWarten");
    registry.RegisterOnce<CanvasCamera>("CanvasCamera");
    // The sound recorder.
    registry.RegisterOnce<AudioRec>("AudioRec");
    registry.RegisterOnce<AufnahmeAnzeige>("AufnahmeAnzeige");
    // The sketches.
    registry.RegisterOnce<SetUserImages>("SetUserImages");
    registry.RegisterOnce<SetUserImages_zwei>("SetUserImages_zwei");
    registry.RegisterOnce<SetUserImages_Multi>("SetUserImages_Multi");
    registry.RegisterOnce<SetUserImages_Multi_Interpreter>("SetUserImages_Multi_Interpreter");
    registry.RegisterOnce<grafik>("grafik");
    registry.RegisterOnce<SetUserMusic>("SetUserMusic");
}

} // namespace kap
