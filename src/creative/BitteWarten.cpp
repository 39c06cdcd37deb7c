/*
 * Ends a drawing task from the save button and hands control back to the story. The other objects
 * are looked up by name on each call, so a missing board or panel skips only its own steps, while
 * a missing story column ends the method.
 */
#include "creative/BitteWarten.h"

#include "creative/DrawingController.h"
#include "engine/anim/Animation.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "story/Content_Script.h"

namespace kap {

void BitteWarten::PrepareSpeichern() {
    Engine& engine = GetEngine();
    if (auto* button = GetObject().GetComponent<Button>())
        button->SetInteractable(false);
    Object* holder = engine.Find("myDrawingController");
    DrawingController* board = holder ? holder->GetComponent<DrawingController>() : nullptr;
    if (board)
        board->SaveImage();
    else
        LogError("save button: no drawing board \"myDrawingController\"");
    if (Object* panel = engine.Find("zeichenbrett"))
        if (auto* animation = panel->GetComponent<Animation>())
            animation->Play("Zeichenbrett_ausblenden");
    // Must come after SaveImage, which reads the same pixels that this wipes.
    if (board)
        board->ClearPanel();
    Object* content = engine.Find("Content");
    Content_Script* script = content ? content->GetComponent<Content_Script>() : nullptr;
    if (!script) {
        LogError("save button: no story column \"Content\" to go on with");
        return;
    }
    script->ZeigeSlider();
    script->StartSequence(script->ZeigeNaechsteZeile(0.0f));
}

} // namespace kap
