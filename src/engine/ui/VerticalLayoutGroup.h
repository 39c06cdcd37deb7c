#pragma once
// Children one below the other, the first at the top (see LayoutGroup).

#include "engine/ui/LayoutGroup.h"

namespace kap {

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
    static void Describe(ClassInfo<VerticalLayoutGroup>& c) { DescribeGroup(c); }
};

} // namespace kap
