/*
 * Reads a group's padding from content and ties a layout group to the LayoutRebuilder, which does
 * the arranging. Enabling a group puts it among the controllers the rebuilder visits, disabling
 * takes it off, and SetDirty marks the whole tree around it for a new layout.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/LayoutRebuilder.h"

namespace kap {

bool FieldTraits<RectOffset>::Set(RectOffset& field, const Json& v, FieldContext& ctx) {
    float* parts[4] = {&field.left, &field.right, &field.top, &field.bottom};
    if (v.is_array()) {
        if (v.size() != 4) {
            ctx.Error("expected [left, right, top, bottom], got " + v.dump());
            return false;
        }
        // All four are checked before one is written, so a bad array leaves the field as it was.
        // The object form below works key by key: good keys are stored even when another key makes
        // the result false.
        for (int i = 0; i < 4; ++i)
            if (!IsFloatNumber(v[i])) {
                ctx.Error("expected [left, right, top, bottom], got " + v.dump());
                return false;
            }
        for (int i = 0; i < 4; ++i)
            *parts[i] = v[i].get<float>();
        return true;
    }
    if (!v.is_object()) {
        ctx.Error("expected {\"left\", \"right\", \"top\", \"bottom\"}, got " + v.dump());
        return false;
    }
    static const char* names[4] = {"left", "right", "top", "bottom"};
    bool ok = true;
    for (auto& [key, value] : v.items()) {
        int i = 0;
        while (i < 4 && key != names[i])
            ++i;
        if (i == 4 || !IsFloatNumber(value)) {
            ctx.Error(i == 4 ? "unknown key \"" + key + "\" in a padding" : "expected a number for \"" + key + "\"");
            ok = false;
            continue;
        }
        *parts[i] = value.get<float>();
    }
    return ok;
}

void LayoutGroup::SetDirty() {
    if (gameObject())
        LayoutRebuilder::MarkLayoutForRebuild(GetObject());
}

void LayoutGroup::OnEnable() { GetEngine().Get<LayoutRebuilder>().Register(*this); }

void LayoutGroup::OnDisable() {
    if (auto* r = GetEngine().TryGet<LayoutRebuilder>())
        r->Unregister(*this);
}

} // namespace kap
