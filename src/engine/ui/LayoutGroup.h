#pragma once
// The base of VerticalLayoutGroup and HorizontalLayoutGroup: arranges the object's active
// children with a rectangle one after the other, in sibling order, inside its padding. The
// LayoutRebuilder runs it (each frame in Phase::Layout when something changed, or at once
// through LayoutRebuilder::ForceRebuild).
//
// Sizes follow the usual rules of such layouts: each child asks for a minimum, a preferred and a
// flexible size (see LayoutRebuilder::PreferredSize); along the group's direction the children
// get their preferred sizes and share what room is left by their flexible sizes (force-expand
// counts as a flexible size of at least 1); across it each child fills the inner width when it
// is flexible, else gets its preferred size. Children are anchored at the group's top-left
// corner. A child whose size the group does not control keeps its size and is only moved.
// A child that nothing gives a preferred size keeps its current size rather than collapsing to
// zero, so a fixed-size element needs no LayoutElement.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <vector>

namespace kap {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// Content writes {"left": 10, "right": 10, "top": 5, "bottom": 5} (keys optional) or
// [left, right, top, bottom].
template <>
struct FieldTraits<RectOffset> {
    static bool Set(RectOffset& field, const Json& value, FieldContext& ctx);
    static void Remap(RectOffset&, const RemapFn&) {}
};

class LayoutGroup : public Behaviour {
public:
    // As a 3 x 3 grid, row by row from the top (the order of Text::Alignment).
    enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                           LowerCenter, LowerRight };

    RectOffset padding;
    float spacing = 0;
    Alignment childAlignment = Alignment::UpperLeft;
    // Defaults suit a growing column: children fill the width and get their preferred heights.
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = false;

    bool IsVertical() const { return vertical_; }
    void SetSpacing(float value) { spacing = value; }
    // Asks for a layout in this frame's layout phase (changes are also noticed without this).
    void SetDirty();

    void OnEnable() override;
    void OnDisable() override;

    // What the group asks for along an axis (0 horizontal, 1 vertical), padding included, as the
    // last layout computed it.
    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    struct Totals {
        float min = 0, preferred = 0, flexible = 0;
        std::uint64_t run = 0;
        // Each arranged child's sizes, in sibling order, as the totals were summed from them.
        std::vector<Sizes> children;
    };
    const Totals& LastTotals(int axis) const { return totals_[axis]; }
    // Written by the LayoutRebuilder while it lays out.
    Totals& LayoutTotals(int axis) { return totals_[axis]; }

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}
    LayoutGroup(const LayoutGroup& o) = default;

    template <class T> static void DescribeGroup(ClassInfo<T>& c) {
        c.field("padding", &T::padding)
            .field("spacing", &T::spacing)
            .field("childAlignment", &T::childAlignment)
            .field("childControlWidth", &T::childControlWidth)
            .field("childControlHeight", &T::childControlHeight)
            .field("childForceExpandWidth", &T::childForceExpandWidth)
            .field("childForceExpandHeight", &T::childForceExpandHeight)
            .op("SetSpacing", &T::SetSpacing)
            .op("SetDirty", &T::SetDirty);
    }

private:
    bool vertical_;
    Totals totals_[2];
};

} // namespace kap
