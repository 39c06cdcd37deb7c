/*
 * Runs an endless launching loop as a sequence and starts a separate switch-off sequence for each
 * launched effect. Both check removed_ after their waits, and RemoveAfter sets that flag before it
 * destroys the component, so a sequence that wakes up late does nothing more. Start begins the
 * loop and Beenden starts the removal.
 */
#include "elements/Feuerwerk.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

namespace kap {

void Feuerwerk::Start() { StartFeuerwerke(); }

void Feuerwerk::StartFeuerwerke() { StartSequence(StarteMeinFeuerwerk()); }

// Serves both as the pause between launches and as an effect's time on screen, drawn anew for
// each; 0.5 to 1.5 seconds by default.
float Feuerwerk::RandomDelay() { return GetEngine().random.Range(MiniMumDelay, MaxiMumDelay); }

Sequence Feuerwerk::StarteMeinFeuerwerk() {
    Engine& engine = GetEngine();
    if (Feuerwerke.empty()) {
        LogError("fireworks \"" + GetObject().Path() + "\" have no effects");
        co_return;
    }
    for (;;) {
        // The upper bound is excluded, so four effects give an index from 0 to 3. An empty list
        // has to be turned away before this draw.
        const int index = engine.random.Range(0, static_cast<int>(Feuerwerke.size()));
        // x from 30 up to 729; y from 70 down to -1199 (a range call from 70 towards -1200).
        const int x = engine.random.Range(30, 730);
        const int y = 70 - engine.random.Range(0, 1270);
        if (Object* effect = Feuerwerke[static_cast<std::size_t>(index)].Get()) {
            effect->localPosition = {static_cast<float>(x), static_cast<float>(y), 0};
            effect->SetActive(true);
            // Runs beside the loop with a delay of its own. If this effect goes off after 1.4 s
            // and the next launch comes after 0.6 s, two effects can show at once.
            StartSequence(SwitchOff(effect, RandomDelay()));
        } else {
            LogWarning("fireworks \"" + GetObject().Path() + "\": effect " + std::to_string(index) + " is missing");
        }
        co_await Wait(RandomDelay());
        if (removed_)
            co_return;
    }
}

// Takes a Ref and not a bare pointer because the effect may be destroyed during the wait; Get then
// yields null and nothing is switched off.
Sequence Feuerwerk::SwitchOff(Ref<Object> effect, float delay) {
    co_await Wait(delay);
    if (removed_)
        co_return;
    // Deactivating an effect ends its particles.
    if (Object* o = effect.Get())
        o->SetActive(false);
}

void Feuerwerk::Beenden() { StartSequence(RemoveAfter(0.1f)); }

Sequence Feuerwerk::RemoveAfter(float delay) {
    co_await Wait(delay);
    // The component goes at the end of the frame; nothing of it runs in between.
    removed_ = true;
    GetEngine().DestroyComponent(this);
}

void Feuerwerk::Describe(ClassInfo<Feuerwerk>& c) {
    c.field("Feuerwerke", &Feuerwerk::Feuerwerke)
        .field("MiniMumDelay", &Feuerwerk::MiniMumDelay)
        .field("MaxiMumDelay", &Feuerwerk::MaxiMumDelay)
        .op("StartFeuerwerke", &Feuerwerk::StartFeuerwerke)
        .op("Beenden", &Feuerwerk::Beenden)
        .op("StarteMeinFeuerwerk", &Feuerwerk::StarteMeinFeuerwerk);
}

} // namespace kap
