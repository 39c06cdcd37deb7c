#pragma once
// A decision (Typ "entscheidung" and "entscheidunginvertiert"): the question in the story column
// and two answers on the buttons "Button1" and "Button2" of the bottom bar "Knoepfe". The
// interpreter's builder calls RichteMichEin and fills the two-entry lists; the template's
// animation calls Knopfeinrichten once the question is shown; the tapped button's BottomButton
// calls ZeigeAntwort, which stores the answer's keyword, reports the choice and lets the
// interpreter echo the answer and continue at the answer's line.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"
#include "story/StoryElements.h"

#include <string>
#include <vector>

namespace kap {

class Content_Config;
class Content_Script;

class entscheidung : public Behaviour, public DecisionElement {
public:
    // Every list has two entries: entry 0 for the first answer, entry 1 for the second.
    std::vector<Ref<Object>> myButtons;
    std::vector<std::string> myButtonTexts;
    // The keyword each answer stores (may be empty).
    std::vector<std::string> myParameters;
    // The answer text echoed into the column.
    std::vector<std::string> myAntworten;
    std::vector<ClipRef> myAudios;
    // The story line after each answer.
    std::vector<int> myTargetIDs;
    // Empty the column before the answer is shown.
    bool myLeeren = false;
    std::vector<FontRef> myFonts;
    // Largest best-fit size of each button label; 0 leaves the label's own.
    std::vector<int> myFontSize;
    Ref<Content_Script> myContentScript;
    Ref<Content_Config> myContentConfig;
    bool invertiert = false;

    // The builder's interface.
    void RichteMichEin() override;
    void SetInvertiert(bool value) override { invertiert = value; }
    void SetLeeren(bool value) override { myLeeren = value; }
    void SetButtonText(int n, const std::string& label) override;
    void SetParameter(int n, const std::string& keyword) override;
    void SetTargetID(int n, int line) override;
    void SetAudio(int n, const ClipRef& clip) override;
    void SetAntwort(int n, const std::string& answer) override;
    void SetFont(int n, const FontRef& font) override;

    void Knopfeinrichten();
    // Nummer 0 or 1. A decision is answered once: a later call (the other button tapped before
    // the bar was hidden) is logged and ignored, so that the story cannot go on twice.
    void ZeigeAntwort(int Nummer);
    // Waits warten seconds, then lets the interpreter echo answer Nummer. Runs on the interpreter,
    // so that the page fade of an emptied column, which may remove this element, cannot stop it.
    void StarteZeiger(float warten, int Nummer);
    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<entscheidung>& c);

private:
    // Makes every list two entries long (a template may give shorter ones).
    void PrepareLists();
    bool ValidAnswer(int n, const char* what) const;
    Content_Script* Script();
    std::string Who() const;

    bool answered_ = false;
};

} // namespace kap
