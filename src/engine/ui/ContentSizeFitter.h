#pragma once
// Sizes the object's own rectangle to what it asks for (its layout group's total, or its text
// label's preferred size), keeping its anchors; with the pivot at the top edge it grows
// downwards. Laid out together with the layout groups by the LayoutRebuilder.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    FitMode Fit(int axis) const { return axis == 0 ? horizontalFit : verticalFit; }
    void SetDirty();

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassInfo<ContentSizeFitter>& c);
};

} // namespace kap
