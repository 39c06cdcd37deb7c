#include "engine/ui/UiClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kap {

void RegisterUiClasses() {
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<Graphic>("Graphic");
    r.RegisterOnce<Image>("Image");
    r.RegisterOnce<Text>("Text");
    r.RegisterOnce<Button>("Button");
}

} // namespace kap
