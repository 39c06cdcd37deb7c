#pragma once
// A sprite (or a plain colour) drawn into the object's rectangle, optionally filled in part.

#include "engine/reflect/ResourceRefs.h"
#include "engine/ui/Graphic.h"

namespace kap {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetFillAmount(float amount);
    void SetSprite(const std::string& spriteName);

    static void Describe(ClassInfo<Image>& c);
};

} // namespace kap
