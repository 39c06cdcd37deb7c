#pragma once
// The reviews of the reader's game: four press reviews, one after another, chosen by what the
// reader built (the space shooter or the tree) and how (story mode or money mode), under a line
// that names the game and its maker. After the fourth, the next button goes and the menu
// buttons (and with them the credits) follow.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

#include <string>
#include <vector>

namespace kap {

class GameSystem;
class Text;

class Testimonials : public Behaviour {
public:
    enum class List { SpaceStory, SpaceGeld, BaumStory, BaumGeld };

    Ref<GameSystem> myGameSystem;
    // The game-and-maker line.
    Ref<Text> Spielefirma;
    Ref<Object> NaechsterKnopf, Hauptmenu, ZurueckMenu;
    std::vector<Ref<Object>> SpaceStory, SpaceGeld, BaumStory, BaumGeld;
    int AktuellesTestimonial = 0;
    int GezeigteTestimonials = 0;
    bool space = true;
    bool story = true;

    void Start() override;
    void ShowNextTestimonial();

    // The game's title for a choices string: the first of "baum", "spacetoast", "spacecrust",
    // "delivery", "deliveryboy" that is held, else the space wars.
    static std::string GameTitle(const std::string& choices);
    // The list for a choices string, and the flags it sets.
    static List ChooseList(const std::string& choices, bool* space = nullptr, bool* story = nullptr);
    const std::vector<Ref<Object>>& Entries() const;

    static void Describe(ClassInfo<Testimonials>& c);

private:
    Sequence CreditsReveal();
    Sequence PlusReturn();
    void SetPlusResponsive(bool responsive);
};

} // namespace kap
