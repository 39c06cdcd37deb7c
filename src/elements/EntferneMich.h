#pragma once
// A small behaviour of end screens, the game-over panel and the reviews: restarts the script,
// empties the column, continues the story, disarms its button, pages through testimonials and
// ends the fireworks.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Content_Script;

class EntferneMich : public Behaviour {
public:
    Ref<Content_Script> myContentScript;
    ClipRef myAudioClip;
    Ref<Object> NextTestimonial;
    Ref<Object> PrevTestimonial;

    void Awake() override;
    // Restarts the running script at line 1 and destroys the object after 0.25 seconds.
    void Entfernen();
    void VersteckeMich();
    void DestroyMe();
    void GameOverDestroy();
    void GameOverStart();
    // The next story line with no delay.
    void GameOverWeiter();
    void DasEndeWeiter();
    // The first button in the object's tree stays visible but does nothing any more.
    void GameOverButtonsWeg();
    void ShowNextTestimonial();
    void ShowPrevTestimonial();
    void PlayAudioClip();
    void EntferneFeuewerk();

    static void Describe(ClassInfo<EntferneMich>& c);

private:
    Content_Script* Script();
};

} // namespace kap
