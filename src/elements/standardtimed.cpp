/*
 * Reveals a label piece by piece and then asks the interpreter for the next line. Start splits the
 * text and shows the first piece; ZeigeTexte appends the others after timed waits, with
 * currentFragment as its position. Both ways end in AskForNextLine.
 */
#include "elements/standardtimed.h"

#include "elements/ElementParts.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "story/Content_Script.h"

namespace kap {

// Returns at least one piece, even for an empty text, so element 0 can be read without a test. A
// closing bar gives an empty last piece: "a|" becomes "a" and "".
std::vector<std::string> SplitPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}

void standardtimed::Start() {
    myContentScript = FindContentScript(GetEngine(), "timed text \"" + GetObject().name + "\"");
    Text* label = FirstText(GetObject());
    if (!label) {
        LogError("timed text \"" + GetObject().Path() + "\" has no text label; the story goes on");
        // One empty piece takes the short way below, straight to the next line.
        Textfragmente = {""};
    } else {
        Textfragmente = SplitPieces(label->GetText());
        label->SetText(Textfragmente[0]);
    }
    currentFragment = 0;
    if (Textfragmente.size() < 2)
        AskForNextLine();
    else
        StartSequence(ZeigeTexte());
}

Sequence standardtimed::ZeigeTexte() {
    // With three pieces and 1.25 seconds, the second appears at 1.25 and the third at 2.5; the
    // next line is then requested with a further delay of 1.25.
    while (currentFragment + 1 < static_cast<int>(Textfragmente.size())) {
        co_await Wait(Verzoegerung);
        ++currentFragment;
        // Looked up again after each wait. If the label is gone the piece is skipped, but the
        // count goes on and the request is still reached.
        if (Text* label = FirstText(GetObject()))
            label->SetText(label->GetText() + " " + Textfragmente[static_cast<std::size_t>(currentFragment)]);
    }
    AskForNextLine();
}

void standardtimed::AskForNextLine() {
    if (Content_Script* script = myContentScript.Get())
        script->NaechsteZeile(Verzoegerung);
}

void standardtimed::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "standardtimed")); }

void standardtimed::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void standardtimed::Describe(ClassInfo<standardtimed>& c) {
    c.field("Verzoegerung", &standardtimed::Verzoegerung)
        .field("Textfragmente", &standardtimed::Textfragmente)
        .field("currentFragment", &standardtimed::currentFragment)
        .field("myContentScript", &standardtimed::myContentScript)
        .op("PlayMyAudio", &standardtimed::PlayMyAudio)
        .op("RemoveMe", &standardtimed::RemoveMe);
}

} // namespace kap
