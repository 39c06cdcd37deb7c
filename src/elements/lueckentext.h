#pragma once
// The gap text (Typ "lueckentext"): the story passage into which the builder has put the
// reader's collected words (shown by the label of its child "Text"). The element adds a
// decoration below the passage and keeps the finished passage as the slot's "story" text when
// it is removed.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class lueckentext : public Behaviour {
public:
    // The decoration (a pair of feet), placed in the story column.
    TemplateRef Fuesse;
    // The story column "Content".
    Ref<Object> myContent;
    // The decoration made from Fuesse.
    Ref<Object> tempFuesse;

    void Awake() override;

    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<lueckentext>& c);
};

} // namespace kap
