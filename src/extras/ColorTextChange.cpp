/*
 * Marks a phrase inside a longer text with a colour tag, using a second label as the source of the
 * phrase.
 */
#include "extras/ColorTextChange.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "story/GameSystem.h"

namespace kap {

void ColorTextChange::Start() {
    if (!myUnterText)
        return;
    const std::string phrase = myUnterText->GetText();
    if (HauptText && !phrase.empty())
        HauptText->SetText(ReplaceAll(HauptText->GetText(), phrase, "<color=#000000>" + phrase + "</color>"));
    // The source label goes even when its phrase is empty or there is no HauptText.
    GetEngine().Destroy(&myUnterText->GetObject());
}

void ColorTextChange::Describe(ClassInfo<ColorTextChange>& c) {
    c.field("myUnterText", &ColorTextChange::myUnterText).field("HauptText", &ColorTextChange::HauptText);
}

} // namespace kap
