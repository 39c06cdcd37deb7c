#pragma once
// The timed text ("standardtimed", "standardtimedrechts" lines): the label text is split at each
// "|"; the first piece shows at once, each further piece is appended (after one space) every
// Verzoegerung seconds, and after the last piece the element asks for the next line with that
// delay. A text of n pieces takes (n - 1) x Verzoegerung seconds to show.
//
// A text without "|" is one piece: it shows at once and the next line follows Verzoegerung
// seconds later, so the story never stalls on it.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

#include <string>
#include <vector>

namespace kap {

class Content_Script;

class standardtimed : public Behaviour {
public:
    float Verzoegerung = 1.25f;
    std::vector<std::string> Textfragmente;
    // The last piece shown.
    int currentFragment = 0;
    Ref<Content_Script> myContentScript;

    // Before the first frame, once the builder has filled the label.
    void Start() override;
    Sequence ZeigeTexte();
    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<standardtimed>& c);

private:
    void AskForNextLine();
};

// The text split at every "|"; "a||b" gives "a", "" and "b".
std::vector<std::string> SplitPieces(const std::string& text);

} // namespace kap
