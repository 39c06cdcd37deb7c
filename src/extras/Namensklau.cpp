/*
 * Awake does the work in one pass: it finds a label on its own object or below it, picks a name
 * and a language, and writes the finished text back into that label.
 */
#include "extras/Namensklau.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "extras/ExtrasText.h"
#include "story/GameSystem.h"

#ifndef KAPITEL_IDEA_NAME
#define KAPITEL_IDEA_NAME "Team kapitel"
#endif

namespace kap {

std::string Namensklau::IdeaName() { return KAPITEL_IDEA_NAME; }

void Namensklau::Awake() {
    Text* label = GetObject().GetComponent<Text>();
    if (!label)
        label = LabelOf(&GetObject());
    if (!label) {
        LogError("idea line: \"" + GetObject().name + "\" has no text label");
        return;
    }
    GameSystem* game = GameSystem::Find(GetEngine());
    // Without a game system the name stays empty here, so the configured one takes over below, and
    // the wording is German.
    std::string name = game ? SlotWord(*game, "SPIELERNAME") : "";
    if (name.empty())
        name = IdeaName();
    bool english = game && game->MyLanguage == "EN";
    std::string line = std::string(english ? "Based on an idea by " : "Nach einer Idee von ") + "\n" + name;
    label->SetText(ReplaceAll(label->GetText(), "<wert>", line));
    LogDebug(label->GetText());
}

void Namensklau::Describe(ClassInfo<Namensklau>&) {}

} // namespace kap
