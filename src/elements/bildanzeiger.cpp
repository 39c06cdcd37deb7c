/*
 * Fills a label with blank lines once at creation, and offers operations to play the object's
 * sound and destroy it.
 */
#include "elements/bildanzeiger.h"

#include "elements/ElementParts.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace kap {

void bildanzeiger::Awake() {
    Text* label = FirstText(GetObject());
    if (!label) {
        LogWarning("picture placeholder \"" + GetObject().Path() + "\" has no text label");
        return;
    }
    // Replaces whatever text the label had. A negative count is raised to 0, because the cast
    // would turn -1 into a huge length; 3 gives three line breaks.
    label->SetText(std::string(static_cast<std::size_t>(std::max(0, AnzahlZeilen)), '\n'));
}

void bildanzeiger::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "bildanzeiger")); }

void bildanzeiger::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void bildanzeiger::Describe(ClassInfo<bildanzeiger>& c) {
    c.field("AnzahlZeilen", &bildanzeiger::AnzahlZeilen)
        .op("PlayMyAudio", &bildanzeiger::PlayMyAudio)
        .op("RemoveMe", &bildanzeiger::RemoveMe);
}

} // namespace kap
