#pragma once
// The revealing continue text: one block of story text (Typ "weiter") that lets the story go on
// from inside the element, by a tap on its continue button "weiterbutton" or by a timed call of
// its own appearance animation. It also fades its button text, places the continue button over
// one word of the text (hiding that word in the label), fades out its sound, and offers the
// end-of-story hooks.
//
// The element starts nothing by itself: its template's animation and button call the operations
// below by name (docs/content-format.md, "Story elements", lists what a template needs).

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"
#include "story/StoryElements.h"

#include <string>

namespace kap {

class Content_Script;
class GameSystem;
class Text;

class weitertext : public Behaviour, public ContinueTextElement {
public:
    // The word of the label that the continue button covers; may be empty.
    std::string myParameters;
    // Cursor x of the word's first letter in the label, and the word's index in the label text
    // (in characters; -1 when the word is not in the text).
    float xPos = 0;
    int textPos = 0;
    // Preferred width of the button's label once the word is on it.
    float textWidth = 0;
    // The piece of the label that the button-text fades act on (set by the template).
    std::string ButtonText;
    Ref<Text> myTextField;
    Ref<Content_Script> myContentScript;
    Ref<GameSystem> myGameSystem;
    std::string hex = "0123456789abcdef";
    // The label text at the start of the current fade step.
    std::string myoldText;
    // While set, the sound's volume drops by 0.02 each frame.
    bool Fading = false;

    void SetParameters(const std::string& word) override { myParameters = word; }

    void Awake() override;
    void Update() override;

    void ButtonTextVerstecken();
    void ButtonTextZeigen();
    void ZeigePosition();
    void Weitermachen();
    void Weitermachen_Nach(float zeit);
    void Weitermachen_Pfeil_Nach(float zeit);
    void RemoveMe();
    void PlayMyAudio();
    void FadeOutSound();
    void LoadScene(std::string myLevel);
    void StartFeuerwerk();
    void EntferneInhalt();

    // Timed sequences started by the template's animation (and by each other).
    Sequence BlendeTextAus();
    Sequence BlendeTextEin();
    Sequence FindePosition();
    Sequence VersteckePosition();

    static void Describe(ClassInfo<weitertext>& c);

private:
    Sequence NaechsteZeileNach(float zeit);
    Sequence WartePfeilNach(float zeit);
    Text* Label();
    Content_Script* Script();
    std::string Who() const;

    // Set once ZeigePosition has shown the word again: a hide still pending from
    // VersteckePosition (a reader who taps within the first second) must not hide it for good.
    bool wordShownAgain_ = false;
};

} // namespace kap
