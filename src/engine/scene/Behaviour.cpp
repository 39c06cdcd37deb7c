/*
 * Links a component to the engine that runs it: enabling and disabling with their hooks, timed
 * sequences, delayed calls by name, and lookups of objects and time. Sequences and delayed calls
 * are kept by the engine's task scheduler under this behaviour, so the methods here mostly pass on
 * to it. The life-cycle flags are shared with Engine, which sets the same ones when whole objects
 * become active or inactive.
 */
#include "engine/scene/Behaviour.h"

#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"

namespace kap {

Behaviour::~Behaviour() {
    if (object_)
        if (Engine* e = object_->GetEngine())
            e->Tasks().CancelAll(*this);
}

// A behaviour without an object, or on an object outside any engine, falls back to the current
// engine, so one must exist.
Engine& Behaviour::GetEngine() const {
    Engine* e = object_ ? object_->GetEngine() : nullptr;
    if (!e)
        e = Engine::Current();
    return *e;
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

// The flag is stored even while the object is inactive; no hook runs then, and
// Engine::OnBecameActive reads the flag later.
void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (!object_ || !object_->ActiveInHierarchy() || destroyed_)
        return;
    if (enabled && !enableCalled_) {
        // Set before the hook, so that an OnEnable that calls SetEnabled(false) gets its matching
        // OnDisable. The start queued afterwards is then skipped by RunStarts.
        enableCalled_ = true;
        OnEnable();
        if (!started_)
            GetEngine().QueueStart(*this);
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Behaviour::StartSequence(Sequence sequence) {
    if (!object_ || !object_->ActiveInHierarchy() || destroyed_) {
        // Like a coroutine started on an inactive object: it does not run.
        LogWarning("a timed sequence was started on inactive \"" + (object_ ? object_->Path() : std::string("?")) +
                   "\" and does not run");
        return;
    }
    GetEngine().Tasks().Start(*this, std::move(sequence));
}

bool Behaviour::StartSequence(const std::string& opName) {
    const ClassDesc* desc = ClassRegistry::Instance().ClassOf(*this);
    if (desc)
        for (auto* op : desc->FindOps(opName))
            if (op->isSequence && op->kind == ArgKind::None) {
                op->call(*this, {});
                return true;
            }
    LogError("no timed sequence \"" + opName + "\" on " + (desc ? desc->name : std::string("?")));
    return false;
}

void Behaviour::StopAllSequences() { GetEngine().Tasks().CancelAll(*this); }

// Uses the same scheduler entry as InvokeRepeating, with -1 in the place of the rate.
void Behaviour::Invoke(const std::string& opName, float delay) { GetEngine().Tasks().AddInvoke(*this, opName, delay, -1); }

void Behaviour::InvokeRepeating(const std::string& opName, float delay, float rate) {
    GetEngine().Tasks().AddInvoke(*this, opName, delay, rate);
}

void Behaviour::CancelInvoke() { GetEngine().Tasks().CancelInvokes(*this, nullptr); }

void Behaviour::CancelInvoke(const std::string& opName) { GetEngine().Tasks().CancelInvokes(*this, &opName); }

bool Behaviour::IsInvoking(const std::string& opName) const { return GetEngine().Tasks().IsInvoking(*this, opName); }

// Finds active objects only, as Engine::Find does.
Object* Behaviour::Find(const std::string& name) const { return GetEngine().Find(name); }

float Behaviour::DeltaTime() const { return GetEngine().Frame().deltaTime; }

double Behaviour::Time() const { return GetEngine().Frame().time; }

} // namespace kap
