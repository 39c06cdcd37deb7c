/*
 * Objects form a tree in which each parent owns its children, and only the root holds the engine
 * pointer. Sizes and matrices are computed on demand by walking up through the parents, so nothing
 * needs refreshing after a move. Changes of activity or parent compare the effective active state
 * before and after, and tell the engine only when it differs. Cloning builds a detached tree first
 * and then redirects the references inside it.
 */
#include "engine/scene/Object.h"

#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kap {

// Inverts the 2x2 part, then carries the negated translation through it: scale 2 with offset (6,
// 4) becomes scale 0.5 with offset (-3, -2). A nearly singular matrix, such as one with a zero
// scale, yields a default Affine2 instead of dividing by zero.
Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f)
        return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Object::Object(std::string n) : name(std::move(n)) {}

// The explicit clears fix this order whatever the order in which the members are declared.
Object::~Object() {
    // Children first, then components, so that components never see a half-freed tree.
    children_.clear();
    components_.clear();
}

Vec2 Object::RectSize() const {
    if (!hasRect_)
        return {0, 0};
    Vec2 parentSize{0, 0};
    if (parent_ && parent_->hasRect_)
        parentSize = parent_->RectSize();
    // The anchors take a share of the parent's size and sizeDelta is added to it. Anchors 0 and 1
    // in a parent 800 wide with sizeDelta -20 give 780; equal anchors give sizeDelta alone.
    return {(rect_.anchorMax.x - rect_.anchorMin.x) * parentSize.x + rect_.sizeDelta.x,
            (rect_.anchorMax.y - rect_.anchorMin.y) * parentSize.y + rect_.sizeDelta.y};
}

// The pivot is the origin of local space, so a width of 100 with pivot 0.25 spans -25 to 75.
Rect Object::LocalRect() const {
    Vec2 s = RectSize();
    return {-rect_.pivot.x * s.x, -rect_.pivot.y * s.y, s.x, s.y};
}

Affine2 Object::LocalMatrix() const {
    Vec2 t{localPosition.x, localPosition.y};
    if (hasRect_ && parent_ && parent_->hasRect_) {
        // The pivot sits at the anchor reference point plus the anchored position.
        Rect pr = parent_->LocalRect();
        Vec2 amin{pr.x + rect_.anchorMin.x * pr.w, pr.y + rect_.anchorMin.y * pr.h};
        Vec2 amax{pr.x + rect_.anchorMax.x * pr.w, pr.y + rect_.anchorMax.y * pr.h};
        // With a parent spanning -100 to 100, both anchors at 1 and localPosition.x at -10, the
        // pivot lands at x = 90.
        t = t + Vec2{Lerp(amin.x, amax.x, rect_.pivot.x), Lerp(amin.y, amax.y, rect_.pivot.y)};
    }
    // Most objects are not turned; they need no sine and cosine.
    float cs = 1, sn = 0;
    if (localEulerAngles.z != 0) {
        float rad = localEulerAngles.z * 3.14159265358979f / 180.0f;
        cs = std::cos(rad), sn = std::sin(rad);
    }
    // Scale applies first, then the turn, then the translation.
    return {cs * localScale.x, sn * localScale.x, -sn * localScale.y, cs * localScale.y, t.x, t.y};
}

Affine2 Object::WorldMatrix() const {
    Affine2 m = LocalMatrix();
    // Each parent multiplies from the left, so the object's own transform is applied first and the
    // root's last.
    for (const Object* p = parent_; p; p = p->parent_)
        m = p->LocalMatrix() * m;
    return m;
}

Vec3 Object::WorldPosition() const {
    Affine2 m = WorldMatrix();
    // Depth is a plain sum up the chain; scale and rotation do not affect it.
    float z = localPosition.z;
    for (const Object* p = parent_; p; p = p->parent_)
        z += p->localPosition.z;
    return {m.tx, m.ty, z};
}

void Object::SetWorldPosition(Vec3 p) {
    Affine2 parentWorld = parent_ ? parent_->WorldMatrix() : Affine2{};
    Affine2 here = WorldMatrix();
    Affine2 inv = parentWorld.Inverse();
    // Move by the difference in parent space, which works for anchored rectangles too.
    Vec2 target = inv.Apply({p.x, p.y});
    Vec2 current = inv.Apply({here.tx, here.ty});
    // If the anchor offset is 100 and localPosition.x is -10, the object stands at 90; a target of
    // 50 adds -40, and 100 - 50 is the wanted 50.
    localPosition.x += target.x - current.x;
    localPosition.y += target.y - current.y;
    float parentZ = 0;
    for (const Object* q = parent_; q; q = q->parent_)
        parentZ += q->localPosition.z;
    localPosition.z = p.z - parentZ;
}

// Returns the upright box around the four transformed corners, so a turned object reports more
// than its own area: a 100 by 100 square at 45 degrees gives about 141 by 141.
Rect Object::WorldRect() const {
    Rect r = LocalRect();
    Affine2 m = WorldMatrix();
    Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                       m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (auto& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// One inactive ancestor is enough to make the object inactive, and so is a root without an engine,
// which is why templates and trees still being built count as inactive.
bool Object::ActiveInHierarchy() const {
    const Object* o = this;
    for (; o->parent_; o = o->parent_)
        if (!o->activeSelf_)
            return false;
    return o->activeSelf_ && o->engine_ != nullptr && !o->destroyed_;
}

Object* Object::Root() {
    Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

Engine* Object::GetEngine() const {
    const Object* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->engine_;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    // Must be read before the flag changes. Under an inactive parent both states are false, so
    // only the flag changes and no hook runs.
    bool was = ActiveInHierarchy();
    activeSelf_ = active;
    PropagateActivation(was);
}

void Object::PropagateActivation(bool wasActive) {
    bool now = ActiveInHierarchy();
    if (now == wasActive)
        return;
    Engine* engine = GetEngine();
    if (!engine)
        return;
    if (now)
        engine->OnBecameActive(*this);
    else
        engine->OnBecameInactive(*this);
}

int Object::SiblingIndex() const {
    if (!parent_)
        return 0;
    auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

// The index is the final position, clamped to the list: moving A to 2 in A, B, C, D gives B, C, A,
// D.
void Object::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& sib = parent_->children_;
    int from = SiblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (from == to)
        return;
    // Taking ownership first leaves an empty slot, so the erase does not delete this object.
    auto moving = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + to, std::move(moving));
}

Object& Object::AddChild(std::unique_ptr<Object> child) {
    Object& ref = *child;
    child->parent_ = this;
    // Only a root may carry the engine pointer; children reach it through GetEngine.
    child->engine_ = nullptr;
    children_.push_back(std::move(child));
    if (ref.ActiveInHierarchy())
        if (Engine* e = GetEngine())
            e->OnBecameActive(ref);
    return ref;
}

Object& Object::CreateChild(std::string childName) {
    auto child = std::make_unique<Object>(std::move(childName));
    // The rectangle is set up before attaching, so activation hooks already find it.
    if (hasRect_)
        child->RectTransform();
    return AddChild(std::move(child));
}

void Object::SetParent(Object* newParent, bool keepWorldPosition) {
    if (newParent == parent_ || newParent == this)
        return;
    // Moving an object below itself would cut the tree loose in a cycle that owns itself.
    for (Object* p = newParent; p; p = p->parent_)
        if (p == this) {
            LogError("cannot move \"" + Path() + "\" under its own child");
            return;
        }
    Engine* engine = GetEngine();
    if (!newParent && !engine)
        return;
    // Position and active state depend on the old ancestors, so both are taken before detaching.
    Vec3 world = WorldPosition();
    bool was = ActiveInHierarchy();
    std::unique_ptr<Object> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
        self = std::move(*it);
        sib.erase(it);
    } else if (engine) {
        engine->ReleaseRoot(*this);
        // Relies on ReleaseRoot having given up ownership without deleting the object; otherwise
        // it would have two owners.
        self.reset(this);
    }
    // A detached root belongs to whoever holds it, so it cannot be taken from here and stays where
    // it is.
    if (!self)
        return;
    parent_ = nullptr;
    if (newParent) {
        engine_ = nullptr;
        self->parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else {
        engine->AddRoot(std::move(self));
        return;  // AddRoot handles activation
    }
    // Needs the new parent in place, and comes before activation so that hooks see the final
    // position.
    if (keepWorldPosition)
        SetWorldPosition(world);
    PropagateActivation(was);
}

// Searches depth first, starting with this object itself. Without inactive objects, an inactive
// one hides its whole subtree.
Object* Object::FindChild(std::string_view childName, IncludeInactive inactive) {
    if (inactive == IncludeInactive::No && !activeSelf_)
        return nullptr;
    if (name == childName)
        return this;
    for (auto& c : children_)
        if (Object* found = c->FindChild(childName, inactive))
            return found;
    return nullptr;
}

// Walks relative to this object; an empty path returns it, and empty parts are skipped, so "/A"
// equals "A". Going above the root or missing a name gives null. Among siblings of the same name
// the first is taken, with no second try if the rest of the path fails there.
Object* Object::FindPath(std::string_view path) {
    Object* o = this;
    while (!path.empty() && o) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            o = o->parent_;
            continue;
        }
        Object* next = nullptr;
        for (auto& c : o->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        o = next;
    }
    return o;
}

std::string Object::Path() const {
    std::string p = name;
    for (const Object* o = parent_; o; o = o->parent_)
        p = o->name + "/" + p;
    return p;
}

Behaviour& Object::AddComponent(std::unique_ptr<Behaviour> component) {
    Behaviour& ref = *component;
    // Owner and class are set before the hooks below can run and ask for them.
    component->object_ = this;
    if (!component->class_)
        component->class_ = ClassRegistry::Instance().ClassOf(*component);
    components_.push_back(std::move(component));
    if (ActiveInHierarchy())
        if (Engine* e = GetEngine())
            e->OnBecameActive(*this);  // runs hooks only for components that have not had them
    return ref;
}

namespace {

std::unique_ptr<Object> CopyTree(const Object& src, std::unordered_map<const Object*, Object*>& map,
                                 std::vector<std::pair<const Behaviour*, Behaviour*>>& components);

} // namespace

std::unique_ptr<Object> Object::Clone() const {
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Behaviour*, Behaviour*>> components;
    auto copy = CopyTree(*this, map, components);
    // References to objects outside the copied tree, and null ones, are not in the map and stay as
    // they are.
    RemapFn fn = [&map](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    // Runs after the whole tree exists, because a field may refer to an object copied later than
    // its component. The base chain is followed so that inherited fields are redirected too.
    for (auto& [from, to] : components) {
        const ClassDesc* desc = from->Class();
        for (const ClassDesc* d = desc; d; d = d->base)
            for (auto& f : d->fields)
                f.remap(*to, fn);
    }
    return copy;
}

namespace {

std::unique_ptr<Object> CopyTree(const Object& src, std::unordered_map<const Object*, Object*>& map,
                                 std::vector<std::pair<const Behaviour*, Behaviour*>>& components) {
    auto o = std::make_unique<Object>(src.name);
    o->tag = src.tag;
    o->localPosition = src.localPosition;
    o->localEulerAngles = src.localEulerAngles;
    o->localScale = src.localScale;
    if (src.HasRect())
        o->RectTransform() = src.RectTransform();
    // The copy has no engine yet, so neither this nor the AddComponent and AddChild calls below
    // run hooks.
    o->SetActive(src.ActiveSelf());
    map[&src] = o.get();
    for (auto& c : src.Components()) {
        const ClassDesc* desc = ClassRegistry::Instance().ClassOf(*c);
        if (!desc || !desc->clone) {
            LogError("cannot copy a component of \"" + src.Path() + "\": its class is not registered");
            // Only this component is left out; the rest of the tree is still copied.
            continue;
        }
        auto copy = desc->clone(*c);
        Behaviour* raw = copy.get();
        o->AddComponent(std::move(copy));
        components.emplace_back(c.get(), raw);
    }
    for (auto& child : src.Children())
        o->AddChild(CopyTree(*child, map, components));
    return o;
}

} // namespace

} // namespace kap
