/*
 * Turns a press on a colour swatch into the board's brush colour. Update finds the collider under
 * the pointer, restores the swatch tints, hands the pressed swatch's tint to the board and then
 * marks that swatch. The tint serves both as the source of the colour and as the mark, which is
 * why these steps depend on their order.
 */
#include "creative/ColorPannelController.h"

#include "creative/DrawingController.h"
#include "creative/UserPictures.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

namespace kap {

// Update pairs these with Farben by index, so both lists must keep the same order. The alpha is
// 160/255, as in the board's default colour.
const Color ColorPannelController::kSwatchColors[6] = {
    {1, 0, 0, 0.627451f},                            // red
    {1, 0.9310344f, 0, 0.627451f},                   // yellow
    {0.03243945f, 0.4411765f, 0.05217162f, 0.627451f}, // green
    {1, 1, 1, 0.627451f},                            // white
    {1, 0.505f, 0, 0.627451f},                       // orange
    {0, 0, 1, 0.627451f},                            // blue
};

void ColorPannelController::Awake() {
    // White is the board's first colour: its swatch carries the mark.
    if (Farben.size() > 3 && Farben[3])
        Mark(*Farben[3]);
}

// Overwrites the tint, so the swatch's own colour is gone until Update restores it from
// kSwatchColors.
void ColorPannelController::Mark(Object& swatch) {
    if (Color* tint = TintOf(swatch)) {
        const bool black = swatch.name.find("Black") != std::string::npos;
        *tint = black ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1};
    }
}

void ColorPannelController::Update() {
    Engine& engine = GetEngine();
    // 1. Only in the frame the pointer goes down.
    if (!engine.input.pointerPressed)
        return;
    Camera* camera = MainCamera.Get();
    if (!camera)
        return;
    // 2.
    Vec2 screen = Camera::CanvasToScreenPoint(engine.input.pointer);
    Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 10});
    Collider2D* hit = OverlapPoint(engine, {world.x, world.y});
    if (!hit)
        return;
    // 3.
    for (size_t i = 0; i < Farben.size() && i < 6; ++i)
        if (Object* swatch = Farben[i].Get())
            if (Color* tint = TintOf(*swatch))
                *tint = kSwatchColors[i];
    // 4.
    Object& o = hit->GetObject();
    // A press on another collider ends here: the mark is gone, but the board keeps its brush
    // colour.
    if (o.name.find("BrushColor") == std::string::npos)
        return;
    // Select before marking, or the brush would take the mark's black. A second press on red finds
    // it black, restores red, copies red and marks it again.
    SelectBrushColor(&o);
    Mark(o);
}

// Copies whatever tint the object has at that moment; a null object is ignored.
void ColorPannelController::SelectBrushColor(Object* t) {
    if (!t)
        return;
    DrawingController* board = drawingController.Get();
    Color* tint = TintOf(*t);
    if (!board || !tint) {
        LogWarning("colour panel: no board or no tint on \"" + t->Path() + "\"");
        return;
    }
    board->SetBrushColor(*tint);
}

void ColorPannelController::Describe(ClassInfo<ColorPannelController>& c) {
    c.field("MainCamera", &ColorPannelController::MainCamera)
        .field("drawingController", &ColorPannelController::drawingController)
        .field("Farben", &ColorPannelController::Farben)
        .op("SelectBrushColor", &ColorPannelController::SelectBrushColor);
}

} // namespace kap
