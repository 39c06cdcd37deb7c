#pragma once
// The wait arrow of the story screen (the interpreter's `WartePfeil`), shown when the story
// pauses. A tap (PfeilGeklickt) acts on its kind `Typ`: 1 continues the story with the line the
// interpreter already made current, 2 and any value but 1 and 3 load the next chapter, 3 does
// nothing (the screen is already being left). The interpreter sets kind 1 each time it shows the
// arrow.
//
// `Extra` is a hint shown with the very first arrows of the story: at the arrow's first frame it
// is shown when the script is "Kapitel00" at line 9 or earlier, and otherwise removed.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "story/StoryElements.h"

namespace kap {

class Content_Script;
class GameSystem;

class wartepfeil : public Behaviour, public WaitArrowElement {
public:
    Ref<Content_Script> myContentScript;
    Ref<GameSystem> myGameSystem;
    int Typ = 1;
    Ref<Object> Extra;

    void SetTyp(int kind) override { Typ = kind; }

    void Start() override;
    void PfeilGeklickt();
    void WartePfeilGeklicktSofort();
    void KapitelPfeilGeklickt();
    void WartePfeilGeklickt();
    void WartePfeilGeklicktAusblenden();
    void PlayMyAudio();

    static void Describe(ClassInfo<wartepfeil>& c);

private:
    // Found before the first frame, or on first use: the chapter end panel uses an arrow that
    // may not have been shown yet on this screen.
    Content_Script* Script();
};

} // namespace kap
