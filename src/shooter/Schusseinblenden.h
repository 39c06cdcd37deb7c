#pragma once
// The row of shot positions along the moon's rim, on the start button "StartKnopf". Shows and
// hides the positions one after another from the last to the first (0.1 s for the last, 0.05 s
// more for each one before it). On a device that is not an iPhone the two outermost positions
// (entries 0 and 10) are dropped from the row: they never show, hide or fire.
//
// In attack mode the reader cannot fire: shown positions turn white with their button switched
// off, and the defence-mode help text is removed.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

#include <vector>

namespace kap {

class GameSystem;

class Schusseinblenden : public Behaviour {
public:
    std::vector<Ref<Object>> Schuesse;
    Ref<GameSystem> myGameSystem;
    bool verteidigung = false;
    Ref<Object> myHilfeText;

    void Start() override;

    void ShowSchuesse();
    void Versteckeschuesse();

    // The wait before entry i of n shows or hides.
    static float DelayFor(int i, int n) { return 0.1f + 0.05f * static_cast<float>(n - 1 - i); }

    static void Describe(ClassInfo<Schusseinblenden>& c);

private:
    Sequence ShowOne(int i, float delay);
    Sequence HideOne(int i, float delay);
    void ReadMode();
    bool started_ = false;
};

} // namespace kap
