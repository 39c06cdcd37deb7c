#pragma once
// The drawing panel's save button.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class BitteWarten : public Behaviour {
public:
    // In this order: the button stops taking taps; the board on "myDrawingController" saves its
    // picture; "zeichenbrett" plays "Zeichenbrett_ausblenden"; the board is cleared; the story
    // column shows its dividing line again (Content_Script.ZeigeSlider) and goes on at once with
    // the line the interpreter chose when it opened the board.
    void PrepareSpeichern();

    static void Describe(ClassInfo<BitteWarten>& c) { c.op("PrepareSpeichern", &BitteWarten::PrepareSpeichern); }
};

} // namespace kap
