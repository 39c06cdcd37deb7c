#pragma once
// The typing field (Typ "tippfeld"): asks the reader for one word for a named variable (such as
// NAME or ADJEKTIV), stores it under the variable's name + slot, reports it, echoes it into the
// story column as the reader's answer and continues at the line's follow-up line. A word typed
// earlier in the same slot is offered again when the field opens.
//
// The template decides the order: GoOnWithTheShow (the only guard against an empty word) plays
// "ausblenden", whose events call SaveWord, GeheWeiter and RemoveMe.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "story/StoryElements.h"

#include <string>

namespace kap {

class Content_Script;
class GameSystem;
class InputField;

class Tippfeld : public Behaviour, public TypingFieldElement {
public:
    // The variable to fill ("NAME"): the stem of the settings key and the analytics event name.
    std::string TargetWort;
    // The story line after the word.
    int NaechsteZeile = 0;
    // The field the reader types into; the first input field of the element when not set.
    Ref<InputField> SourceField;
    Ref<GameSystem> myGameSystem;
    Ref<Content_Script> myContentScript;

    void SetTargetWort(const std::string& word) override;
    void SetNaechsteZeile(int line) override { NaechsteZeile = line; }

    void OnEnable() override;
    // The earlier word is offered once the interpreter has activated the element (after its
    // builder set TargetWort) and the whole element, its input field included, is enabled.
    void Start() override;

    void SaveWord();
    void GeheWeiter();
    void GoOnWithTheShow();
    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<Tippfeld>& c);

private:
    void OfferEarlierWord();
    InputField* Field();
    // The text SourceField's label shows.
    std::string ShownText();
    std::string Who() const;

    bool startedOnce_ = false;
    bool offered_ = false;
};

} // namespace kap
