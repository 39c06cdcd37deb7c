#pragma once
// A sprite drawn in the world at its object's transform: the sprite's pivot sits at the
// object's origin, the world matrix turns and scales it. Sprites are drawn before the user
// interface, in ascending sortingOrder and, within one order, in hierarchy order.

#include "engine/reflect/ClassInfo.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace kap {

class SpriteRenderer : public Behaviour {
public:
    SpriteRef sprite;
    // Multiplies the sprite's pixels; its alpha fades the sprite.
    Color color;
    // Mirror the sprite about the object's origin.
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    Color* AnimatedColor() override { return &color; }

    // By resource name ("gallery/ball"); an unknown name leaves no sprite (logged by the loader).
    void SetSprite(const std::string& spriteName);
    void SetColor(Color c) { color = c; }
    void SetSortingOrder(int order) { sortingOrder = order; }
    void SetFlipX(bool on) { flipX = on; }
    void SetFlipY(bool on) { flipY = on; }

    // The drawn sprite's rectangle in the object's own units (flips applied); empty (all zero)
    // without a valid sprite.
    Rect LocalBounds() const;

    // Kept in the engine's EnabledSet<SpriteRenderer>, so a screen without sprites is drawn
    // without a walk over its objects for them.
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassInfo<SpriteRenderer>& c);
};

} // namespace kap
