#pragma once
// Overrides the sizes an object asks for when a layout group arranges it. A value below 0
// leaves that size to the object's other components (a layout group or a text label) or, when
// none has an opinion, to the object's current size.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class LayoutElement : public Behaviour {
public:
    // The parent's layout group leaves the object where it is and gives it no room.
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    // Share of the room left over once every child has its preferred size.
    float flexibleWidth = -1;
    float flexibleHeight = -1;

    void SetPreferredHeight(float value) { preferredHeight = value; }
    void SetPreferredWidth(float value) { preferredWidth = value; }
    void SetIgnoreLayout(bool value) { ignoreLayout = value; }

    static void Describe(ClassInfo<LayoutElement>& c) {
        c.field("ignoreLayout", &LayoutElement::ignoreLayout)
            .field("minWidth", &LayoutElement::minWidth)
            .field("minHeight", &LayoutElement::minHeight)
            .field("preferredWidth", &LayoutElement::preferredWidth)
            .field("preferredHeight", &LayoutElement::preferredHeight)
            .field("flexibleWidth", &LayoutElement::flexibleWidth)
            .field("flexibleHeight", &LayoutElement::flexibleHeight)
            .op("SetPreferredHeight", &LayoutElement::SetPreferredHeight)
            .op("SetPreferredWidth", &LayoutElement::SetPreferredWidth)
            .op("SetIgnoreLayout", &LayoutElement::SetIgnoreLayout);
    }
};

} // namespace kap
