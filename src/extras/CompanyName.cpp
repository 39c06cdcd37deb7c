/*
 * Adapts the credits to two words the reader may have chosen, read from the game system's slots.
 * Start deals with the studio name first and the muse second, and the first step decides whether a
 * logo is left for the second. Without a game system nothing changes.
 */
#include "extras/CompanyName.h"

#include "engine/audio/AudioSource.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "extras/ExtrasText.h"
#include "story/GameSystem.h"

namespace kap {

void CompanyName::Start() {
    myGameSystem = GameSystem::Find(GetEngine());
    if (!myGameSystem)
        return;
    std::string studio = SlotWord(*myGameSystem, "STUDIONAME");
    if (!studio.empty()) {
        if (StudioLogo)
            GetEngine().Destroy(StudioLogo.Get());
        // Emptied at once so that the muse part below finds no logo: with both words given, the
        // studio name replaces the picture and the muse gets only her credit lines.
        StudioLogo = nullptr;
        if (OtherText)
            OtherText->SetText(studio);
    }
    std::string muse = SlotWord(*myGameSystem, "MUSE");
    if (muse.empty())
        return;
    if (Object* logo = StudioLogo.Get()) {
        if (auto* image = logo->GetComponent<Image>())
            image->sprite = MentorLogo;
        else if (auto* renderer = logo->GetComponent<SpriteRenderer>())
            renderer->sprite = MentorLogo;
        if (auto* sound = logo->GetComponent<AudioSource>()) {
            sound->Stop();
            sound->clip = {};
        }
        logo->localScale = {1.3f, 1.3f, 1.3f};
    }
    if (Text* roles = LabelOf(FindNear(*this, "Credits")))
        AppendLine(*roles, "Muse");
    if (Text* names = LabelOf(FindNear(*this, "Credits2")))
        AppendLine(*names, muse);
}

void CompanyName::Describe(ClassInfo<CompanyName>& c) {
    c.field("myGameSystem", &CompanyName::myGameSystem)
        .field("StudioLogo", &CompanyName::StudioLogo)
        .field("OtherText", &CompanyName::OtherText)
        .field("MentorLogo", &CompanyName::MentorLogo);
}

} // namespace kap
