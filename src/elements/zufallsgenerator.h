#pragma once
// The random word generator, the panel "Zufall" of the bottom bar "Knoepfe". Start runs the
// active word list through `targetWort` like a slot machine, one word every 0.1 seconds; Stop
// freezes it (the running sequence shows one more word when its wait ends) and offers OK; OK
// echoes the word shown as the reader's answer, stores a choice keyword and continues at
// `NaechsteZeile`. The keyword is the German list's word at the shown word's place, also for an
// English reader, so that a choice counts the same in both languages.
//
// The creation steps (seeding the random numbers, the "Start" label, forgetting the list words
// chosen before) run at the panel's first activation on a story screen only. The seed is the
// wall clock's millisecond count, so runs with a fixed clock repeat exactly.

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

class zufallsgenerator : public Behaviour, public RandomWordElement {
public:
    Ref<Text> targetWort;
    // The next word to show in the active list.
    int myWort = 0;
    std::vector<std::string> randomWorte;
    // Entry for entry beside randomWorte.
    std::vector<std::string> randomWorteEN;
    bool randoming = false;
    int NaechsteZeile = 0;
    Ref<Object> StartButton;
    Ref<Object> OKButton;
    Ref<Content_Script> myContentScript;
    Ref<GameSystem> myGameSystem;

    void SetNaechsteZeile(int line) override { NaechsteZeile = line; }

    void Awake() override;
    void MacheRandom();
    Sequence SpieleWort();
    void SpeichereWort();
    void RemoveMe();

    static void Describe(ClassInfo<zufallsgenerator>& c);

private:
    bool English() const;
    const std::vector<std::string>& ActiveList() const;
    void SetStartLabel(const std::string& label);

    // The index of the word on display; -1 before the first.
    int shownWort_ = -1;
};

} // namespace kap
