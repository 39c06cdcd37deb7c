/*
 * Looks up objects by walking the scene tree and reads and extends label and slot texts.
 */
#include "extras/ExtrasText.h"

#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "story/GameSystem.h"

namespace kap {

Object* FindNear(const Behaviour& from, const std::string& name) {
    Object* top = &from.GetObject();
    while (top->Parent())
        top = top->Parent();
    // The own tree is searched first, so a namesake elsewhere on the screen never wins over the
    // near object.
    if (Object* near = top->FindChild(name, IncludeInactive::Yes))
        return near;
    return from.GetEngine().FindIncludingInactive(name);
}

Text* LabelOf(Object* object) { return object ? object->GetComponentInChildren<Text>(IncludeInactive::Yes) : nullptr; }

std::string SlotWord(const GameSystem& game, const std::string& key) {
    // Key and slot are joined without a separator: "SPIELERNAME" in slot "1" reads "SPIELERNAME1".
    return game.Store().GetString(key + game.Slot(), "");
}

void AppendLine(Text& label, const std::string& line) {
    std::string text = label.GetText();
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    label.SetText(text + line);
}

} // namespace kap
