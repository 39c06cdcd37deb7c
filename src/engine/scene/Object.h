#pragma once
// A scene object: name, tag, active flag, transform, optional rectangle, children and
// components. Features live on components; this class is about the tree.

#include "engine/scene/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/fwd.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kap {

enum class IncludeInactive { No, Yes };

// The rectangle of a user-interface object, as anchors, pivot and size delta. For such objects
// localPosition holds the pivot's offset from the anchor reference point.
struct RectData {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
};

// A 2D affine transform (rotation about z only) plus a depth.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const;
};

class Object {
public:
    explicit Object(std::string name = "Object");
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag = "Untagged";

    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale{1, 1, 1};

    bool HasRect() const { return hasRect_; }
    RectData& RectTransform() {
        hasRect_ = true;
        return rect_;
    }
    const RectData& RectTransform() const { return rect_; }
    // The rectangle's size in its own units, from the parent's rectangle and the anchors.
    Vec2 RectSize() const;
    // The rectangle in the object's own space (origin at the pivot).
    Rect LocalRect() const;
    // Transform from this object's space to its parent's space, and to the root's space.
    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    // The rectangle's corners in root space, as an axis-aligned box (rotation ignored).
    Rect WorldRect() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Object* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Moves this object under newParent (null: a root of its engine's current screen).
    void SetParent(Object* newParent, bool keepWorldPosition = false);
    // Adds a freshly made object as the last child.
    Object& AddChild(std::unique_ptr<Object> child);
    Object& CreateChild(std::string childName);

    // Depth-first, self first.
    Object* FindChild(std::string_view childName, IncludeInactive inactive = IncludeInactive::Yes);
    // Walks direct children by a "a/b/c" path.
    Object* FindPath(std::string_view path);
    std::string Path() const;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(IncludeInactive inactive = IncludeInactive::No) const;
    template <class T> std::vector<T*> GetComponentsInChildren(IncludeInactive inactive = IncludeInactive::No) const;
    template <class T, class... Args> T& AddComponent(Args&&... args);
    Behaviour& AddComponent(std::unique_ptr<Behaviour> component);
    const std::vector<std::unique_ptr<Behaviour>>& Components() const { return components_; }

    Engine* GetEngine() const;
    bool IsDestroyed() const { return destroyed_; }
    std::weak_ptr<void> LifeToken() const { return life_.Token(); }

    // A deep copy of the tree (components copied through their class descriptions); object
    // references inside the copied tree point into the copy.
    std::unique_ptr<Object> Clone() const;

private:
    friend class Engine;
    friend class SceneGraph;

    void PropagateActivation(bool wasActive);
    Object* Root();

    bool activeSelf_ = true;
    bool hasRect_ = false;
    bool destroyed_ = false;
    RectData rect_;
    Object* parent_ = nullptr;
    // Set on roots that belong to an engine's screen (or its kept objects); templates have none.
    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    Lifetime life_;
};

} // namespace kap

#include "engine/scene/Behaviour.h"

namespace kap {

template <class T> T* Object::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    return out;
}

template <class T> T* Object::GetComponentInChildren(IncludeInactive inactive) const {
    if (inactive == IncludeInactive::No && !ActiveInHierarchy())
        return nullptr;
    if (auto* t = GetComponent<T>())
        return t;
    for (auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>(inactive))
            return t;
    return nullptr;
}

template <class T> std::vector<T*> Object::GetComponentsInChildren(IncludeInactive inactive) const {
    std::vector<T*> out;
    auto visit = [&](auto& self, const Object& o) -> void {
        if (inactive == IncludeInactive::No && !o.ActiveInHierarchy())
            return;
        for (auto* t : o.GetComponents<T>())
            out.push_back(t);
        for (auto& child : o.children_)
            self(self, *child);
    };
    visit(visit, *this);
    return out;
}

template <class T, class... Args> T& Object::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AddComponent(std::unique_ptr<Behaviour>(std::move(component)));
    return ref;
}

} // namespace kap
