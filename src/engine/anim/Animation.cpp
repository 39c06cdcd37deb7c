/*
 * Plays named states of keyframe tracks and timed operation calls on an object and its
 * descendants. The FieldTraits parsers turn JSON into states and report faults with their path,
 * keeping what is still usable. Play picks a state, binds its tracks to targets and orders its
 * events; Advance then moves the time each step, writes the sampled values and calls the events
 * that came due. The values found before the first change are kept so that ResetToInitial can
 * restore them. Since hooks and events may replay, disable or destroy the component, generation_
 * and a life token tell running loops when to stop.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace kap {
namespace {

// Frame times add up with rounding errors; an event or an end this close counts as reached.
constexpr double kTimeEpsilon = 1e-5;
// A huge frame over a short looping state fires at most this many passes of events.
constexpr int kMaxPassesPerStep = 64;

struct PropertyName {
    AnimProperty property;
    const char* name;
};
// Serves both directions, parsing a name and printing one, so a new property needs its entry here
// as well as in each switch over the properties.
constexpr PropertyName kPropertyNames[] = {
    {AnimProperty::Position, "position"}, {AnimProperty::PositionX, "position.x"},
    {AnimProperty::PositionY, "position.y"}, {AnimProperty::Scale, "scale"},
    {AnimProperty::Rotation, "rotation"}, {AnimProperty::Color, "color"},
    {AnimProperty::Alpha, "alpha"}, {AnimProperty::Active, "active"},
};

bool IsVectorProperty(AnimProperty p) { return p == AnimProperty::Position || p == AnimProperty::Scale; }
bool IsColorProperty(AnimProperty p) { return p == AnimProperty::Color || p == AnimProperty::Alpha; }

// Reads one key value into key.value. Returns how many components it gave (2 or 3 for
// vectors, 4 for colours, 1 otherwise) or 0 after logging what was wrong.
int ParseKeyValue(AnimProperty property, const Json& v, AnimationKey& key, FieldContext& ctx) {
    switch (property) {
    case AnimProperty::Position:
    case AnimProperty::Scale: {
        // A single number scales x and y alike and counts as two components, so z is left alone:
        // 1.5 gives [1.5, 1.5].
        if (property == AnimProperty::Scale && IsFloatNumber(v)) {
            key.value[0] = key.value[1] = v.get<float>();
            return 2;
        }
        bool ok = v.is_array() && (v.size() == 2 || v.size() == 3);
        for (std::size_t i = 0; ok && i < v.size(); ++i)
            ok = IsFloatNumber(v[i]);
        if (!ok) {
            ctx.Error(std::string("expected ") +
                      (property == AnimProperty::Scale ? "a scale [x, y], [x, y, z] or one number"
                                                       : "a position [x, y] or [x, y, z]") +
                      ", got " + v.dump());
            return 0;
        }
        for (std::size_t i = 0; i < v.size(); ++i)
            key.value[i] = v[i].get<float>();
        return static_cast<int>(v.size());
    }
    case AnimProperty::PositionX:
    case AnimProperty::PositionY:
    case AnimProperty::Rotation:
    case AnimProperty::Alpha:
        if (!IsFloatNumber(v)) {
            ctx.Error(std::string("expected a number for ") + AnimPropertyName(property) + ", got " + v.dump());
            return 0;
        }
        key.value[0] = v.get<float>();
        return 1;
    case AnimProperty::Color: {
        Color c;
        if (!FieldTraits<Color>::Set(c, v, ctx))
            return 0;
        key.value[0] = c.r;
        key.value[1] = c.g;
        key.value[2] = c.b;
        key.value[3] = c.a;
        return 4;
    }
    case AnimProperty::Active:
        if (!v.is_boolean()) {
            ctx.Error("expected true or false for active, got " + v.dump());
            return 0;
        }
        key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
        return 1;
    }
    // Reached only with a property value outside the enumeration; 0 makes the caller drop the key.
    return 0;
}

bool ReadTime(const Json& v, float& out, FieldContext& ctx, const char* what) {
    // The type is tested first, so the number is only read from a value that is one. out stays
    // unchanged on failure.
    if (!IsFloatNumber(v) || v.get<double>() < 0) {
        ctx.Error(std::string("expected ") + what + " in seconds (a number, not negative), got " + v.dump());
        return false;
    }
    out = v.get<float>();
    return true;
}

// Needs at least one key, sorted by time. Before the first key its value holds, after the last key
// that one's; between two keys the value is blended or, with Step, stays at the earlier key.
void Sample(const AnimationTrack& track, double t, float out[4]) {
    const auto& keys = track.keys;
    const AnimationKey* from = &keys.front();
    const AnimationKey* to = nullptr;
    float f = 0;
    if (t > keys.front().time) {
        if (t >= keys.back().time) {
            from = &keys.back();
        } else {
            // Finds the first key later than t, so the one before it is at or before t; it exists
            // because t lies after the first key. Of several keys with the same time the last one
            // wins, which makes a sudden jump possible.
            auto it = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](double time, const AnimationKey& k) { return time < k.time; });
            from = &*(it - 1);
            if (track.interpolation == AnimInterpolation::Linear && it->time > from->time) {
                to = &*it;
                // Share of the way between the two keys. With value 10 at 0 s and 30 at 2 s, t =
                // 0.5 gives f = 0.25 and the value 15.
                f = static_cast<float>((t - from->time) / (to->time - from->time));
            }
        }
    }
    for (int i = 0; i < 4; ++i)
        out[i] = to ? Lerp(from->value[i], to->value[i], f) : from->value[i];
}

} // namespace

const char* AnimPropertyName(AnimProperty property) {
    for (auto& p : kPropertyNames)
        if (p.property == property)
            return p.name;
    return "?";
}

bool ParseAnimProperty(const std::string& name, AnimProperty& out) {
    for (auto& p : kPropertyNames)
        if (name == p.name) {
            out = p.property;
            return true;
        }
    return false;
}

// Two kinds of failure are kept apart: valid is cleared when the track cannot play at all, while a
// false return alone reports a fault in a track that still plays with what could be read.
bool FieldTraits<AnimationTrack>::Set(AnimationTrack& track, const Json& v, FieldContext& ctx) {
    track = AnimationTrack{};
    if (!v.is_object()) {
        ctx.Error("expected a track {\"path\", \"property\", \"keys\"}, got " + v.dump());
        track.valid = false;
        return false;
    }
    const std::string base = ctx.jsonPath;
    bool ok = true;
    for (auto& [key, value] : v.items()) {
        ctx.jsonPath = base + "." + key;
        if (key == "path") {
            // The parser is called before the old result is joined in, so that later faults are
            // still reported after an earlier one.
            ok = FieldTraits<std::string>::Set(track.path, value, ctx) && ok;
        } else if (key == "interpolation") {
            if (value == "linear") {
                track.interpolation = AnimInterpolation::Linear;
            } else if (value == "step") {
                track.interpolation = AnimInterpolation::Step;
            } else {
                ctx.Error("expected \"linear\" or \"step\", got " + value.dump());
                ok = false;
            }
        } else if (key != "property" && key != "keys" && key != "comment") {
            ctx.Error("unknown key \"" + key + "\" in a track (expected path, property, keys, interpolation)");
            ok = false;
        }
    }

    // Property and keys are read after the loop, in this order, because the form of a key value
    // depends on the property, wherever the two stand in the JSON object.
    ctx.jsonPath = base + ".property";
    auto prop = v.find("property");
    if (prop == v.end() || !prop->is_string() || !ParseAnimProperty(prop->get<std::string>(), track.property)) {
        if (prop == v.end())
            ctx.Error("a track needs a property");
        else
            ctx.Error("unknown property " + prop->dump() +
                      " (expected position, position.x, position.y, scale, rotation, color, alpha, active)");
        track.valid = false;
        ctx.jsonPath = base;
        return false;
    }
    // Active has no in-between values.
    if (track.property == AnimProperty::Active)
        track.interpolation = AnimInterpolation::Step;

    ctx.jsonPath = base + ".keys";
    auto keys = v.find("keys");
    if (keys == v.end() || !keys->is_array()) {
        ctx.Error("a track needs a list of keys [[time, value], ...]");
        track.valid = false;
        ctx.jsonPath = base;
        return false;
    }
    int withZ = 0;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const Json& k = (*keys)[i];
        ctx.jsonPath = base + ".keys[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 2) {
            ctx.Error("expected a key [time, value], got " + k.dump());
            ok = false;
            // A bad key is dropped and the others are kept; the track only becomes unusable if
            // none is left.
            continue;
        }
        AnimationKey key;
        std::string at = ctx.jsonPath;
        ctx.jsonPath = at + "[0]";
        if (!ReadTime(k[0], key.time, ctx, "a key time")) {
            ok = false;
            continue;
        }
        ctx.jsonPath = at + "[1]";
        int parts = ParseKeyValue(track.property, k[1], key, ctx);
        if (parts == 0) {
            ok = false;
            continue;
        }
        if (parts == 3)
            ++withZ;
        track.keys.push_back(key);
    }
    ctx.jsonPath = base + ".keys";
    if (track.keys.empty()) {
        ctx.Error("a track needs at least one usable key");
        track.valid = false;
        ctx.jsonPath = base;
        return false;
    }
    // Sample searches by time and needs this order. The sort is stable, so keys with equal times
    // keep their order in the list and the later one decides the value after a jump.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    if (IsVectorProperty(track.property)) {
        // z is driven only if every key gives it. With three keys of which two have a z, withZ is
        // 2, so z stays with the object and the mix is reported.
        track.drivesZ = withZ == static_cast<int>(track.keys.size());
        if (withZ > 0 && !track.drivesZ) {
            ctx.Error("the keys mix [x, y] and [x, y, z]; z is left alone");
            ok = false;
        }
    }
    ctx.jsonPath = base;
    return ok;
}

// An event that lacks a time or an op cannot fire; a bad arg or target or an unknown key is
// reported but leaves it in play.
bool FieldTraits<AnimationEvent>::Set(AnimationEvent& event, const Json& v, FieldContext& ctx) {
    event = AnimationEvent{};
    // Kept with the event so that a failing call at run time can name its place in the content.
    event.origin = {ctx.file, ctx.jsonPath};
    if (!v.is_object()) {
        ctx.Error("expected an event {\"time\", \"op\", \"arg\", \"target\"}, got " + v.dump());
        return false;
    }
    const std::string base = ctx.jsonPath;
    bool ok = true;
    bool usable = true;
    for (auto& [key, value] : v.items()) {
        ctx.jsonPath = base + "." + key;
        if (key == "time") {
            usable = ReadTime(value, event.time, ctx, "an event time") && usable;
        } else if (key == "op") {
            if (!value.is_string() || value.get<std::string>().empty()) {
                ctx.Error("expected an operation name (\"Op\" or \"Class.Op\"), got " + value.dump());
                usable = false;
            } else {
                event.op = value.get<std::string>();
            }
        } else if (key == "arg") {
            // Set in place: an object argument is resolved later through this address.
            ok = FieldTraits<Arg>::Set(event.arg, value, ctx) && ok;
        } else if (key == "target") {
            ok = FieldTraits<std::string>::Set(event.target, value, ctx) && ok;
        } else if (key != "comment") {
            ctx.Error("unknown key \"" + key + "\" in an event (expected time, op, arg, target)");
            ok = false;
        }
    }
    ctx.jsonPath = base;
    if (!v.contains("time")) {
        ctx.Error("an event needs a time");
        usable = false;
    }
    if (!v.contains("op")) {
        ctx.Error("an event needs an op");
        usable = false;
    }
    // An empty op marks the event as unusable; Play leaves such events out and the length check in
    // the state parser skips them.
    if (!usable)
        event.op.clear();
    return ok && usable;
}

// Parts that fail are reported and the rest of the state stays in place, so a false return does
// not mean that the state is empty.
bool FieldTraits<AnimationState>::Set(AnimationState& state, const Json& v, FieldContext& ctx) {
    state = AnimationState{};
    if (!v.is_object()) {
        ctx.Error("expected a state {\"name\", \"length\", \"loop\", \"tracks\", \"events\"}, got " + v.dump());
        return false;
    }
    const std::string base = ctx.jsonPath;
    bool ok = true;
    bool hasLength = false;
    for (auto& [key, value] : v.items()) {
        ctx.jsonPath = base + "." + key;
        if (key == "name") {
            ok = FieldTraits<std::string>::Set(state.name, value, ctx) && ok;
        } else if (key == "length") {
            // A length that cannot be read counts as none, so it is derived from the keys and
            // events below.
            hasLength = ReadTime(value, state.length, ctx, "a length");
            ok = hasLength && ok;
        } else if (key == "loop") {
            ok = FieldTraits<bool>::Set(state.loop, value, ctx) && ok;
        } else if (key == "tracks") {
            ok = FieldTraits<std::vector<AnimationTrack>>::Set(state.tracks, value, ctx) && ok;
        } else if (key == "events") {
            ok = FieldTraits<std::vector<AnimationEvent>>::Set(state.events, value, ctx) && ok;
        } else if (key != "comment") {
            ctx.Error("unknown key \"" + key + "\" in a state (expected name, length, loop, tracks, events)");
            ok = false;
        }
    }
    ctx.jsonPath = base;
    if (state.name.empty()) {
        ctx.Error("a state needs a name");
        ok = false;
    }
    if (!hasLength) {
        // Without a length the state lasts until its last key or event.
        for (auto& t : state.tracks)
            if (!t.keys.empty())
                state.length = std::max(state.length, t.keys.back().time);
        for (auto& e : state.events)
            state.length = std::max(state.length, e.time);
    }
    // Advance goes round once per length, so a loop of almost no length would use up its passes in
    // every frame.
    if (state.loop && state.length < AnimationState::kMinLoopLength) {
        ctx.Error("the looping state \"" + state.name + "\" needs a length of at least 0.01 s; it plays once");
        state.loop = false;
        ok = false;
    }
    // Runs after the length is settled. Events without an op were already reported and would only
    // be named twice.
    for (std::size_t i = 0; i < state.events.size(); ++i)
        if (!state.events[i].op.empty() && state.events[i].time > state.length + kTimeEpsilon) {
            ctx.jsonPath = base + ".events[" + std::to_string(i) + "].time";
            ctx.Error("the event lies after the state's length and never fires");
            ok = false;
        }
    ctx.jsonPath = base;
    return ok;
}

bool FieldTraits<std::vector<AnimationState>>::Set(std::vector<AnimationState>& states, const Json& v,
                                                    FieldContext& ctx) {
    if (!v.is_array()) {
        ctx.Error("expected a list of states");
        return false;
    }
    // Parsed in place: object arguments of events are resolved later by address.
    states.clear();
    // Sized once before parsing: growing the list later would move the states and break the
    // addresses kept for the event arguments.
    states.resize(v.size());
    const std::string base = ctx.jsonPath;
    bool ok = true;
    for (std::size_t i = 0; i < v.size(); ++i) {
        ctx.jsonPath = base + "[" + std::to_string(i) + "]";
        ok = FieldTraits<AnimationState>::Set(states[i], v[i], ctx) && ok;
        // Compares with the earlier states only, so each repeated name is reported once, at the
        // later entry. FindState returns the first match, so the later state cannot be reached by
        // name.
        for (std::size_t j = 0; j < i; ++j)
            if (!states[i].name.empty() && states[j].name == states[i].name) {
                ctx.jsonPath = base + "[" + std::to_string(i) + "].name";
                ctx.Error("a second state named \"" + states[i].name + "\"; the first one plays");
                ok = false;
                break;
            }
    }
    ctx.jsonPath = base;
    return ok;
}

// Copies only what the content sets. Bindings and initial values refer to the objects of the other
// animation and its time belongs to its own run, so the copy starts without them.
Animation::Animation(const Animation& other)
    : Behaviour(other), states(other.states), defaultState(other.defaultState), playOnEnable(other.playOnEnable) {}

// A component can go without being disabled first, so it takes itself off the system here too;
// otherwise the system would keep stepping it.
Animation::~Animation() {
    if (system_)
        system_->Remove(*this);
}

std::string Animation::Label() const {
    return "animation on \"" + (gameObject() ? GetObject().Path() : std::string("?")) + "\"";
}

int Animation::FindState(const std::string& state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state)
            return static_cast<int>(i);
    return -1;
}

bool Animation::HasState(const std::string& state) const { return FindState(state) >= 0; }

// Gives an empty string when no state is selected. A state that has played to its end is still the
// current one, until Stop, a reset or disabling clears it.
std::string Animation::CurrentState() const {
    if (current_ < 0 || current_ >= static_cast<int>(states.size()))
        return {};
    return states[current_].name;
}

// Whole passes plus the share of the current one: two finished passes and 0.5 s into a 1 s loop
// give 2.5. A finished single play gives 1.
float Animation::NormalizedTime() const {
    if (current_ < 0 || current_ >= static_cast<int>(states.size()))
        return 0;
    double length = states[current_].length;
    // Without a length there is nothing to divide by, so the value jumps from 0 while playing to 1
    // once finished.
    if (length <= 0)
        return playing_ ? 0.0f : 1.0f;
    return static_cast<float>(passes_ + time_ / length);
}

// An empty path means the animation's own object. The result may be null.
Object* Animation::Resolve(const std::string& path) const {
    Object& self = GetObject();
    return path.empty() ? &self : self.FindPath(path);
}

// Makes one binding per track at the same index. A track without a usable target keeps an empty
// binding, which ApplyTracks and RecordInitial skip, so the other tracks still play.
void Animation::Bind(const AnimationState& state, std::vector<Binding>& out, bool logMissing) const {
    out.assign(state.tracks.size(), Binding{});
    for (std::size_t i = 0; i < state.tracks.size(); ++i) {
        const AnimationTrack& track = state.tracks[i];
        if (!track.valid)
            continue;
        Object* target = Resolve(track.path);
        if (!target) {
            if (logMissing)
                LogError("content error: " + Label() + ", state \"" + state.name + "\": no object at path \"" +
                         track.path + "\" for its " + AnimPropertyName(track.property) + " track");
            continue;
        }
        out[i].target = Ref<Object>(target);
        if (!IsColorProperty(track.property))
            continue;
        // The first component that offers a colour gets the track, so component order matters on
        // an object with several.
        for (auto& c : target->Components())
            if (c->AnimatedColor()) {
                out[i].colorOwner = Ref<Behaviour>(c.get());
                break;
            }
        if (!out[i].colorOwner && logMissing)
            LogError("content error: " + Label() + ", state \"" + state.name + "\": \"" + target->Path() +
                     "\" has no component with a colour (image, text or sprite) for its " +
                     AnimPropertyName(track.property) + " track");
    }
}

// Position, position.x and position.y share one channel that stores the whole vector, so a reset
// restores all of it whichever track moved it.
void Animation::RecordInitial(const AnimationTrack& track, const Binding& binding) {
    Object* target = binding.target.Get();
    if (!target)
        return;
    InitialValue value;
    value.target = binding.target;
    switch (track.property) {
    case AnimProperty::Position:
    case AnimProperty::PositionX:
    case AnimProperty::PositionY:
        value.channel = Channel::Position;
        value.vector = target->localPosition;
        break;
    case AnimProperty::Scale:
        value.channel = Channel::Scale;
        value.vector = target->localScale;
        break;
    case AnimProperty::Rotation:
        value.channel = Channel::Rotation;
        value.vector = target->localEulerAngles;
        break;
    case AnimProperty::Color:
    case AnimProperty::Alpha: {
        Behaviour* owner = binding.colorOwner.Get();
        Color* color = owner ? owner->AnimatedColor() : nullptr;
        if (!color)
            return;
        value.channel = Channel::Color;
        value.colorOwner = binding.colorOwner;
        value.color = *color;
        break;
    }
    case AnimProperty::Active:
        value.channel = Channel::Active;
        value.active = target->ActiveSelf();
        break;
    }
    // The first recorded value stays. A later one may already have been changed by a track, and
    // keeping it would make the reset return to a pose in mid-animation. Colours are told apart by
    // component, the other channels by object.
    for (auto& known : initial_) {
        if (known.channel != value.channel)
            continue;
        if (value.channel == Channel::Color ? known.colorOwner == value.colorOwner : known.target == value.target)
            return;
    }
    initial_.push_back(value);
}

// Covers all states, not just the one to be played, and must run before any track writes. Targets
// that are not there yet are passed over quietly; Play reports them when they matter.
void Animation::RecordAllInitial() {
    if (initialRecorded_)
        return;
    initialRecorded_ = true;
    std::vector<Binding> bindings;
    for (auto& state : states) {
        Bind(state, bindings, false);
        for (std::size_t i = 0; i < state.tracks.size(); ++i)
            RecordInitial(state.tracks[i], bindings[i]);
    }
}

void Animation::Awake() { RecordAllInitial(); }

// Joins the system that steps animations and starts the default state. Without an engine neither
// happens.
void Animation::OnEnable() {
    Engine* engine = GetObject().GetEngine();
    if (!engine)
        return;
    if (!system_)
        engine->Get<AnimationSystem>().Add(*this);
    // A sibling's Awake or OnEnable may already have started a state.
    if (current_ < 0 && playOnEnable && !defaultState.empty())
        Play(defaultState);
}

void Animation::OnDisable() {
    // Tells a step that is running further up the call stack to stop, as this may be called from
    // one of its own tracks or events.
    ++generation_;
    playing_ = false;
    // Clearing the state lets the next OnEnable start the default state again from the beginning.
    current_ = -1;
    if (system_)
        system_->Remove(*this);
}

// Starts a state from 0, also when it is already playing. Nothing is written to the targets yet;
// the first values and the events at time 0 come with the next Advance. An unknown name or an
// inactive component leaves the current play as it was.
void Animation::Play(std::string state) {
    int index = FindState(state);
    if (index < 0) {
        LogError("content error: " + Label() + " has no state \"" + state + "\"");
        return;
    }
    if (!IsActiveAndEnabled()) {
        LogWarning(Label() + " is inactive; state \"" + state + "\" is not played");
        return;
    }
    // Needed here as well as in Awake, because another component's hook may call Play before this
    // one's Awake has run.
    RecordAllInitial();
    ++generation_;
    current_ = index;
    time_ = 0;
    passes_ = 0;
    playing_ = true;
    // Makes the first step include its start time; without it, events at time 0 would be left out.
    passFresh_ = true;
    Engine* engine = GetObject().GetEngine();
    // A state started during the system's step, for example by an event, waits for the next frame.
    // Otherwise it would depend on the stepping order whether it moves in this frame. Outside a
    // step, -1 means no wait.
    holdFrame_ = system_ && system_->Stepping() && engine ? engine->Frame().frameCount : -1;

    const AnimationState& s = states[index];
    // Bound anew at each Play, so objects created or replaced since the last one are found.
    Bind(s, bindings_, true);
    // Targets that did not exist at Awake get their initial values now, before any change.
    for (std::size_t i = 0; i < s.tracks.size(); ++i)
        RecordInitial(s.tracks[i], bindings_[i]);
    eventOrder_.clear();
    for (std::size_t i = 0; i < s.events.size(); ++i)
        if (!s.events[i].op.empty())
            eventOrder_.push_back(static_cast<int>(i));
    // Sorted through indices, so the events themselves keep their addresses. Events at the same
    // time fire in the order they are listed.
    std::stable_sort(eventOrder_.begin(), eventOrder_.end(),
                     [&s](int a, int b) { return s.events[a].time < s.events[b].time; });
}

// Targets keep the values they have at this moment; ResetToInitial is the call that puts them
// back.
void Animation::Stop() {
    ++generation_;
    playing_ = false;
    current_ = -1;
}

// Stops the play first, so that no step in progress writes over the restored values. Targets
// destroyed since they were recorded are skipped.
void Animation::ResetToInitial() {
    ++generation_;
    playing_ = false;
    current_ = -1;
    std::weak_ptr<void> life = LifeToken();
    // A copy: switching an object on or off runs hooks that may play or reset this animation.
    std::vector<InitialValue> values = initial_;
    for (auto& value : values) {
        Object* target = value.target.Get();
        if (!target)
            continue;
        switch (value.channel) {
        case Channel::Position: target->localPosition = value.vector; break;
        case Channel::Scale: target->localScale = value.vector; break;
        case Channel::Rotation: target->localEulerAngles = value.vector; break;
        case Channel::Color:
            if (Behaviour* owner = value.colorOwner.Get())
                if (Color* color = owner->AnimatedColor()) {
                    *color = value.color;
                    owner->ColorChanged();
                }
            break;
        case Channel::Active:
            target->SetActive(value.active);
            // The switched object's hooks may have destroyed this component, so no member may be
            // used after that.
            if (life.expired())
                return;
            break;
        }
    }
}

// Resets and then starts over as OnEnable would, but it also replaces a state that a hook started
// during the reset.
void Animation::Rebind() {
    std::weak_ptr<void> life = LifeToken();
    ResetToInitial();
    if (life.expired())
        return;
    if (IsActiveAndEnabled() && playOnEnable && !defaultState.empty())
        Play(defaultState);
}

// Writes the values for time t in track order, so of two tracks on the same property the later one
// wins. False tells Advance to stop at once, because a hook has destroyed, replayed or switched
// off this animation.
bool Animation::ApplyTracks(const AnimationState& state, double t) {
    std::weak_ptr<void> life = LifeToken();
    // Remembered to notice a change: Play, Stop, a reset and OnDisable each raise the counter.
    const std::uint64_t generation = generation_;
    std::size_t count = std::min(state.tracks.size(), bindings_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const AnimationTrack& track = state.tracks[i];
        if (!track.valid || track.keys.empty())
            continue;
        Object* target = bindings_[i].target.Get();
        if (!target)
            continue;
        float v[4];
        Sample(track, t, v);
        switch (track.property) {
        case AnimProperty::Position:
            target->localPosition.x = v[0];
            target->localPosition.y = v[1];
            // Without a z in all keys, the depth of the object stays as other code set it.
            if (track.drivesZ)
                target->localPosition.z = v[2];
            break;
        case AnimProperty::PositionX: target->localPosition.x = v[0]; break;
        case AnimProperty::PositionY: target->localPosition.y = v[0]; break;
        case AnimProperty::Scale:
            target->localScale.x = v[0];
            target->localScale.y = v[1];
            if (track.drivesZ)
                target->localScale.z = v[2];
            break;
        case AnimProperty::Rotation: target->localEulerAngles.z = v[0]; break;
        case AnimProperty::Color:
        case AnimProperty::Alpha: {
            Behaviour* owner = bindings_[i].colorOwner.Get();
            Color* color = owner ? owner->AnimatedColor() : nullptr;
            if (!color)
                break;
            if (track.property == AnimProperty::Color)
                *color = {v[0], v[1], v[2], v[3]};
            else
                color->a = v[0];
            owner->ColorChanged();
            if (life.expired() || generation != generation_)
                return false;
            break;
        }
        case AnimProperty::Active: {
            bool on = v[0] >= 0.5f;
            // SetActive is called only on a real change, so a track that holds its value does not
            // act on the object again each frame.
            if (target->ActiveSelf() == on)
                break;
            // Hooks run here: they may switch this animation off, replay it or destroy it.
            target->SetActive(on);
            if (life.expired() || generation != generation_ || !IsActiveAndEnabled())
                return false;
            break;
        }
        }
    }
    return true;
}

// Works in three steps: move the time and collect the events passed, write the tracks, then call
// the events. Events thus find the targets in this frame's pose.
void Animation::Advance(float dt) {
    if (!playing_ || current_ < 0 || current_ >= static_cast<int>(states.size()) || !IsActiveAndEnabled())
        return;
    if (Engine* engine = GetObject().GetEngine(); engine && holdFrame_ == engine->Frame().frameCount)
        return;
    holdFrame_ = -1;

    const AnimationState& s = states[current_];
    const double length = std::max(0.0f, s.length);
    // Shorter loops are refused at load; one set from code plays once rather than spin.
    const bool loop = s.loop && length >= AnimationState::kMinLoopLength;
    dueScratch_.clear();
    // Takes events after from and up to to, so one on the border between two frames fires once.
    // Both ends shift by the same tolerance: if a frame ends at 0.499995, an event at 0.5 fires
    // then and is left out of the next frame. A fresh pass also includes its start.
    auto collect = [&](double from, double to, bool includeFrom) {
        for (int index : eventOrder_) {
            double t = s.events[index].time;
            bool after = includeFrom ? t >= from - kTimeEpsilon : t > from + kTimeEpsilon;
            if (after && t <= to + kTimeEpsilon)
                dueScratch_.push_back(index);
        }
    };

    double t = time_;
    // A negative frame time counts as 0, so time never runs backwards.
    double remaining = std::max(0.0, static_cast<double>(dt));
    bool finished = false;
    int wraps = 0;
    for (;;) {
        double end = t + remaining;
        if (!loop) {
            finished = end >= length - kTimeEpsilon;
            // Cut to the length, so the last frame shows the end pose and events at the very end
            // still fire.
            if (finished)
                end = length;
            collect(t, end, passFresh_);
            t = end;
            passFresh_ = false;
            break;
        }
        if (end < length - kTimeEpsilon) {
            collect(t, end, passFresh_);
            t = end;
            passFresh_ = false;
            break;
        }
        // The pass ends within this frame; the next one starts at 0 and fires its events again.
        collect(t, length, passFresh_);
        // What is left of the frame goes into the next pass. In a 1 s loop at 0.9 with dt 0.3, the
        // events up to 1 are collected, then 0.2 remains and those from 0 to 0.2 follow.
        remaining = std::max(0.0, end - length);
        t = 0;
        passFresh_ = true;
        ++passes_;
        if (++wraps >= kMaxPassesPerStep) {
            // The passes left are skipped. What remains ends inside the next pass, so the loop
            // ends with it: length is far above kTimeEpsilon.
            remaining = std::fmod(remaining, length);
            if (remaining >= length - kTimeEpsilon)
                remaining = 0;
        }
    }
    time_ = t;

    std::weak_ptr<void> life = LifeToken();
    // Taken before the first hook can run; a different value later means that the events collected
    // here belong to a play that is over.
    const std::uint64_t generation = generation_;
    if (!ApplyTracks(s, t))
        return;
    // Cleared before the events are called, so that an event at the end can start the next state
    // without having its play switched off again.
    if (finished)
        playing_ = false;

    for (std::size_t k = 0; k < dueScratch_.size(); ++k) {
        // Copies: the call may destroy this component and the event with it.
        const AnimationEvent& event = s.events[dueScratch_[k]];
        std::string op = event.op;
        Arg arg = event.arg;
        CallOrigin origin = event.origin;
        // Looked up at the moment of the call, so a target made by an earlier event of the same
        // frame is found. A missing one is reported and the other events still fire.
        Object* target = Resolve(event.target);
        if (!target) {
            LogError("content error: " + origin.file + " at " + origin.path + ": " + Label() +
                     " has no object at path \"" + event.target + "\" for \"" + op + "\"");
            continue;
        }
        ClassRegistry::Instance().Call(*target, op, arg, origin);
        // This test must come first, since the next one reads members that are gone if the call
        // destroyed the component.
        if (life.expired())
            return;
        if (generation != generation_ || !IsActiveAndEnabled())
            return;
    }
}

// These names are the ones content uses for fields and operations, so renaming one here breaks the
// content that refers to it.
void Animation::Describe(ClassInfo<Animation>& c) {
    c.field("states", &Animation::states)
        .field("defaultState", &Animation::defaultState)
        .field("playOnEnable", &Animation::playOnEnable)
        .op("Play", &Animation::Play)
        .op("Stop", &Animation::Stop)
        .op("ResetToInitial", &Animation::ResetToInitial)
        .op("Rebind", &Animation::Rebind);
}

} // namespace kap
