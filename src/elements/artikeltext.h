#pragma once
// An article ("artikel" lines, template "UI/artikel/" + the line's "Prefabname"). At creation it
// hangs a copy of the decoration `Fuesse` into the story column at (57, -192, 0), scaled 1.2.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class artikeltext : public Behaviour {
public:
    TemplateRef Fuesse;
    // The story column "Content".
    Ref<Object> myContent;
    // The decoration made.
    Ref<Object> tempFuesse;

    void Awake() override;
    void PlayMyAudio();
    // Destroys the decoration and the element.
    void RemoveMe();
    void Deactive();

    static void Describe(ClassInfo<artikeltext>& c);
};

} // namespace kap
