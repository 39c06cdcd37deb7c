#pragma once
// The colour panel of the drawing board: six swatches (objects whose names contain "BrushColor",
// each tinted with its chalk colour) hit-tested through their 2D colliders. A press on a swatch
// gives the board its colour and marks the swatch by tinting it black (white for a swatch whose
// name contains "Black"); a press on any 2D collider first restores all six tints.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace kap {

class Camera;
class DrawingController;

class ColorPannelController : public Behaviour {
public:
    // The chalk colours of the six swatches, in the order of Farben.
    static const Color kSwatchColors[6];

    // Turns the pointer into a world point.
    Ref<Camera> MainCamera;
    Ref<DrawingController> drawingController;
    // Red, yellow, green, white, orange, blue.
    std::vector<Ref<Object>> Farben;

    void Awake() override;
    void Update() override;

    // Copies the tint of t into the board's brush colour.
    void SelectBrushColor(Object* t);

    static void Describe(ClassInfo<ColorPannelController>& c);

private:
    void Mark(Object& swatch);
};

} // namespace kap
