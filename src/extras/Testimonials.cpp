/*
 * Steps through one list of reviews, chosen in Start from the choices string. Start stores the
 * choice in the flags space and story, and Entries turns these back into the list whenever it is
 * needed. Each accepted press of the next button shows the following entry and sends the one
 * before it out. AktuellesTestimonial is the index of the entry on show, GezeigteTestimonials
 * counts accepted presses, and two sequences do the delayed part after two seconds.
 */
#include "extras/Testimonials.h"

#include "engine/anim/Animation.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "extras/ExtrasText.h"
#include "story/GameSystem.h"

namespace kap {
namespace {

// A keyword is held when the choices string holds it followed by "|" (as GameSystem tests it).
bool Holds(const std::string& choices, const std::string& keyword) {
    // The "|" ends the keyword, so "spacetoast|" does not count as "space".
    return choices.find(keyword + "|") != std::string::npos;
}

} // namespace

std::string Testimonials::GameTitle(const std::string& choices) {
    static const std::pair<const char*, const char*> titles[] = {
        {"baum", "Grow a Tree"},
        {"spacetoast", "Pineapple Space Toast"},
        {"spacecrust", "Hawaiian Space-Crust"},
        {"delivery", "Space Delivery"},
        {"deliveryboy", "Super Delivery Boy \u2026 in Space"},
    };
    // The table's order decides when several keywords are held: with "baum|delivery|" the title is
    // "Grow a Tree".
    for (auto [keyword, title] : titles)
        if (Holds(choices, keyword))
            return title;
    return "Space Wars ... in Space";
}

Testimonials::List Testimonials::ChooseList(const std::string& choices, bool* spaceOut, bool* storyOut) {
    // Space wins when both kinds are held and is also the fallback for neither. So "" gives
    // SpaceStory, "space|" gives SpaceGeld, "baum|" gives BaumGeld and "baum|story|" gives
    // BaumStory.
    bool isSpace = Holds(choices, "space") || !Holds(choices, "baum");
    bool isStory = Holds(choices, "story") || (!Holds(choices, "space") && !Holds(choices, "baum"));
    if (spaceOut)
        *spaceOut = isSpace;
    if (storyOut)
        *storyOut = isStory;
    if (isSpace)
        return isStory ? List::SpaceStory : List::SpaceGeld;
    return isStory ? List::BaumStory : List::BaumGeld;
}

const std::vector<Ref<Object>>& Testimonials::Entries() const {
    if (space)
        return story ? SpaceStory : SpaceGeld;
    return story ? BaumStory : BaumGeld;
}

void Testimonials::Start() {
    myGameSystem = GameSystem::Find(GetEngine());
    if (!myGameSystem)
        return;
    AktuellesTestimonial = 0;
    GezeigteTestimonials = 0;
    const std::string& choices = myGameSystem->myChoices;
    if (Spielefirma) {
        std::string by = myGameSystem->MyLanguage == "EN" ? " by " : " von ";
        Spielefirma->SetText(GameTitle(choices) + by + SlotWord(*myGameSystem, "SPIELERNAME"));
    }
    // Must come before Entries, which reads the two flags set here.
    ChooseList(choices, &space, &story);
    const auto& entries = Entries();
    if (!entries.empty() && entries[0])
        entries[0]->SetActive(true);
    else
        LogError("reviews: the list for this game has no first review");
}

void Testimonials::SetPlusResponsive(bool responsive) {
    if (Object* plus = FindNear(*this, "Plus"))
        if (auto* button = plus->GetComponent<Button>())
            button->interactable = responsive;
}

void Testimonials::ShowNextTestimonial() {
    const auto& entries = Entries();
    if (AktuellesTestimonial + 1 >= static_cast<int>(entries.size()))
        return;  // all shown; a late press of a going button does nothing
    // n is the count before this press: 0 and 1 show the second and third review, and 2 shows the
    // fourth and ends the series.
    int n = GezeigteTestimonials++;
    if (n == 2) {
        if (NaechsterKnopf)
            GetEngine().Destroy(NaechsterKnopf.Get());
        StartSequence(CreditsReveal());
    } else {
        // The button rests until PlusReturn wakes it two seconds later, so quick presses cannot
        // skip through the reviews.
        SetPlusResponsive(false);
        StartSequence(PlusReturn());
    }
    ++AktuellesTestimonial;
    if (Object* next = entries[static_cast<size_t>(AktuellesTestimonial)].Get())
        next->SetActive(true);
    // The earlier review is not switched off here; it only plays its exit animation, if it has
    // one.
    if (Object* before = entries[static_cast<size_t>(AktuellesTestimonial - 1)].Get())
        if (auto* anim = before->GetComponent<Animation>())
            anim->Play("Werbung_Raus");
}

Sequence Testimonials::CreditsReveal() {
    co_await Wait(2);
    if (Hauptmenu)
        Hauptmenu->SetActive(true);
    if (ZurueckMenu)
        ZurueckMenu->SetActive(true);
}

Sequence Testimonials::PlusReturn() {
    co_await Wait(2);
    SetPlusResponsive(true);
}

void Testimonials::Describe(ClassInfo<Testimonials>& c) {
    c.field("myGameSystem", &Testimonials::myGameSystem)
        .field("Spielefirma", &Testimonials::Spielefirma)
        .field("NaechsterKnopf", &Testimonials::NaechsterKnopf)
        .field("Hauptmenu", &Testimonials::Hauptmenu)
        .field("ZurueckMenu", &Testimonials::ZurueckMenu)
        .field("SpaceStory", &Testimonials::SpaceStory)
        .field("SpaceGeld", &Testimonials::SpaceGeld)
        .field("BaumStory", &Testimonials::BaumStory)
        .field("BaumGeld", &Testimonials::BaumGeld)
        .field("AktuellesTestimonial", &Testimonials::AktuellesTestimonial)
        .field("GezeigteTestimonials", &Testimonials::GezeigteTestimonials)
        .field("space", &Testimonials::space)
        .field("story", &Testimonials::story)
        .op("ShowNextTestimonial", &Testimonials::ShowNextTestimonial);
}

} // namespace kap
