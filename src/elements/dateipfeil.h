#pragma once
// The file arrow: the chapter arrow's two operations under the wait arrow's names.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Content_Script;

class dateipfeil : public Behaviour {
public:
    Ref<Content_Script> myContentScript;

    void Start() override;
    // Fades out the story column.
    void WartePfeilGeklicktAusblenden();
    // Loads the next chapter and hides the arrow.
    void WartePfeilGeklickt();
    void PlayMyAudio();

    static void Describe(ClassInfo<dateipfeil>& c);

private:
    Content_Script* Script();
};

} // namespace kap
