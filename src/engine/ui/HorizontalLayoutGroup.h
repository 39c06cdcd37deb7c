#pragma once
// Children side by side, the first on the left (see LayoutGroup).

#include "engine/ui/LayoutGroup.h"

namespace kap {

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
    static void Describe(ClassInfo<HorizontalLayoutGroup>& c) { DescribeGroup(c); }
};

} // namespace kap
