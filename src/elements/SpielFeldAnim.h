#pragma once
// The playfield backdrop "Spielfeld" behind the story column. It plays the backdrop's animation
// states, carries the story's ambience on its one sound source (the place the reader chose,
// faded out slowly over minutes, or quickly at an "atmoende" line and followed by
// BackgroundAtmo), and swaps a few title texts of the backdrop between a version with one word
// hidden (wrapped in a fully transparent colour tag) and the full version.
//
// The fades lower the volume in steps of 0.05; a volume within 0.0001 of 0 counts as 0, so that
// float rounding does not add a step.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"
#include "story/StoryElements.h"

#include <string>

namespace kap {

class AudioSource;
class GameSystem;
class Text;

class SpielFeldAnim : public Behaviour, public BackdropElement {
public:
    Ref<Text> Target;
    std::string MyAnim;
    ClipRef AtmoVogel, AtmoGewitter, AtmoCafe, AtmoMeer, AtmoTraum, BackgroundAtmo;
    Ref<GameSystem> myGameSystem;

    void Awake() override;

    // The place ambience, faded out slowly by MusikLeiser.
    void PlayAtmo();
    void PlayAtmoSpace() override;
    // The quick fade-out MusikLeiserSpace, then BackgroundAtmo.
    void StopAtmo() override;
    Sequence MusikLeiser();
    Sequence MusikLeiserSpace();

    void ZeigeViewport();
    // Plays the state 0.5 seconds later (PlayNeAnim).
    void StarteMeineAnimation(const std::string& state);
    void PlayNeAnim();
    void SpieleBedienung1();
    void SpieleBedienung2();
    void SetSimpleText(const std::string& text);
    void LoadLevel(const std::string& scene);

    void ReplaceMindestens();
    void ReplaceZurueckMindestens();
    void ReplaceSehrViel();
    void ReplaceZurueckSehrViel();
    void ReplaceZuDesignen();
    void ReplaceZurueckZuDesignen();
    void ReplaceKeinGeld();
    void ReplaceZurueckKeinGeld();
    void ReplaceMindestensEN();
    void ReplaceZurueckMindestensEN();
    void ReplaceSehrVielEN();
    void ReplaceZurueckSehrVielEN();
    void ReplaceZuDesignenEN();
    void ReplaceZurueckZuDesignenEN();
    void ReplaceKeinGeldEN();
    void ReplaceZurueckKeinGeldEN();

    static void Describe(ClassInfo<SpielFeldAnim>& c);

private:
    AudioSource* Source();
    void PlayState(const std::string& state);
    // Writes text into the first text label below the named scene object, when it is on screen.
    void SwapText(const char* objectName, const char* text);
};

} // namespace kap
