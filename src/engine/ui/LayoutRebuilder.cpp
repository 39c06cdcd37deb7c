/*
 * Computes and applies the layouts of trees made of layout groups and size fitters. In the layout
 * phase Step climbs from the registered controllers to the root of their tree, compares a hash of
 * what the layout reads with the one remembered, and rebuilds trees that changed or were marked
 * dirty. A rebuild works top down, first for widths, then for heights: a node gets its size and
 * then places its children, while the sizes asked for are summed bottom up by Query and
 * GroupTotals calling each other. Cached totals are valid for one value of the run counter, so it
 * must go up before anything is measured anew.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/reflect/ClassRegistry.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>

namespace kap {

namespace {

// Each layout run stamps the group totals it computes, so totals are computed once per run
// and never read from an earlier one.
std::uint64_t gRun = 0;

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The components a layout reads. They are told apart by their registered class descriptions
// (pointer comparisons along the base chain): dynamic_cast compares type names and made an
// unchanged 200-element column several times slower. Components whose class was not
// registered when they were added fall back to dynamic_cast.
struct Parts {
    LayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutElement* element = nullptr;
    Text* text = nullptr;
};

struct KnownClasses {
    const ClassDesc* vertical = nullptr;
    const ClassDesc* horizontal = nullptr;
    const ClassDesc* fitter = nullptr;
    const ClassDesc* element = nullptr;
    const ClassDesc* text = nullptr;
};

// Looks the classes up again on each call until all five are found, so a class registered late is
// still picked up. From then on the cached pointers are returned without a lookup.
const KnownClasses& Known() {
    static KnownClasses k;
    if (!k.vertical || !k.horizontal || !k.fitter || !k.element || !k.text) {
        auto& r = ClassRegistry::Instance();
        k = {r.FindClass("VerticalLayoutGroup"), r.FindClass("HorizontalLayoutGroup"), r.FindClass("ContentSizeFitter"),
             r.FindClass("LayoutElement"), r.FindClass("Text")};
    }
    return k;
}

// Enabled components only; whether the object is active is the caller's business.
Parts PartsOf(const Object& o) {
    Parts p;
    const KnownClasses& k = Known();
    for (auto& c : o.Components()) {
        Behaviour* b = c.get();
        if (!b->Enabled())
            continue;
        // Walks from the component's class towards its bases and stops at the first known one, so
        // a class derived from Text counts as a Text. When an object has several enabled
        // components of a kind, the first one is used.
        if (const ClassDesc* d = b->Class()) {
            for (; d; d = d->base) {
                if (d == k.vertical || d == k.horizontal) {
                    if (!p.group)
                        p.group = static_cast<LayoutGroup*>(b);
                } else if (d == k.fitter) {
                    if (!p.fitter)
                        p.fitter = static_cast<ContentSizeFitter*>(b);
                } else if (d == k.element) {
                    if (!p.element)
                        p.element = static_cast<LayoutElement*>(b);
                } else if (d == k.text) {
                    if (!p.text)
                        p.text = static_cast<Text*>(b);
                } else {
                    // No match at this level: goes on to the base class, while a match leaves the
                    // loop through the break below.
                    continue;
                }
                break;
            }
            continue;
        }
        if (auto* g = dynamic_cast<LayoutGroup*>(b); g && !p.group)
            p.group = g;
        else if (auto* f = dynamic_cast<ContentSizeFitter*>(b); f && !p.fitter)
            p.fitter = f;
        else if (auto* e = dynamic_cast<LayoutElement*>(b); e && !p.element)
            p.element = e;
        else if (auto* t = dynamic_cast<Text*>(b); t && !p.text)
            p.text = t;
    }
    return p;
}

LayoutGroup* GroupOf(const Object& o) { return PartsOf(o).group; }

// Whether a group on the parent arranges this child.
bool IsLayoutChild(const Object& child, const Parts& parts) {
    // Disabled components are not in parts, so ignoreLayout counts only while its LayoutElement is
    // enabled.
    return child.ActiveSelf() && child.HasRect() && !(parts.element && parts.element->ignoreLayout);
}
bool IsLayoutChild(const Object& child) { return IsLayoutChild(child, PartsOf(child)); }

bool IsArrangedByParent(const Object& o) {
    Object* parent = o.Parent();
    return parent && parent->HasRect() && GroupOf(*parent) && IsLayoutChild(o);
}

// The topmost controller whose tree holds o, or null (also for an inactive object).
Object* TreeRoot(Object& o) {
    if (!o.ActiveInHierarchy())
        return nullptr;
    // Climbs as long as the parent has a group that arranges the current object. A label in a
    // column that sits in a row yields the row; if a plain object stands between column and row,
    // the column is the root. A parent with only a fitter does not extend the tree.
    Parts parts = PartsOf(o);
    Object* top = parts.group || parts.fitter ? &o : nullptr;
    for (Object* cur = &o; cur->Parent() && IsArrangedByParent(*cur);) {
        cur = cur->Parent();
        top = cur;
    }
    return top;
}

using Sizes = LayoutGroup::Sizes;

const LayoutGroup::Totals& GroupTotals(LayoutGroup& g, int axis);

// Without wantPreferred the preferred size may be left at the minimum: measuring a text label
// is the costly part, and a child that fills the room needs only its minimum.
Sizes Query(Object& o, const Parts& parts, int axis, bool wantPreferred = true) {
    // A negative value means that nothing has an opinion yet. A group goes before a text, and a
    // LayoutElement then overrides those sizes one by one where its own value is 0 or more.
    float min = -1, preferred = -1, flexible = -1;
    if (parts.group) {
        const auto& t = GroupTotals(*parts.group, axis);
        min = t.min;
        preferred = t.preferred;
        flexible = t.flexible;
    } else if (parts.text) {
        min = 0;
        preferred = !wantPreferred ? 0 : axis == 0 ? parts.text->PreferredWidth() : parts.text->PreferredHeight();
    }
    if (LayoutElement* e = parts.element) {
        float m = axis == 0 ? e->minWidth : e->minHeight;
        float p = axis == 0 ? e->preferredWidth : e->preferredHeight;
        float f = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (m >= 0)
            min = m;
        if (p >= 0)
            preferred = p;
        if (f >= 0)
            flexible = f;
    }
    Sizes s;
    s.min = std::max(0.0f, min);
    // With no opinion the current size stands in. The preferred size is then raised to the
    // minimum, so callers can rely on preferred >= min: a minimum of 50 with a preferred size of
    // 30 gives 50 for both.
    s.preferred = preferred >= 0 ? preferred : At(o.RectSize(), axis);
    s.preferred = std::max(s.preferred, s.min);
    s.flexible = std::max(0.0f, flexible);
    return s;
}

bool ControlsSize(const LayoutGroup& g, int axis) { return axis == 0 ? g.childControlWidth : g.childControlHeight; }
bool ForcesExpand(const LayoutGroup& g, int axis) {
    return axis == 0 ? g.childForceExpandWidth : g.childForceExpandHeight;
}

Sizes ChildSizes(const LayoutGroup& g, Object& child, const Parts& parts, int axis, bool wantPreferred = true) {
    Sizes s;
    if (ControlsSize(g, axis)) {
        s = Query(child, parts, axis, wantPreferred);
    } else {
        // A child the group does not size asks for exactly the size it has. Force-expand below can
        // still give it a wider slot, inside which ArrangeChildren aligns it.
        s.min = s.preferred = At(child.RectSize(), axis);
        s.flexible = 0;
    }
    if (ForcesExpand(g, axis))
        s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

template <class F> void ForEachLayoutChild(const Object& o, F&& f) {
    for (auto& c : o.Children()) {
        if (!c->ActiveSelf() || !c->HasRect())
            continue;
        Parts parts = PartsOf(*c);
        if (IsLayoutChild(*c, parts))
            f(*c, parts);
    }
}

// Sums what the group asks for from its children, going down through nested groups by way of
// ChildSizes and Query. The result is kept in the group, so the parent's measuring and the group's
// own arranging share one computation within a run.
const LayoutGroup::Totals& GroupTotals(LayoutGroup& g, int axis) {
    LayoutGroup::Totals& t = g.LayoutTotals(axis);
    if (t.run == gRun)
        return t;
    const RectOffset& p = g.padding;
    float pad = axis == 0 ? p.Horizontal() : p.Vertical();
    // True for the axis at right angles to the group's direction: the width of a vertical group,
    // the height of a horizontal one. There the largest child counts; along the direction the
    // children add up.
    bool across = g.IsVertical() != (axis == 1);
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
    t.children.clear();
    ForEachLayoutChild(g.GetObject(), [&](Object& child, const Parts& parts) {
        Sizes s = ChildSizes(g, child, parts, axis);
        t.children.push_back(s);
        if (across) {
            totalMin = std::max(totalMin, s.min + pad);
            totalPreferred = std::max(totalPreferred, s.preferred + pad);
            totalFlexible = std::max(totalFlexible, s.flexible);
        } else {
            totalMin += s.min + g.spacing;
            totalPreferred += s.preferred + g.spacing;
            totalFlexible += s.flexible;
        }
    });
    // The loop added a spacing after the last child too. Three children of 20 with spacing 5 and
    // padding 10 in all come to 10 + 75 - 5 = 80. Without children only the padding remains, so
    // nothing is taken off.
    if (!across && !t.children.empty()) {
        totalMin -= g.spacing;
        totalPreferred -= g.spacing;
    }
    t.min = totalMin;
    t.preferred = std::max(totalMin, totalPreferred);
    t.flexible = totalFlexible;
    t.run = gRun;
    return t;
}

// Anchors the child at the parent's top-left corner (keeping its size) and places it along one
// axis: pos is the distance from the parent's left or top edge to the child's near edge.
void PlaceChild(Object& child, int axis, float pos, float size) {
    // Read before the anchors change, because the size depends on them. Once both anchors are one
    // point, sizeDelta is the size itself, so storing the old size keeps the other axis as it was.
    Vec2 current = child.RectSize();
    RectData& r = child.RectTransform();
    r.anchorMin = r.anchorMax = Vec2{0, 1};
    r.sizeDelta = current;
    At(r.sizeDelta, axis) = size;
    // The position is that of the pivot, and y grows upwards. With pos 10, size 40 and a pivot of
    // 0.5, x becomes 10 + 20 = 30, and y becomes -10 - 20 = -30.
    if (axis == 0)
        child.localPosition.x = pos + size * r.pivot.x;
    else
        child.localPosition.y = -pos - size * (1 - r.pivot.y);
}

// Turns the 3 x 3 grid into a factor of 0, 0.5 or 1. LowerCenter is 7: 7 % 3 = 1 gives 0.5 across
// the width, 7 / 3 = 2 gives 1 down the height. The order of the enum must stay as it is for this
// to work.
float AlignmentOnAxis(const LayoutGroup& g, int axis) {
    int a = static_cast<int>(g.childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Where a block of the given size starts so that it is aligned inside the padding. Size 200,
// padding 10 on both sides, block 100, centred: 10 + (200 - 120) * 0.5 = 50.
float StartOffset(const LayoutGroup& g, int axis, float requiredWithoutPadding) {
    const RectOffset& p = g.padding;
    float required = requiredWithoutPadding + (axis == 0 ? p.Horizontal() : p.Vertical());
    float available = At(g.GetObject().RectSize(), axis);
    return (axis == 0 ? p.left : p.top) + (available - required) * AlignmentOnAxis(g, axis);
}

void ArrangeChildren(LayoutGroup& g, int axis) {
    Object& o = g.GetObject();
    float size = At(o.RectSize(), axis);
    bool across = g.IsVertical() != (axis == 1);
    bool control = ControlsSize(g, axis);
    float align = AlignmentOnAxis(g, axis);
    if (across) {
        float inner = size - (axis == 0 ? g.padding.Horizontal() : g.padding.Vertical());
        ForEachLayoutChild(o, [&](Object& child, const Parts& parts) {
            // Force-expand makes the flexible size at least 1, so the clamp below does not look at
            // the preferred size and the costly text measuring can be skipped.
            Sizes s = ChildSizes(g, child, parts, axis, !ForcesExpand(g, axis));
            // A flexible child fills the inner size, another gets its preferred size at most, and
            // neither goes below its minimum. With inner 180, minimum 50 and preferred 120 that is
            // 180 or 120; with inner 30 both get 50 and run past the padding.
            float required = std::clamp(inner, s.min, std::max(s.min, s.flexible > 0 ? size : s.preferred));
            float start = StartOffset(g, axis, required);
            if (control) {
                PlaceChild(child, axis, start, required);
            } else {
                // The child keeps its own size and is aligned within the slot it would have
                // filled.
                float own = At(child.RectSize(), axis);
                PlaceChild(child, axis, start + (required - own) * align, own);
            }
        });
        return;
    }
    const auto& t = GroupTotals(g, axis);
    float pad = axis == 0 ? g.padding.left : g.padding.top;
    float pos = pad;
    // The room beyond the preferred total, which already holds padding and spacing. If no child is
    // flexible, the children are moved as one block by the alignment; otherwise the room is
    // shared. A size of 300 with a preferred total of 240 and flexible sizes 1 and 2 gives 20 per
    // unit, so 20 and 40.
    float surplus = size - t.preferred;
    float perFlexible = 0;
    if (surplus > 0) {
        if (t.flexible == 0)
            pos = StartOffset(g, axis, t.preferred - (axis == 0 ? g.padding.Horizontal() : g.padding.Vertical()));
        else
            perFlexible = surplus / t.flexible;
    }
    // Between the minimum and preferred totals, children shrink towards their minimums alike.
    float minToPreferred = t.min != t.preferred ? std::clamp((size - t.min) / (t.preferred - t.min), 0.0f, 1.0f) : 1.0f;
    std::size_t index = 0;
    ForEachLayoutChild(o, [&](Object& child, const Parts&) {
        // The same children in the same order as when the totals were summed.
        const Sizes& s = t.children[index++];
        // Either the first part or the second one varies. With totals of 100 and 200 and a size of
        // 150 the factor is 0.5, so a child with minimum 20 and preferred 60 gets 40. With room to
        // spare the factor is 1 and the flexible share comes on top.
        float childSize = Lerp(s.min, s.preferred, minToPreferred) + s.flexible * perFlexible;
        if (control) {
            PlaceChild(child, axis, pos, childSize);
        } else {
            float own = At(child.RectSize(), axis);
            PlaceChild(child, axis, pos + (childSize - own) * align, own);
        }
        // Advances by the slot, not by the child's own size, so children that keep their size do
        // not shift the ones after them.
        pos += childSize + g.spacing;
    });
}

// Unlike PlaceChild, keeps the anchors, so the part of the size that comes from stretching with
// the parent is taken off. Anchors 0 and 1 in a parent of 300 with a wanted size of 120 give a
// sizeDelta of -180. Without a parent rectangle sizeDelta is the size.
void SetSizeWithCurrentAnchors(Object& o, int axis, float size) {
    Object* parent = o.Parent();
    Vec2 parentSize = parent && parent->HasRect() ? parent->RectSize() : Vec2{0, 0};
    RectData& r = o.RectTransform();
    At(r.sizeDelta, axis) = size - (At(r.anchorMax, axis) - At(r.anchorMin, axis)) * At(parentSize, axis);
}

// Sizes the node (its fitter) and then its arranged children, top down.
void SetAlongAxis(Object& o, const Parts& parts, int axis) {
    if (!o.HasRect())
        return;
    // The fitter goes first, because ArrangeChildren shares out the size the node has at that
    // moment.
    if (ContentSizeFitter* f = parts.fitter) {
        auto fit = f->Fit(axis);
        if (fit != ContentSizeFitter::FitMode::Unconstrained) {
            Sizes s = Query(o, parts, axis);
            SetSizeWithCurrentAnchors(o, axis, fit == ContentSizeFitter::FitMode::PreferredSize ? s.preferred : s.min);
        }
    }
    if (LayoutGroup* g = parts.group) {
        ArrangeChildren(*g, axis);
        // Runs after the children got their sizes from this group, which their own layouts start
        // from. Children without a group or fitter end the descent; a controller further below
        // them belongs to a tree of its own.
        ForEachLayoutChild(o, [&](Object& child, const Parts& childParts) {
            if (childParts.group || childParts.fitter)
                SetAlongAxis(child, childParts, axis);
        });
    }
}

void Rebuild(Object& root) {
    if (!root.ActiveInHierarchy())
        return;
    // Widths are settled in the whole tree before heights are measured, so a height that depends
    // on a width sees the new one. The counter goes up for each axis, which makes totals from the
    // pass before count as stale.
    for (int axis = 0; axis < 2; ++axis) {
        ++gRun;
        SetAlongAxis(root, PartsOf(root), axis);
    }
}

// What a layout reads, hashed. Positions and sizes that the layout itself writes are included,
// so a child moved by other code is put back.
struct Hasher {
    std::size_t h = 0x51ed270b27d5a4c3ull;
    // Depends on the order of the calls, so the order of siblings is part of the signature.
    void Mix(std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
    // Hashes the bits rather than the value. 0 and -0 count as different, which costs one extra
    // layout at worst, and an unchanged NaN counts as unchanged.
    void Mix(float f) { Mix(static_cast<std::size_t>(std::bit_cast<std::uint32_t>(f))); }
    void Mix(bool b) { Mix(static_cast<std::size_t>(b ? 0x5bd1e995u : 0x1b873593u)); }
    void Mix(int i) { Mix(static_cast<std::size_t>(static_cast<unsigned>(i))); }
    void Mix(const void* p) { Mix(reinterpret_cast<std::size_t>(p)); }
    void Mix(Vec2 v) {
        Mix(v.x);
        Mix(v.y);
    }
    void Mix(const std::string& s) { Mix(std::hash<std::string_view>{}(s)); }
    void Rect(const Object& o) {
        const RectData& r = o.RectTransform();
        Mix(o.HasRect());
        Mix(r.anchorMin);
        Mix(r.anchorMax);
        Mix(r.pivot);
        Mix(r.sizeDelta);
    }
    // Every component counts (one added or removed may change what the layout finds); the
    // fields of those the layout reads count too.
    void Components(const Object& o, const Parts& p) {
        for (auto& c : o.Components()) {
            Mix(static_cast<const void*>(c.get()));
            Mix(c->Enabled());
        }
        if (const Text* t = p.text) {
            Mix(t->TextHash());
            Mix(t->font.name);
            Mix(t->fontSize);
            Mix(static_cast<int>(t->fontStyle));
            Mix(t->lineSpacing);
            Mix(t->richText);
            Mix(t->wrap);
            Mix(t->bestFit);
            Mix(t->minSize);
            Mix(t->maxSize);
        }
        if (const LayoutElement* e = p.element) {
            Mix(e->ignoreLayout);
            for (float v : {e->minWidth, e->minHeight, e->preferredWidth, e->preferredHeight, e->flexibleWidth,
                            e->flexibleHeight})
                Mix(v);
        }
        if (const LayoutGroup* g = p.group) {
            for (float v : {g->padding.left, g->padding.right, g->padding.top, g->padding.bottom, g->spacing})
                Mix(v);
            Mix(static_cast<int>(g->childAlignment));
            for (bool v : {g->childControlWidth, g->childControlHeight, g->childForceExpandWidth,
                           g->childForceExpandHeight})
                Mix(v);
        }
        if (const ContentSizeFitter* f = p.fitter) {
            Mix(static_cast<int>(f->horizontalFit));
            Mix(static_cast<int>(f->verticalFit));
        }
    }
    // Goes down only through objects with a group, since nothing below another object affects this
    // tree's layout. An inactive child or one without a rectangle adds just its identity and
    // active flag, enough to notice when it is added, removed or switched.
    void Node(const Object& o) {
        Parts p = PartsOf(o);
        Components(o, p);
        if (!p.group)
            return;
        for (auto& c : o.Children()) {
            Mix(static_cast<const void*>(c.get()));
            Mix(c->ActiveSelf());
            if (!c->HasRect() || !c->ActiveSelf())
                continue;
            Rect(*c);
            Mix(c->localPosition.x);
            Mix(c->localPosition.y);
            Node(*c);
        }
    }
};

std::size_t Signature(const Object& root) {
    Hasher h;
    // The root's localPosition is not part of the signature, so moving a whole tree about does not
    // lay it out again.
    h.Rect(root);
    // The root's size also follows its parent's.
    h.Mix(root.RectSize());
    h.Node(root);
    return h.h;
}

int Depth(const Object& o) {
    int d = 0;
    for (const Object* p = o.Parent(); p; p = p->Parent())
        ++d;
    return d;
}

// Finds the topmost controllers at or below o, for an object that is in no tree itself. A branch
// ends at its first controller, because rebuilding that one also covers the nested groups it
// arranges.
void CollectRoots(Object& o, std::vector<Object*>& out) {
    if (!o.ActiveSelf())
        return;
    if (Parts p = PartsOf(o); p.group || p.fitter) {
        out.push_back(&o);
        return;
    }
    for (auto& c : o.Children())
        CollectRoots(*c, out);
}

} // namespace

// The engine is given this pointer, so the destructor has to take the system out again.
LayoutRebuilder::LayoutRebuilder(Engine& engine) : engine_(engine) { engine.AddSystem(Phase::Layout, this); }

LayoutRebuilder::~LayoutRebuilder() { engine_.RemoveSystem(this); }

void LayoutRebuilder::Register(Behaviour& controller) {
    for (auto& c : controllers_)
        if (c.Get() == &controller)
            return;
    controllers_.emplace_back(&controller);
}

void LayoutRebuilder::Unregister(Behaviour& controller) {
    // Also drops references whose behaviour is gone.
    std::erase_if(controllers_, [&](const Ref<Behaviour>& c) { return c.Get() == &controller || !c; });
}

void LayoutRebuilder::RebuildAndRemember(Object& root) {
    Rebuild(root);
    ++rebuilds_;
    Entry& e = entries_[&root];
    // Entries are keyed by address, and a new object can get the address of a destroyed one.
    // Comparing the reference tells them apart, so an old signature is not taken for the new
    // object's.
    if (e.root.Get() != &root)
        e = Entry{Ref<Object>(&root), 0, step_, false};
    // Taken after the layout, because it covers positions and sizes the layout writes. A signature
    // from before would differ in the next Step and cause a needless second layout.
    e.signature = Signature(root);
    e.dirty = false;
}

void LayoutRebuilder::Step(Engine&, Phase) {
    ++step_;
    roots_.clear();
    for (auto& ref : controllers_) {
        Behaviour* b = ref.Get();
        if (!b || !b->IsActiveAndEnabled())
            continue;
        // Controllers of one tree lead to the same root, which is listed once so that the tree is
        // laid out once per step.
        Object* root = TreeRoot(b->GetObject());
        if (root && std::find(roots_.begin(), roots_.end(), root) == roots_.end())
            roots_.push_back(root);
    }
    std::erase_if(controllers_, [](const Ref<Behaviour>& c) { return !c; });
    // Outer trees first: their sizes feed the trees nested inside them.
    std::stable_sort(roots_.begin(), roots_.end(), [](Object* a, Object* b) { return Depth(*a) < Depth(*b); });
    for (Object* root : roots_) {
        Entry& e = entries_[root];
        bool fresh = e.root.Get() != root;
        if (fresh)
            e = Entry{Ref<Object>(root), 0, step_, false};
        e.seen = step_;
        // The signature is computed here, in the loop, and not beforehand: an outer tree laid out
        // just before may have resized this root, and the hash then shows it.
        if (fresh || e.dirty || Signature(*root) != e.signature)
            RebuildAndRemember(*root);
    }
    // Forgets roots that were not found in this step, such as one switched off or one now arranged
    // by a parent. When such an object is a root again it counts as fresh and is laid out.
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.seen != step_ || !kv.second.root; });
}

// Lays out at once: the whole tree that holds the object or, if it is in none, the trees below it.
// The outcome is remembered where the engine has a rebuilder, so the next Step leaves these trees
// alone unless something changes or marks them in the meantime.
void LayoutRebuilder::ForceRebuild(Object& object) {
    Engine* engine = object.GetEngine();
    LayoutRebuilder* self = engine ? engine->TryGet<LayoutRebuilder>() : nullptr;
    std::vector<Object*> roots;
    if (Object* root = TreeRoot(object))
        roots.push_back(root);
    else
        CollectRoots(object, roots);
    for (Object* root : roots) {
        if (self) {
            self->RebuildAndRemember(*root);
            self->entries_[root].seen = self->step_;
        } else {
            Rebuild(*root);
        }
    }
}

// Only sets a flag on the root's entry; the layout itself waits for Step. Several calls before it
// cost one layout. An inactive object, or one that is in no tree, is ignored.
void LayoutRebuilder::MarkLayoutForRebuild(Object& object) {
    Engine* engine = object.GetEngine();
    if (!engine)
        return;
    Object* root = TreeRoot(object);
    if (!root)
        return;
    LayoutRebuilder& self = engine->Get<LayoutRebuilder>();
    Entry& e = self.entries_[root];
    // The signature of 0 is just a filler, since the dirty flag set below makes Step lay the tree
    // out without comparing.
    if (e.root.Get() != root)
        e = Entry{Ref<Object>(root), 0, self.step_, false};
    e.dirty = true;
}

// Starts a new run so that group totals are summed from the present state of the children. This
// overwrites what LastTotals returns for the groups it measures. The axis values must be 0 for
// horizontal and 1 for vertical, as they are used as an index.
float LayoutRebuilder::MinSize(Object& object, LayoutAxis axis) {
    ++gRun;
    return Query(object, PartsOf(object), static_cast<int>(axis)).min;
}

// Gives the object's current size when no group, text or LayoutElement sets a preferred one, and
// at least its minimum size.
float LayoutRebuilder::PreferredSize(Object& object, LayoutAxis axis) {
    ++gRun;
    return Query(object, PartsOf(object), static_cast<int>(axis)).preferred;
}

// Gives 0 when nothing asks for a share. A parent group's force-expand is not included, as that is
// added in ChildSizes and not in Query.
float LayoutRebuilder::FlexibleSize(Object& object, LayoutAxis axis) {
    ++gRun;
    return Query(object, PartsOf(object), static_cast<int>(axis)).flexible;
}

} // namespace kap
