#pragma once
// One slot button of the main menu. Before the first frame it labels itself by the slot's
// state (new, in progress with the date, finished with the date); a tap starts a new game in
// the prologue or continues the slot's story.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace kap {

class GameSystem;
class SettingsStore;

class SpielstandEdit : public Behaviour {
public:
    // The slot, 1 to 3.
    int SpielstandID = 1;
    // The object carrying the screen fader ("FadeScreen" when not set).
    Ref<Object> myFadeScreen;
    // The slot's companion button (its reset button), shown only for a played slot.
    Ref<Object> PassenderKnopf;
    // Carries the slot's ResetMenu.
    Ref<Object> ResetKnopf;
    // Shown for a finished slot.
    Ref<Object> PortfolioHint;
    Ref<GameSystem> myGameSystem;

    void Start() override;
    void NeuesSpiel();

    // The button's rich-text label for the slot's state, German or English.
    static std::string SlotLabel(const SettingsStore& store, int slot, bool english);

    static void Describe(ClassInfo<SpielstandEdit>& c);
};

} // namespace kap
