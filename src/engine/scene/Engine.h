#pragma once
// The engine: the current screen and the objects kept across screens, the frame loop, the
// scheduler, the deferred queue, resources and the platform services. One frame runs, in order:
// input, physics contacts, Update, resumed sequences and due calls, animation, end of frame
// (deferred work: destruction, screen loads), and then the front end draws.

#include "engine/content/ResourceLoader.h"
#include "engine/scene/Input.h"
#include "engine/scene/Object.h"
#include "engine/tasks/Random.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/WallClock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace kap {

class ScreenCapture;

// Non-owning pointers to the services the game uses; the app (or a test) owns them.
struct Services {
    SettingsStore* store = nullptr;
    Platform* platform = nullptr;
    AnalyticsSink* analytics = nullptr;
    AdService* ads = nullptr;
    AudioDevice* audio = nullptr;
    Microphone* microphone = nullptr;
    ScreenCapture* capture = nullptr;  // screenshots; set by the front end
    std::string dataDir;   // persistent data folder
    std::string cacheDir;  // temporary cache folder
};

enum class Phase { Input, Physics, Animation, Layout, Count };

// Per-engine singletons (the user-interface input, the physics world, the story's launch
// options), made on first use with Engine::Get<T>() and destroyed after every object.
class EngineExtension {
public:
    virtual ~EngineExtension() = default;
};

// Systems that run once a frame in a phase (the user interface, physics, animation).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void Step(Engine& engine, Phase phase) = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose frame is running or that was made last; game code that is not on an
    // object (a static helper) reaches the engine this way.
    static Engine* Current();

    Services services;
    ResourceLoader resources;
    Random random;
    InputState input;
    const WallClock& Clock() const { return *wallClock_; }
    void SetWallClock(std::unique_ptr<WallClock> clock) { wallClock_ = std::move(clock); }
    const FrameClock& Frame() const { return frame_; }
    Scheduler& Tasks() { return scheduler_; }

    // Steps one frame of dt seconds.
    void Step(float dt);

    // Screens.
    // Replaces the current screen at the end of the frame; false when no such screen exists.
    bool LoadScene(const std::string& sceneName);
    // Replaces the current screen at once (start-up, tests).
    bool LoadSceneNow(const std::string& sceneName);
    // Whether the screen exists and its file reads as JSON, so that leaving for it will not end
    // on a black screen. False with a log line otherwise.
    bool CanLoadScene(const std::string& sceneName) const;
    // An empty screen with this name.
    void NewEmptyScene(const std::string& sceneName);
    const std::string& ActiveSceneName() const { return sceneName_; }
    // Counts the screens loaded so far; it grows before the objects of a new screen wake.
    uint64_t ScreenSerial() const { return screenSerial_; }
    const std::vector<std::unique_ptr<Object>>& SceneRoots() const { return sceneRoots_; }
    const std::vector<std::unique_ptr<Object>>& KeptRoots() const { return keptRoots_; }
    // Keeps a root object (and its tree) across screen loads.
    void DontDestroyOnLoad(Object& object);

    // Adds a root object to the current screen and activates it when it is active.
    Object& AddRoot(std::unique_ptr<Object> root);
    Object& CreateRoot(std::string rootName);
    // Copies a template tree under parent (or as a root of the screen when parent is null); the
    // copy's root is named after the template + "(Clone)".
    Object* Instantiate(const Object& templ, Object* parent = nullptr);
    Object* Instantiate(const std::string& templateName, Object* parent = nullptr);

    // Destruction at the end of the frame, or after delay seconds.
    void Destroy(Object* object, float delay = 0);
    void DestroyComponent(Behaviour* component);

    // Lookup among active objects: kept objects first, then the screen, in hierarchy order.
    Object* Find(std::string_view name) const;
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    // Like Find, also among inactive objects.
    Object* FindIncludingInactive(std::string_view name) const;
    template <class T> T* FindObjectOfType() const;
    // Visits every object, kept ones first, depth first; stops when visit returns false.
    void ForEachObject(const std::function<bool(Object&)>& visit, IncludeInactive inactive) const;

    // Runs fn at the end of this frame, in order with destruction and screen loads.
    void Defer(std::function<void()> fn);

    // T derives from EngineExtension and is constructible from Engine&.
    template <class T> T& Get();
    template <class T> T* TryGet() const;

    void AddSystem(Phase phase, FrameSystem* system);
    void RemoveSystem(FrameSystem* system);

    // Hooks for the life-cycle bookkeeping of objects and behaviours.
    void OnBecameActive(Object& object);
    void OnBecameInactive(Object& object);
    void QueueStart(Behaviour& b);
    void DestroyNow(Object* object);

    // Called when a screen has been loaded (the front end resets input, the game may log).
    std::function<void(const std::string&)> onSceneLoaded;

private:
    friend class Object;
    Object* FindFirst(const std::function<bool(const Object&)>& match, IncludeInactive inactive) const;
    void RunStarts();
    void RunUpdates();
    void EndOfFrame();
    std::vector<std::unique_ptr<Object>> LoadSceneRoots(const std::string& sceneName, bool& ok);
    void ReplaceScene(const std::string& sceneName, std::vector<std::unique_ptr<Object>> roots);
    void ReleaseRoot(Object& root);

    FrameClock frame_;
    Scheduler scheduler_{frame_};
    std::unique_ptr<WallClock> wallClock_;
    std::string sceneName_;
    uint64_t screenSerial_ = 0;
    std::vector<std::unique_ptr<Object>> sceneRoots_;
    std::vector<std::unique_ptr<Object>> keptRoots_;
    std::vector<Ref<Behaviour>> pendingStarts_;
    std::vector<Ref<Behaviour>> updateList_;
    struct PendingDestroy {
        Ref<Object> object;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<Ref<Behaviour>> pendingComponentDestroys_;
    std::vector<std::function<void()>> deferred_;
    std::vector<FrameSystem*> systems_[static_cast<int>(Phase::Count)];
    std::string pendingScene_;
    bool scenePending_ = false;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineExtension>>> extensions_;
};

template <class T> T& Engine::Get() {
    if (T* t = TryGet<T>())
        return *t;
    auto ext = std::make_unique<T>(*this);
    T& ref = *ext;
    extensions_.emplace_back(std::type_index(typeid(T)), std::move(ext));
    return ref;
}

template <class T> T* Engine::TryGet() const {
    for (auto& [type, ext] : extensions_)
        if (type == std::type_index(typeid(T)))
            return static_cast<T*>(ext.get());
    return nullptr;
}

template <class T> T* Engine::FindObjectOfType() const {
    T* found = nullptr;
    ForEachObject(
        [&](Object& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        },
        IncludeInactive::No);
    return found;
}

} // namespace kap
