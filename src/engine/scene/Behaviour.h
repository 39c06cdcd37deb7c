#pragma once
// A component on a scene object. Every component is a behaviour: it may use any of the
// life-cycle hooks, run timed sequences and be called by name from content.

#include "engine/scene/Ref.h"
#include "engine/scene/fwd.h"
#include "engine/scene/Math.h"

#include <memory>
#include <string>

namespace kap {

class Behaviour {
public:
    Behaviour() = default;
    virtual ~Behaviour();
    // Copies carry the component's fields; runtime state (owner, life-cycle, sequences) is new.
    Behaviour(const Behaviour& other) : enabled_(other.enabled_) {}
    Behaviour& operator=(const Behaviour&) = delete;

    Object& GetObject() const { return *object_; }
    Object* gameObject() const { return object_; }
    Engine& GetEngine() const;
    const ClassDesc* Class() const { return class_; }
    std::weak_ptr<void> LifeToken() const { return life_.Token(); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Active in hierarchy, enabled and not destroyed: the state in which hooks run.
    bool IsActiveAndEnabled() const;

    // Life-cycle hooks, in the order they run.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts, reported once when they begin and when they end.
    virtual void OnTriggerEnter2D(Object& /*other*/) {}
    virtual void OnTriggerExit2D(Object& /*other*/) {}
    virtual void OnCollisionEnter2D(Object& /*other*/) {}
    virtual void OnCollisionExit2D(Object& /*other*/) {}

    // A colour that animation tracks may drive (images, texts, sprites). Null when none.
    virtual Color* AnimatedColor() { return nullptr; }
    // Called after an animated colour changed.
    virtual void ColorChanged() {}

    // Timed sequences owned by this behaviour; they run at once up to their first wait.
    void StartSequence(Sequence sequence);
    // Starts the sequence operation of that name (content calls); false when there is none.
    bool StartSequence(const std::string& opName);
    void StopAllSequences();

    // Delayed and repeating calls of this behaviour's own operations by name.
    void Invoke(const std::string& opName, float delay);
    void InvokeRepeating(const std::string& opName, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& opName);
    bool IsInvoking(const std::string& opName) const;

    // Conveniences for game code.
    Object* Find(const std::string& name) const;
    float DeltaTime() const;
    double Time() const;

private:
    friend class Object;
    friend class Engine;
    friend class ClassRegistry;
    template <class T> friend struct ClassInfo;

    Object* object_ = nullptr;
    const ClassDesc* class_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    Lifetime life_;
};

} // namespace kap
