#pragma once
// The credits' idea line: "<wert>" in its label becomes "Nach einer Idee von", a line break and
// the reader's name, or, for a reader without one, the name of whose idea the story is (the
// build setting KAPITEL_IDEA_NAME).

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace kap {

class Namensklau : public Behaviour {
public:
    // The configured name of whose idea the story is.
    static std::string IdeaName();

    void Awake() override;

    static void Describe(ClassInfo<Namensklau>& c);
};

} // namespace kap
