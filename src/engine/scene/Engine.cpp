/*
 * Runs the scene: it owns the root objects, drives every frame and calls the life-cycle hooks of
 * the components. Step is the heart of it, and requests made during a frame, such as new starts,
 * destroys, deferred work and a change of screen, are put in lists that RunStarts and EndOfFrame
 * work off at fixed points. Hooks may create, move or remove objects, so the loops around them
 * hold Refs and look again after each call. Roots live in two lists: those of the screen, which
 * ReplaceScene destroys, and the kept ones, which survive it.
 */
#include "engine/scene/Engine.h"

#include "engine/content/SceneLoader.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Canvas.h"

#include <algorithm>

namespace kap {
namespace {
// The engine created or stepped last; behaviours without an engine of their own fall back to it.
Engine* gCurrent = nullptr;
} // namespace

Engine::Engine() : wallClock_(std::make_unique<SystemWallClock>()) { gCurrent = this; }

Engine::~Engine() {
    for (auto& root : sceneRoots_)
        if (root)
            DestroyNow(root.get());
    for (auto& root : keptRoots_)
        if (root)
            DestroyNow(root.get());
    sceneRoots_.clear();
    keptRoots_.clear();
    scheduler_.CancelEverything();
    // Newest first: a later extension may use an earlier one.
    while (!extensions_.empty())
        extensions_.pop_back();
    // Another engine may have become current since, and must stay so.
    if (gCurrent == this)
        gCurrent = nullptr;
}

Engine* Engine::Current() { return gCurrent; }

// One frame, in a fixed order: starts come before updates, so a component has had Start before its
// first Update, and layout comes after EndOfFrame, so it already sees removed objects gone and a
// new screen in place.
void Engine::Step(float dt) {
    gCurrent = this;
    frame_.frameCount++;
    frame_.deltaTime = dt;
    frame_.time += dt;

    // Each phase walks a copy of its list, so a system may add or remove systems while it runs;
    // one added to the running phase first steps in the next frame.
    for (auto* s : std::vector<FrameSystem*>(systems_[static_cast<int>(Phase::Input)]))
        s->Step(*this, Phase::Input);
    for (auto* s : std::vector<FrameSystem*>(systems_[static_cast<int>(Phase::Physics)]))
        s->Step(*this, Phase::Physics);
    RunStarts();
    RunUpdates();
    scheduler_.Step();
    for (auto* s : std::vector<FrameSystem*>(systems_[static_cast<int>(Phase::Animation)]))
        s->Step(*this, Phase::Animation);
    EndOfFrame();
    for (auto* s : std::vector<FrameSystem*>(systems_[static_cast<int>(Phase::Layout)]))
        s->Step(*this, Phase::Layout);
}

// The flag keeps a behaviour from being queued twice when it is switched off and on again before
// its start.
void Engine::QueueStart(Behaviour& b) {
    if (b.started_ || b.startQueued_)
        return;
    b.startQueued_ = true;
    pendingStarts_.emplace_back(&b);
}

void Engine::RunStarts() {
    // Start may create objects whose Start also runs before the first Update.
    while (!pendingStarts_.empty()) {
        // The batch is taken out first, because Start may queue more behaviours and so change the
        // member list during the loop.
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.Get();
            if (!b)
                continue;
            // Cleared even when the start is skipped, so that a behaviour that is inactive now can
            // be queued again the next time it is enabled.
            b->startQueued_ = false;
            if (b->started_ || !b->IsActiveAndEnabled())
                continue;
            b->started_ = true;
            b->Start();
        }
    }
}

void Engine::RunUpdates() {
    // The list is a member so that a frame does not allocate it again; an Update that steps the
    // engine itself (none should) gets a list of its own.
    std::vector<Ref<Behaviour>> list = std::move(updateList_);
    list.clear();
    ForEachObject(
        [&](Object& o) {
            // Collected before any Update runs, so objects created by an Update wait for the next
            // frame. Classes known to have no Update are left out; a component without a class
            // description is kept in, to be sure.
            for (auto& c : o.Components())
                if (c->started_ && c->enabled_ && (!c->class_ || c->class_->hasUpdate))
                    list.emplace_back(c.get());
            return true;
        },
        IncludeInactive::No);
    for (auto& ref : list) {
        Behaviour* b = ref.Get();
        // Checked again, since an earlier Update in the list may have destroyed or disabled this
        // one.
        if (b && b->started_ && b->IsActiveAndEnabled())
            b->Update();
    }
    list.clear();
    updateList_ = std::move(list);
}

// Visits parents before their children and the kept roots before those of the screen. A visit that
// returns false ends the whole walk. With IncludeInactive::No an inactive object hides everything
// below it. Indices are used rather than iterators, so that lists growing during a visit do no
// harm.
void Engine::ForEachObject(const std::function<bool(Object&)>& visit, IncludeInactive inactive) const {
    bool go = true;
    auto walk = [&](auto& self, Object& o) -> void {
        if (!go || (inactive == IncludeInactive::No && !o.ActiveSelf()))
            return;
        if (!visit(o)) {
            go = false;
            return;
        }
        for (std::size_t i = 0; i < o.Children().size() && go; ++i)
            self(self, *o.Children()[i]);
    };
    for (std::size_t i = 0; i < keptRoots_.size() && go; ++i)
        if (keptRoots_[i])
            walk(walk, *keptRoots_[i]);
    for (std::size_t i = 0; i < sceneRoots_.size() && go; ++i)
        if (sceneRoots_[i])
            walk(walk, *sceneRoots_[i]);
}

Object* Engine::FindFirst(const std::function<bool(const Object&)>& match, IncludeInactive inactive) const {
    Object* found = nullptr;
    ForEachObject(
        [&](Object& o) {
            if (match(o)) {
                found = &o;
                return false;
            }
            return true;
        },
        inactive);
    return found;
}

// Takes the first exact match in walk order, so a kept object wins over one of the same name on
// the screen.
Object* Engine::Find(std::string_view name) const {
    return FindFirst([name](const Object& o) { return o.name == name; }, IncludeInactive::No);
}

Object* Engine::FindIncludingInactive(std::string_view name) const {
    return FindFirst([name](const Object& o) { return o.name == name; }, IncludeInactive::Yes);
}

Object* Engine::FindWithTag(std::string_view tag) const {
    return FindFirst([tag](const Object& o) { return o.tag == tag; }, IncludeInactive::No);
}

std::vector<Object*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    ForEachObject(
        [&](Object& o) {
            if (o.tag == tag)
                out.push_back(&o);
            return true;
        },
        IncludeInactive::No);
    return out;
}

// Wakes an object and then its active children. Awake runs once in a component's life, even when
// it is disabled; OnEnable runs only when it is enabled and its last OnEnable has been paired with
// an OnDisable. Start is only queued here and runs later in RunStarts.
void Engine::OnBecameActive(Object& object) {
    if (!object.ActiveInHierarchy())
        return;
    std::vector<Ref<Behaviour>> components;
    for (auto& c : object.Components())
        components.emplace_back(c.get());
    for (auto& ref : components) {
        Behaviour* b = ref.Get();
        if (!b || b->destroyed_)
            continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        if (!object.ActiveInHierarchy())
            return;  // Awake switched it off again
        // Looked up again because Awake may have destroyed the component.
        b = ref.Get();
        if (b && b->enabled_ && !b->enableCalled_) {
            b->enableCalled_ = true;
            b->OnEnable();
            if (!b->started_)
                QueueStart(*b);
        }
        if (!object.ActiveInHierarchy())
            return;
    }
    std::vector<Ref<Object>> children;
    for (auto& c : object.Children())
        children.emplace_back(c.get());
    // A hook may have moved, destroyed or switched off a child after the list was made; only those
    // still here and active are woken.
    for (auto& ref : children)
        if (Object* c = ref.Get(); c && c->Parent() == &object && c->ActiveSelf())
            OnBecameActive(*c);
}

// Counterpart of OnBecameActive. Running sequences are cancelled before OnDisable, so one started
// earlier does not go on while the object is inactive. The enableCalled_ flag keeps a component
// that never had OnEnable from getting OnDisable.
void Engine::OnBecameInactive(Object& object) {
    std::vector<Ref<Behaviour>> components;
    for (auto& c : object.Components())
        components.emplace_back(c.get());
    for (auto& ref : components) {
        Behaviour* b = ref.Get();
        if (!b)
            continue;
        scheduler_.CancelAll(*b);
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
    }
    std::vector<Ref<Object>> children;
    for (auto& c : object.Children())
        children.emplace_back(c.get());
    for (auto& ref : children)
        if (Object* c = ref.Get(); c && c->Parent() == &object && c->ActiveSelf())
            OnBecameInactive(*c);
}

Object& Engine::AddRoot(std::unique_ptr<Object> root) {
    Object& ref = *root;
    root->parent_ = nullptr;
    // Must be set before the hooks run, as they reach the engine through the object.
    root->engine_ = this;
    sceneRoots_.push_back(std::move(root));
    if (ref.ActiveInHierarchy())
        OnBecameActive(ref);
    return ref;
}

Object& Engine::CreateRoot(std::string rootName) { return AddRoot(std::make_unique<Object>(std::move(rootName))); }

// Gives the root up without destroying it or calling any hook; from here on the caller owns it and
// has to free it. An object that is not a root of this engine is left alone.
void Engine::ReleaseRoot(Object& root) {
    for (auto* list : {&sceneRoots_, &keptRoots_}) {
        for (auto& r : *list)
            if (r.get() == &root) {
                (void)r.release();
                root.engine_ = nullptr;
                std::erase_if(*list, [](auto& p) { return p == nullptr; });
                return;
            }
    }
}

// Keeps the whole tree that the object belongs to, not just the object. A root that is already
// kept is not in the screen's list, so a second call changes nothing.
void Engine::DontDestroyOnLoad(Object& object) {
    Object* root = object.Root();
    for (auto& r : sceneRoots_)
        if (r.get() == root) {
            keptRoots_.push_back(std::move(r));
            std::erase_if(sceneRoots_, [](auto& p) { return p == nullptr; });
            return;
        }
}

Object* Engine::Instantiate(const Object& templ, Object* parent) {
    auto copy = templ.Clone();
    // The copy is renamed before it is added, because adding it may run Awake. A copy of "Coin" is
    // called "Coin(Clone)", so Find("Coin") does not return it.
    copy->name = templ.name + "(Clone)";
    if (parent)
        return &parent->AddChild(std::move(copy));
    return &AddRoot(std::move(copy));
}

Object* Engine::Instantiate(const std::string& templateName, Object* parent) {
    auto templ = resources.LoadTemplate(templateName);
    if (!templ) {
        LogError("no template \"" + templateName + "\"");
        return nullptr;
    }
    return Instantiate(*templ, parent);
}

void Engine::Destroy(Object* object, float delay) {
    if (!object)
        return;
    // A negative delay counts as none. With delay 0 the object goes at the end of this frame; with
    // 0.5 at time 2.0 it is due at 2.5.
    pendingDestroys_.push_back({Ref<Object>(object), frame_.time + std::max(0.0f, delay)});
}

void Engine::DestroyComponent(Behaviour* component) {
    if (component)
        pendingComponentDestroys_.emplace_back(component);
}

// Destroys in stages: OnDisable for what is active, OnDestroy for the whole tree, the end of all
// lifetimes, and only then the freeing. Every OnDestroy thus still finds the other objects of the
// tree in memory. The destroyed_ flag makes a second call from inside a hook return at once.
void Engine::DestroyNow(Object* object) {
    if (!object || object->destroyed_)
        return;
    if (object->ActiveInHierarchy())
        OnBecameInactive(*object);
    // OnDestroy for the whole tree, then free it.
    auto mark = [&](auto& self, Object& o) -> void {
        o.destroyed_ = true;
        for (auto& c : o.Components()) {
            scheduler_.CancelAll(*c);
            scheduler_.CancelInvokes(*c, nullptr);
            // Components that never woke get no OnDestroy.
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
            c->destroyed_ = true;
        }
        for (std::size_t i = 0; i < o.Children().size(); ++i)
            self(self, *o.Children()[i]);
    };
    mark(mark, *object);
    auto endLife = [&](auto& self, Object& o) -> void {
        o.life_.End();
        for (auto& c : o.Components())
            c->life_.End();
        for (auto& child : o.Children())
            self(self, *child);
    };
    endLife(endLife, *object);
    if (Object* parent = object->Parent()) {
        auto& sib = parent->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == object; });
        if (it != sib.end()) {
            // Moved out before the list is changed, so the object is freed at the end of this
            // block, when its parent no longer lists it.
            auto doomed = std::move(*it);
            sib.erase(it);
        }
    } else {
        for (auto* list : {&sceneRoots_, &keptRoots_})
            for (auto& r : *list)
                if (r.get() == object) {
                    auto doomed = std::move(r);
                    std::erase_if(*list, [](auto& p) { return p == nullptr; });
                    return;
                }
    }
}

void Engine::Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

// The engine does not own its systems, so one has to be removed before it is deleted. Adding it to
// two phases makes it step in both, and RemoveSystem takes it out of all of them.
void Engine::AddSystem(Phase phase, FrameSystem* system) { systems_[static_cast<int>(phase)].push_back(system); }

void Engine::RemoveSystem(FrameSystem* system) {
    for (auto& list : systems_)
        std::erase(list, system);
}

void Engine::EndOfFrame() {
    // Deferred work may defer more; it runs in the same pass.
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out before the call, because a function that defers another may make the vector
        // reallocate while it runs.
        auto fn = std::move(deferred_[i]);
        fn();
    }
    deferred_.clear();

    // Components queued by the hooks below go into the emptied member list and wait for the next
    // frame.
    auto comps = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    for (auto& ref : comps) {
        Behaviour* b = ref.Get();
        if (!b)
            continue;
        Object& o = b->GetObject();
        scheduler_.CancelAll(*b);
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
        if (b->awoken_ && !b->destroyed_) {
            b->destroyed_ = true;
            b->OnDestroy();
        }
        b->life_.End();
        std::erase_if(o.components_, [b](auto& c) { return c.get() == b; });
    }

    std::vector<PendingDestroy> due;
    // The small tolerance makes up for rounding in the summed frame time, so an object due at 2.5
    // still goes when the sum is 2.4999999.
    for (auto& p : pendingDestroys_)
        if (p.due <= frame_.time + 1e-6)
            due.push_back(p);
    // Due entries leave the list before any object is destroyed, since an OnDestroy may call
    // Destroy and add to it.
    std::erase_if(pendingDestroys_, [&](auto& p) { return p.due <= frame_.time + 1e-6 || !p.object; });
    // An entry whose object went with an earlier one yields null, which DestroyNow ignores.
    for (auto& p : due)
        DestroyNow(p.object.Get());

    if (scenePending_) {
        // Flag and name are taken first, so a hook of the new screen that calls LoadScene sets
        // them anew and is served in the next frame.
        scenePending_ = false;
        std::string name = pendingScene_;
        bool ok = false;
        // Loaded before the old screen is touched; when loading fails, the current screen stays.
        auto roots = LoadSceneRoots(name, ok);
        if (ok)
            ReplaceScene(name, std::move(roots));
    }
}

std::vector<std::unique_ptr<Object>> Engine::LoadSceneRoots(const std::string& sceneName, bool& ok) {
    ok = false;
    auto path = resources.ScenePath(sceneName);
    if (!path) {
        LogError("no screen \"" + sceneName + "\"");
        return {};
    }
    auto result = SceneLoader::LoadSceneFile(*path, resources);
    ok = result.ok;
    return std::move(result.roots);
}

void Engine::ReplaceScene(const std::string& sceneName, std::vector<std::unique_ptr<Object>> roots) {
    // The old roots leave the list first and return one at a time, so hooks running during the
    // teardown do not find the ones still waiting.
    auto old = std::move(sceneRoots_);
    sceneRoots_.clear();
    for (auto& r : old)
        if (r) {
            // Put it back for DestroyNow's bookkeeping.
            sceneRoots_.push_back(std::move(r));
            DestroyNow(sceneRoots_.back().get());
        }
    sceneRoots_.clear();
    std::erase_if(pendingDestroys_, [](auto& p) { return !p.object; });
    sceneName_ = sceneName;
    ++screenSerial_;
    // The canvas takes its shape for this screen before anything of it wakes.
    Canvas::ChooseHeight();
    std::vector<Object*> added;
    for (auto& r : roots) {
        r->engine_ = this;
        Canvas::FitRoot(*r);
        // All roots are in the list before the first one wakes, so an Awake can find objects under
        // any other root.
        added.push_back(r.get());
        sceneRoots_.push_back(std::move(r));
    }
    for (Object* r : added)
        if (r->ActiveInHierarchy())
            OnBecameActive(*r);
    LogInfo("screen \"" + sceneName + "\" loaded");
    if (onSceneLoaded)
        onSceneLoaded(sceneName);
}

// Reads and parses the file without building any objects, so true means well-formed JSON and not
// that every field in it is valid.
bool Engine::CanLoadScene(const std::string& sceneName) const {
    auto path = resources.ScenePath(sceneName);
    if (!path) {
        LogError("no screen \"" + sceneName + "\"");
        return false;
    }
    std::optional<std::string> text = ReadFile(*path);
    if (!text) {
        LogError("content error: cannot read " + path->string());
        return false;
    }
    return SceneLoader::ParseJson(*text, path->string()).has_value();
}

bool Engine::LoadScene(const std::string& sceneName) {
    if (!resources.ScenePath(sceneName)) {
        LogError("no screen \"" + sceneName + "\"");
        return false;
    }
    // Only noted here and carried out by EndOfFrame, so the caller's objects live on until then. A
    // second call in the same frame replaces the first.
    pendingScene_ = sceneName;
    scenePending_ = true;
    return true;
}

// Destroys the current screen before it returns, so code that belongs to an object on that screen
// has to use LoadScene instead.
bool Engine::LoadSceneNow(const std::string& sceneName) {
    bool ok = false;
    auto roots = LoadSceneRoots(sceneName, ok);
    if (!ok)
        return false;
    ReplaceScene(sceneName, std::move(roots));
    return true;
}

// Kept roots stay alive here too.
void Engine::NewEmptyScene(const std::string& sceneName) { ReplaceScene(sceneName, {}); }

} // namespace kap
