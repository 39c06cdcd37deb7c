/*
 * Keeps the fitter registered with the LayoutRebuilder while enabled, and requests a new layout of
 * its object on SetDirty.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutRebuilder.h"

namespace kap {

void ContentSizeFitter::SetDirty() {
    if (gameObject())
        LayoutRebuilder::MarkLayoutForRebuild(GetObject());
}

void ContentSizeFitter::OnEnable() { GetEngine().Get<LayoutRebuilder>().Register(*this); }

void ContentSizeFitter::OnDisable() {
    // Unlike OnEnable, this accepts an engine that has no rebuilder and then does nothing.
    if (auto* r = GetEngine().TryGet<LayoutRebuilder>())
        r->Unregister(*this);
}

void ContentSizeFitter::Describe(ClassInfo<ContentSizeFitter>& c) {
    c.field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .field("verticalFit", &ContentSizeFitter::verticalFit)
        .op("SetDirty", &ContentSizeFitter::SetDirty);
}

} // namespace kap
