/*
 * Binds the name of each widget class to its C++ type, so that a component can be looked up in the
 * class registry by a string. The entries form one library, "engine/ui", filled by the lambda that
 * is handed to the registry.
 */
#include "engine/ui/UiClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Draggable.h"
#include "engine/ui/FillCycle.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace kap {

void RegisterUiClasses() {
    ClassRegistry::Instance().RegisterLibrary("engine/ui", [](ClassRegistry& r) {
        // Image and Text pass this same string to base<Graphic>() in their Describe functions, so
        // the spellings have to stay in step.
        r.Register<Graphic>("Graphic");
        r.Register<Image>("Image");
        r.Register<Text>("Text");
        r.Register<Button>("Button");
        r.Register<Slider>("Slider");
        r.Register<InputField>("InputField");
        r.Register<ScrollRect>("ScrollRect");
        r.Register<RectMask2D>("RectMask2D");
        r.Register<LayoutElement>("LayoutElement");
        r.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
        r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
        r.Register<ContentSizeFitter>("ContentSizeFitter");
        r.Register<CanvasScaler>("CanvasScaler");
        r.Register<Draggable>("Draggable");
        r.Register<FillCycle>("FillCycle");
    });
}

} // namespace kap
