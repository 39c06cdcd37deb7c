#pragma once
// Something drawn in a rectangle: an image or a text label. Its colour is what animations drive;
// a button's press tint multiplies it without overwriting it.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Graphic : public Behaviour {
public:
    Color color;
    bool raycastTarget = true;
    // Set by a button's colour transition; multiplies color when drawn.
    Color tint;

    Color* AnimatedColor() override { return &color; }
    Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    void SetAlpha(float a) { color.a = a; }
    void SetColor(Color c) { color = c; }

    static void Describe(ClassInfo<Graphic>& c);
};

} // namespace kap
