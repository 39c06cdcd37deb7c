/*
 * Adds a producer credit when the reader has named a studio; without a game system or a name the
 * labels stay as they are.
 */
#include "extras/CreditsName.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "extras/ExtrasText.h"
#include "story/GameSystem.h"

namespace kap {

void CreditsName::Start() {
    myGameSystem = GameSystem::Find(GetEngine());
    if (!myGameSystem)
        return;
    std::string studio = SlotWord(*myGameSystem, "STUDIONAME");
    if (studio.empty())
        return;
    // Any language other than "EN" gets the German wording.
    if (Text* roles = LabelOf(FindNear(*this, "Credits")))
        AppendLine(*roles, myGameSystem->MyLanguage == "EN" ? "Produced by" : "Produziert von");
    // Looked up on its own, so a missing roles label does not hold back the name.
    if (Text* names = LabelOf(FindNear(*this, "Credits2")))
        AppendLine(*names, studio);
}

void CreditsName::Describe(ClassInfo<CreditsName>& c) { c.field("myGameSystem", &CreditsName::myGameSystem); }

} // namespace kap
