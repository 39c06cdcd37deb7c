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
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<Graphic>("Graphic");
    r.RegisterOnce<Image>("Image");
    r.RegisterOnce<Text>("Text");
    r.RegisterOnce<Button>("Button");
    r.RegisterOnce<Slider>("Slider");
    r.RegisterOnce<InputField>("InputField");
    r.RegisterOnce<ScrollRect>("ScrollRect");
    r.RegisterOnce<RectMask2D>("RectMask2D");
    r.RegisterOnce<LayoutElement>("LayoutElement");
    r.RegisterOnce<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.RegisterOnce<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    r.RegisterOnce<ContentSizeFitter>("ContentSizeFitter");
    r.RegisterOnce<CanvasScaler>("CanvasScaler");
    r.RegisterOnce<Draggable>("Draggable");
    r.RegisterOnce<FillCycle>("FillCycle");
}

} // namespace kap
