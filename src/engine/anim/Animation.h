#pragma once
// The animation component: named states, each with a length, property tracks (position, scale,
// rotation, colour, alpha, active) and events that call an operation by name at a time.
//
// Paths in tracks and events are relative to the animated object ("" is the object itself);
// tracks are bound when a state starts and event targets found when they fire, so a copied
// template animates its copy without remapping.
//
// Timing rules the content relies on:
// - The first frame after Play advances the state by that frame's time; events whose time lies
//   in (previous time, current time] fire once per pass, and a pass includes its time 0.
// - A looping state fires its events again on every pass. A state that does not loop holds its
//   last values at the end, fires an event placed exactly at its length and stops; it stays the
//   current state (IsPlaying() turns false) until another Play, Stop or reset.
// - Play from inside an event of this frame's animation step begins stepping the next frame.
// - Play on an inactive or disabled component logs a warning and does nothing; deactivation
//   stops the state, and activation plays defaultState again (when playOnEnable).

#include "engine/reflect/Arg.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kap {

class AnimationSystem;

enum class AnimProperty { Position, PositionX, PositionY, Scale, Rotation, Color, Alpha, Active };
enum class AnimInterpolation { Linear, Step };

// The content name of a property ("position.x") and back; false when the name is unknown.
const char* AnimPropertyName(AnimProperty property);
bool ParseAnimProperty(const std::string& name, AnimProperty& out);

struct AnimationKey {
    float time = 0;
    // x, y, z for positions and scales; r, g, b, a for colours; one number otherwise
    // (an active key holds 0 or 1).
    float value[4] = {0, 0, 0, 0};
};

struct AnimationTrack {
    std::string path;  // relative to the animated object; "" is the object itself
    AnimProperty property = AnimProperty::Position;
    AnimInterpolation interpolation = AnimInterpolation::Linear;
    // Position and scale keys drive z only when every key gives it.
    bool drivesZ = false;
    std::vector<AnimationKey> keys;  // in time order
    // False when the content could not be used (unknown property, no keys); the track is skipped.
    bool valid = true;
};

struct AnimationEvent {
    float time = 0;
    std::string op;      // "Op" or "Class.Op"; empty when the content was unusable
    Arg arg;
    std::string target;  // relative to the animated object; "" is the object itself
    CallOrigin origin;
};

struct AnimationState {
    // A looping state shorter than this (a hundredth of a second) is refused at load and plays
    // once: a frame would have to run thousands of its passes.
    static constexpr float kMinLoopLength = 0.01f;

    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

template <> struct FieldTraits<AnimationTrack> {
    static bool Set(AnimationTrack& field, const Json& value, FieldContext& ctx);
    static void Remap(AnimationTrack&, const RemapFn&) {}
};

template <> struct FieldTraits<AnimationEvent> {
    static bool Set(AnimationEvent& field, const Json& value, FieldContext& ctx);
    // Paths are resolved at play time; only an object argument points into the file's tree.
    static void Remap(AnimationEvent& field, const RemapFn& fn) { FieldTraits<Arg>::Remap(field.arg, fn); }
};

template <> struct FieldTraits<AnimationState> {
    static bool Set(AnimationState& field, const Json& value, FieldContext& ctx);
    static void Remap(AnimationState& field, const RemapFn& fn) {
        for (auto& e : field.events)
            FieldTraits<AnimationEvent>::Remap(e, fn);
    }
};

// The state list also checks that state names are unique.
template <> struct FieldTraits<std::vector<AnimationState>> {
    static bool Set(std::vector<AnimationState>& field, const Json& value, FieldContext& ctx);
    static void Remap(std::vector<AnimationState>& field, const RemapFn& fn) {
        for (auto& s : field)
            FieldTraits<AnimationState>::Remap(s, fn);
    }
};

class Animation : public Behaviour {
public:
    std::vector<AnimationState> states;
    std::string defaultState;  // played on enable; "" for none
    bool playOnEnable = true;

    Animation() = default;
    // Copies the fields only; a copy records its own initial values and plays its own states.
    Animation(const Animation& other);
    ~Animation() override;

    // Restarts the state from time 0. An unknown state is logged and changes nothing.
    void Play(std::string state);
    // Stops where it is: the animated values stay, there is no current state any more.
    void Stop();
    // Restores every animated property to the value it had when the component first became
    // active (or when a track first reached it) and stops.
    void ResetToInitial();
    // ResetToInitial, then plays defaultState from the start as a fresh activation would.
    void Rebind();

    // The playing (or finished, held) state's name; empty when none.
    std::string CurrentState() const;
    bool HasState(const std::string& state) const;
    bool IsPlaying() const { return playing_; }
    // Completed passes plus the fraction of the current one (1 at the end of a finished state).
    float NormalizedTime() const;

    // Advances the current state by dt, applies its tracks and fires its due events. The
    // animation system calls it once a frame.
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassInfo<Animation>& c);

private:
    friend class AnimationSystem;

    enum class Channel { Position, Scale, Rotation, Color, Active };
    struct Binding {
        Ref<Object> target;
        Ref<Behaviour> colorOwner;  // colour and alpha tracks
    };
    struct InitialValue {
        Channel channel = Channel::Position;
        Ref<Object> target;
        Ref<Behaviour> colorOwner;
        Vec3 vector;
        Color color;
        bool active = true;
    };

    int FindState(const std::string& state) const;
    Object* Resolve(const std::string& path) const;
    // Binds the tracks of a state to their targets, logging missing ones.
    void Bind(const AnimationState& state, std::vector<Binding>& out, bool logMissing) const;
    void RecordInitial(const AnimationTrack& track, const Binding& binding);
    void RecordAllInitial();
    // Applies every track at time t; false when an active track switched this component off
    // or replaced its state.
    bool ApplyTracks(const AnimationState& state, double t);
    // "Animation of \"Path\"", for log lines.
    std::string Label() const;

    // Runtime state; never copied.
    int current_ = -1;
    double time_ = 0;
    int passes_ = 0;
    bool playing_ = false;
    bool passFresh_ = false;  // no event of the current pass has been considered yet
    std::int64_t holdFrame_ = -1;  // started during this frame's animation step
    std::uint64_t generation_ = 0;  // changes with every Play, Stop and reset
    std::vector<Binding> bindings_;
    std::vector<int> eventOrder_;
    std::vector<int> dueScratch_;
    std::vector<InitialValue> initial_;
    bool initialRecorded_ = false;
    AnimationSystem* system_ = nullptr;
    std::size_t systemIndex_ = 0;
};

} // namespace kap
