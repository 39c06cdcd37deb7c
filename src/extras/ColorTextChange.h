#pragma once
// Before the first frame: the phrase of myUnterText is shown in black wherever it occurs in
// HauptText, and the phrase's own label is removed. The phrase is authored once, as its own label.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Text;

class ColorTextChange : public Behaviour {
public:
    Ref<Text> myUnterText, HauptText;
    void Start() override;
    static void Describe(ClassInfo<ColorTextChange>& c);
};

} // namespace kap
