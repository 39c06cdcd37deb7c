/*
 * Runs a word list through a label, lets the reader stop it and turns the word on display into a
 * story answer. Awake finds the story objects and has the game forget earlier choices; MacheRandom
 * switches between running and stopped; SpieleWort is the timed loop that runs while randoming is
 * set. Two indices are shared: myWort is the word to show next and shownWort_ the one on display,
 * and SpeichereWort uses the latter. The language is asked anew at each use, so both lists must
 * keep their entries in the same order.
 */
#include "elements/zufallsgenerator.h"

#include "elements/ElementParts.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"

#include <chrono>

namespace kap {

void zufallsgenerator::Awake() {
    Engine& engine = GetEngine();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(engine.Clock().Now().time_since_epoch());
    engine.random.Seed(static_cast<std::uint64_t>(ms.count()));
    myContentScript = FindContentScript(engine, "random word generator");
    myGameSystem = GameSystem::Find(engine);
    SetStartLabel("Start");
    myWort = 0;
    // Everything that works without the game system is done above this point, so the generator
    // stays usable without it and only the forgetting is skipped.
    GameSystem* gs = myGameSystem.Get();
    if (!gs) {
        LogError("random word generator: no \"GameSystem\"; earlier words are not forgotten");
        return;
    }
    if (randomWorteEN.size() < randomWorte.size())
        LogWarning("random word generator \"" + GetObject().Path() + "\": the English list is shorter than the German one");
    for (std::size_t i = 0; i < randomWorte.size(); ++i) {
        gs->RemoveItem(randomWorte[i]);
        // The two lists may differ in length; German words without an English partner are still
        // removed.
        if (i < randomWorteEN.size())
            gs->RemoveItem(randomWorteEN[i]);
    }
}

// Without a game system this is false, so the German list and labels are used.
bool zufallsgenerator::English() const {
    const GameSystem* gs = myGameSystem.Get();
    return gs && gs->MyLanguage == "EN";
}

const std::vector<std::string>& zufallsgenerator::ActiveList() const { return English() ? randomWorteEN : randomWorte; }

void zufallsgenerator::SetStartLabel(const std::string& label) {
    Text* text = StartButton ? FirstText(*StartButton) : nullptr;
    if (text)
        text->SetText(label);
    else
        LogWarning("random word generator \"" + GetObject().Path() + "\": no label on StartButton for \"" + label + "\"");
}

// One button does both jobs: the call starts the run when randoming is false and stops it when it
// is true.
void zufallsgenerator::MacheRandom() {
    if (!randoming) {
        const std::vector<std::string>& words = ActiveList();
        // Tested before randoming is set, so an empty list leaves the generator stopped, with its
        // label unchanged.
        if (words.empty()) {
            LogError("random word generator \"" + GetObject().Path() + "\": no words to draw from");
            return;
        }
        randoming = true;
        SetStartLabel("Stop");
        Image* okImage = OKButton ? OKButton->GetComponent<Image>() : nullptr;
        // The hiding animation is played only if the OK button can be seen; on the first start,
        // with a transparent button, there is nothing to fade out.
        if (okImage && okImage->color.a > 0)
            PlayElementState(GetObject(), "Zufall_OK_Ausblenden", ElementLabel(*this, "zufallsgenerator"));
        myWort = GetEngine().random.Range(0, static_cast<int>(words.size()));
        // A running sequence left over from a quick Stop and Start would run the words twice
        // as fast; only the new one runs.
        StopAllSequences();
        StartSequence(SpieleWort());
    } else {
        // Clearing the flag is all that ends the run: SpieleWort tests it only at the top of its
        // loop, after its current wait and word.
        randoming = false;
        SetStartLabel(English() ? "Again!" : "Nochmal!");
        PlayElementState(GetObject(), "Zufall_OK_Einblenden", ElementLabel(*this, "zufallsgenerator"));
    }
}

Sequence zufallsgenerator::SpieleWort() {
    while (randoming) {
        co_await Wait(0.1f);
        // Fetched again after each wait, because the language or the list may have changed in the
        // meantime.
        const std::vector<std::string>& words = ActiveList();
        if (words.empty())
            co_return;
        // Brings an index that does not fit the active list, such as one drawn from a longer list,
        // back to its first word.
        if (myWort < 0 || myWort >= static_cast<int>(words.size()))
            myWort = 0;
        // Kept before myWort moves on, since SpeichereWort needs the word the reader sees. With
        // three words and myWort 2, shownWort_ becomes 2 and myWort wraps to 0.
        shownWort_ = myWort;
        if (Text* label = targetWort.Get())
            label->SetText(words[static_cast<std::size_t>(myWort)]);
        myWort = (myWort + 1) % static_cast<int>(words.size());
    }
}

void zufallsgenerator::SpeichereWort() {
    const std::vector<std::string>& words = ActiveList();
    // Catches both OK before the first word (-1) and an index past the end of a list that is now
    // shorter.
    if (shownWort_ < 0 || shownWort_ >= static_cast<int>(words.size())) {
        LogWarning("random word generator: OK before a word was drawn; ignored");
        return;
    }
    const std::string& shown = words[static_cast<std::size_t>(shownWort_)];
    // The keyword is the German list's word at the same place in both languages, so that the
    // same choices count the same wherever the story tests them; the reader sees and gets the
    // echo of the word shown.
    const std::string& keyword =
        static_cast<std::size_t>(shownWort_) < randomWorte.size() ? randomWorte[static_cast<std::size_t>(shownWort_)] : shown;
    // Falls back to a new search if the reference taken in Awake is empty.
    Content_Script* script = myContentScript ? myContentScript.Get()
                                             : FindContentScript(GetEngine(), "random word generator");
    if (!script)
        return;
    // The choice is stored before the answer continues the story, so that the lines that follow
    // can already test it. For an English reader with shownWort_ 4, the stored word is
    // randomWorte[4] and the echo is randomWorteEN[4].
    script->VariableSpeichern(keyword);
    script->CreateAntwort(shown, NaechsteZeile);
}

void zufallsgenerator::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void zufallsgenerator::Describe(ClassInfo<zufallsgenerator>& c) {
    using Z = zufallsgenerator;
    c.field("targetWort", &Z::targetWort)
        .field("myWort", &Z::myWort)
        .field("randomWorte", &Z::randomWorte)
        .field("randomWorteEN", &Z::randomWorteEN)
        .field("randoming", &Z::randoming)
        .field("NaechsteZeile", &Z::NaechsteZeile)
        .field("StartButton", &Z::StartButton)
        .field("OKButton", &Z::OKButton)
        .field("myContentScript", &Z::myContentScript)
        .field("myGameSystem", &Z::myGameSystem)
        .op("MacheRandom", &Z::MacheRandom)
        .op("SpieleWort", &Z::SpieleWort)
        .op("SpeichereWort", &Z::SpeichereWort)
        .op("RemoveMe", &Z::RemoveMe);
}

} // namespace kap
