#pragma once
// An arrow that loads the next chapter (the script in Content_Script.FolgeKapitel).

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Content_Script;

class kapitelpfeil : public Behaviour {
public:
    Ref<Content_Script> myContentScript;

    void Start() override;
    // Fades out the story column.
    void KapitelPfeilGeklicktAusblenden();
    void KapitelPfeilGeklickt();
    void PlayMyAudio();

    static void Describe(ClassInfo<kapitelpfeil>& c);

private:
    Content_Script* Script();
};

} // namespace kap
