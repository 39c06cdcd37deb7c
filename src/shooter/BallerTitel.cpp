/*
 * Builds the title from the held choice keywords and writes it to the label once at start, with
 * the label's current text as input and fallback. The choice itself is a static function that
 * depends on its arguments and not on the scene.
 */
#include "shooter/BallerTitel.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "shooter/ShooterParts.h"
#include "story/GameSystem.h"

namespace kap {

using namespace shooter;

std::string BallerTitel::TitleFor(const GameSystem* gs, std::string text) {
    if (Holds(gs, "story"))
        text = "Space Opera        ";
    static const std::pair<const char*, const char*> kNames[] = {
        {"spacetoast", "Pineapple Space Toast   "},
        {"spacecrust", "Hawaiian Space-Crust   "},
        {"delivery", "Space Delivery      "},
        {"deliveryboy", "Super Delivery Boy \u2026 in Space   "},
    };
    // The table order decides: with "story", "spacecrust" and "delivery" held, the result is the
    // "spacecrust" name.
    for (auto& [keyword, name] : kNames)
        if (Holds(gs, keyword)) {
            text = name;
            break;
        }
    // Added to whatever text came in, so feeding a finished title back in would append the suffix
    // again.
    return text + " <size=18>(Prototyp)</size>";
}

void BallerTitel::Start() {
    myGameSystem = FindShooterGameSystem(GetEngine(), "BallerTitel");
    auto* label = GetObject().GetComponentInChildren<Text>(IncludeInactive::Yes);
    if (!label) {
        LogError("BallerTitel on \"" + GetObject().Path() + "\": no text label");
        return;
    }
    label->SetText(TitleFor(myGameSystem.Get(), label->GetText()));
}

void BallerTitel::Describe(ClassInfo<BallerTitel>& c) { c.field("myGameSystem", &BallerTitel::myGameSystem); }

} // namespace kap
