/*
 * Sets a label to one of two texts when the object starts, by the language of the game state, with
 * German as the fallback when there is none.
 */
#include "menu/LanguageText.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "story/GameSystem.h"

namespace kap {

void LanguageText::Start() {
    myGameSystem = GameSystem::Find(GetEngine());
    bool english = myGameSystem && myGameSystem->MyLanguage == "EN";
    Text* label = GetObject().GetComponent<Text>();
    if (!label)
        label = GetObject().GetComponentInChildren<Text>(IncludeInactive::Yes);
    if (!label) {
        LogWarning("\"" + GetObject().Path() + "\": LanguageText needs a text label");
        return;
    }
    // Set without a check, so an empty text blanks the label, unlike the picture classes, which
    // keep what they had.
    label->SetText(english ? EN : DE);
}

void LanguageText::Describe(ClassInfo<LanguageText>& c) {
    c.field("EN", &LanguageText::EN).field("DE", &LanguageText::DE).field("myGameSystem", &LanguageText::myGameSystem);
}

} // namespace kap
