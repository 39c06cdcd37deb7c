#pragma once
// The insert text (Typ "einschub"): a block of story text with a highlighted passage woven in.
// When the template asks (SchreibeEinschubTexte, usually from its button) the text is written
// once: the insert fades in over 1.28 seconds from transparent yellow to opaque white, and then
// the colour markup is removed. The element also shows an optional extra object after 5
// seconds, fades its button text like the continue text, scrolls the story column and calls up
// the wait arrow. The line does not hold the story: the interpreter goes on by itself.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"
#include "story/StoryElements.h"

#include <string>
#include <vector>

namespace kap {

class Content_Script;
class GameSystem;
class Text;

class einschubtext : public Behaviour, public InsertTextElement {
public:
    // The text to write; the builder gives one entry, with the markers "alphazz" (the insert's
    // blue and alpha digits) and perhaps "alphayy" (fading out) still in it.
    std::vector<std::string> EinschubTexte;
    // The piece of the label that the button-text fades act on (set by the template).
    std::string ButtonText;
    Ref<GameSystem> myGameSystem;
    Ref<Text> myTextField;
    // Set once the writing has started; never cleared, so the text is written once.
    bool animating = false;
    Ref<Content_Script> myContentScript;
    // Optional: shown 5 seconds after creation.
    Ref<Object> Extra;
    std::string hex = "0123456789abcdef";
    std::string myoldText;

    void SetEinschubTexte(std::vector<std::string> texts) override { EinschubTexte = std::move(texts); }

    void Awake() override;

    void SchreibeEinschubTexte();
    void ZeigeButton();
    void ButtonTextVerstecken();
    void ButtonTextZeigen();
    void Weitermachen();
    void HochSchieben();
    void ZeigeWartePfeil();
    void PlayMyAudio();
    void RemoveMe();

    Sequence SchreibeNaechstenText();
    Sequence ZeigeExtra();
    Sequence BlendeTextAus();
    Sequence BlendeTextEin();

    static void Describe(ClassInfo<einschubtext>& c);

private:
    Text* Label();
    Content_Script* Script();
    GameSystem* Game();
    std::string Who() const;
};

} // namespace kap
