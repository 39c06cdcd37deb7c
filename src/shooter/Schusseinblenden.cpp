/*
 * Shows and hides the row by starting one sequence per entry, each with its own delay, so both
 * calls return at once and the positions follow in turn. Entries are found by index and may be
 * null; ShowOne and HideOne look theirs up only after the wait and skip a null one. The mode read
 * from the game system decides whether a shown position can be pressed.
 */
#include "shooter/Schusseinblenden.h"

#include "engine/anim/Animation.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shooter/ShooterParts.h"
#include "story/GameSystem.h"

namespace kap {

using namespace shooter;

void Schusseinblenden::ReadMode() {
    myGameSystem = FindShooterGameSystem(GetEngine(), "Schusseinblenden");
    verteidigung = Holds(myGameSystem.Get(), "verteidigung");
}

void Schusseinblenden::Start() {
    started_ = true;
    Platform* platform = GetEngine().services.platform;
    std::string model = platform ? platform->DeviceModel() : "";
    // Without a platform the model is empty and counts as not an iPhone. The entries are set to
    // null and not erased, so the others keep their index and their delay.
    if (model.find("iPhone") == std::string::npos) {
        if (!Schuesse.empty())
            Schuesse[0] = nullptr;
        if (Schuesse.size() > 10)
            Schuesse[10] = nullptr;
    }
    ReadMode();
    if (!verteidigung)
        if (Object* help = myHilfeText.Get())
            GetEngine().Destroy(help);
}

void Schusseinblenden::ShowSchuesse() {
    // Before Start has run, verteidigung still has its default of false, and a row shown in
    // defence mode would come up white and switched off.
    if (!started_)
        ReadMode();
    int n = static_cast<int>(Schuesse.size());
    // With 11 entries, entry 10 waits 0.1 s and entry 0 waits 0.6 s.
    for (int i = n - 1; i >= 0; --i)
        StartSequence(ShowOne(i, DelayFor(i, n)));
}

void Schusseinblenden::Versteckeschuesse() {
    int n = static_cast<int>(Schuesse.size());
    for (int i = n - 1; i >= 0; --i)
        StartSequence(HideOne(i, DelayFor(i, n)));
}

Sequence Schusseinblenden::ShowOne(int i, float delay) {
    co_await Wait(delay);
    Object* position = i < static_cast<int>(Schuesse.size()) ? Schuesse[i].Get() : nullptr;
    if (!position)
        co_return;
    position->SetActive(true);
    auto* image = position->GetComponent<Image>();
    auto* button = position->GetComponent<Button>();
    if (!verteidigung) {
        if (image)
            image->color = {1, 1, 1, 1};
        if (button)
            button->SetEnabled(false);
    } else {
        // A pause cut short when the row was hidden would leave the position see-through and
        // deaf for the rest of the screen; a new row starts ready.
        if (image)
            image->color = kHitYellow;
        if (button)
            button->SetInteractable(true);
    }
}

Sequence Schusseinblenden::HideOne(int i, float delay) {
    co_await Wait(delay);
    Object* position = i < static_cast<int>(Schuesse.size()) ? Schuesse[i].Get() : nullptr;
    // A position that is not on show has nothing to hide and is skipped.
    if (!position || !position->ActiveInHierarchy())
        co_return;
    if (!PlayState(position, "Schuss_Aus", "Schusseinblenden"))
        co_return;  // without its animation a position stays visible
    // The position may be destroyed during the wait, so it is held by a Ref and asked for again
    // afterwards; a plain pointer could be left dangling.
    Ref<Object> keep(position);
    co_await Wait(1);
    if (Object* p = keep.Get())
        p->SetActive(false);
}

void Schusseinblenden::Describe(ClassInfo<Schusseinblenden>& c) {
    c.field("Schuesse", &Schusseinblenden::Schuesse)
        .field("myGameSystem", &Schusseinblenden::myGameSystem)
        .field("verteidigung", &Schusseinblenden::verteidigung)
        .field("myHilfeText", &Schusseinblenden::myHilfeText)
        .op("ShowSchuesse", &Schusseinblenden::ShowSchuesse)
        .op("Versteckeschuesse", &Schusseinblenden::Versteckeschuesse);
}

} // namespace kap
