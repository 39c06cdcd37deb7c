/*
 * Advances the bodies of one engine by one frame and turns overlapping colliders into Enter and
 * Exit calls. Step rebuilds a list of entries from the active objects each time; between frames
 * only contacts_ remembers what was touching. Within a substep the order is fixed: Integrate moves
 * the objects, RefreshShapes brings the entries up to date, FindPairs lists the overlaps, and
 * Resolve pushes solid ones apart. Afterwards the pairs are compared with contacts_, which is
 * replaced before the first handler runs.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <map>
#include <cmath>

namespace kap {

// One collider as seen during a single Step. The index in the entry list doubles as the hierarchy
// order, so the list must not be reordered. The raw pointers are used only before the reports
// start, since handlers may destroy what they point to.
struct PhysicsWorld::Entry {
    Collider2D* collider = nullptr;
    Rigidbody2D* body = nullptr;  // active, enabled and simulated, or null
    Shape2D shape;
    Rect bounds;
    bool moving = false;          // dynamic or kinematic
    bool dynamic = false;
    bool present = false;         // has a shape with area
};

namespace {

// The nearest body on the collider's object or a parent, whatever its state.
Rigidbody2D* NearestBody(const Collider2D& c) {
    // The search ends at the first body found, even a disabled one. Step then treats the collider
    // as having no body instead of attaching it to another body higher up.
    for (const Object* o = &c.GetObject(); o; o = o->Parent())
        if (auto* body = o->GetComponent<Rigidbody2D>())
            return body;
    return nullptr;
}

// The comparisons include equality, so boxes that merely share an edge still reach the exact test,
// which counts touching as overlap.
bool BoundsTouch(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

using PairKey = std::pair<const Collider2D*, const Collider2D*>;

// Puts the two addresses in a fixed order, so (a, b) and (b, a) give the same key.
PairKey KeyOf(const Collider2D* a, const Collider2D* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) { engine_.AddSystem(Phase::Physics, this); }

PhysicsWorld::~PhysicsWorld() { engine_.RemoveSystem(this); }

PhysicsWorld& PhysicsWorld::For(Engine& engine) { return engine.Get<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find(const Engine& engine) { return engine.TryGet<PhysicsWorld>(); }

bool PhysicsWorld::Touching(const Collider2D& a, const Collider2D& b) const {
    PairKey key = KeyOf(&a, &b);
    // The stored addresses are compared only while both references are alive; a destroyed
    // collider's address could by now belong to a new one.
    for (auto& c : contacts_)
        if (c.a && c.b && KeyOf(c.keyA, c.keyB) == key)
            return true;
    return false;
}

// Velocity is updated before position, so a body already moves by this step's gain. From rest with
// gravity -9.81, scale 1 and dt 0.1, velocity becomes -0.981 and the body drops 0.0981.
void PhysicsWorld::Integrate(std::vector<Rigidbody2D*>& bodies, float dt) {
    if (dt <= 0)
        return;
    for (Rigidbody2D* body : bodies) {
        if (body->bodyType == RigidbodyType2D::Static)
            continue;
        if (body->bodyType == RigidbodyType2D::Dynamic)
            body->velocity = body->velocity + gravity_ * (body->gravityScale * dt);
        Vec2 delta = body->velocity * dt;
        if (delta.x == 0 && delta.y == 0)
            continue;
        Object& o = body->GetObject();
        o.SetWorldPosition(o.WorldPosition() + Vec3{delta.x, delta.y, 0});
    }
}

// Shifts the object and the entries attached to this body together. Otherwise a later pair in the
// same substep would be tested against the old place and pushed out a second time.
void PhysicsWorld::MoveBody(std::vector<Entry>& entries, Rigidbody2D* body, Vec2 delta) {
    Object& o = body->GetObject();
    o.SetWorldPosition(o.WorldPosition() + Vec3{delta.x, delta.y, 0});
    for (auto& e : entries)
        if (e.body == body) {
            e.shape.Translate(delta);
            e.bounds.x += delta.x;
            e.bounds.y += delta.y;
        }
}

// The normal points from a to b, so a is pushed along -n and b along +n. Entries without a dynamic
// body are never moved here.
void PhysicsWorld::Resolve(std::vector<Entry>& entries, Entry& a, Entry& b) {
    if (!a.dynamic && !b.dynamic)
        return;
    // Earlier pushes this step may have moved either side already.
    auto pen = Overlap(a.shape, b.shape);
    // The pair may have been separated by an earlier push, or may touch at depth 0; it remains a
    // contact but needs no correction.
    if (!pen || pen->depth <= 0)
        return;
    Vec2 n = pen->normal;
    float depth = pen->depth;
    if (a.dynamic && b.dynamic) {
        // The lower limit on mass keeps a zero or negative mass from dividing by zero or reversing
        // the push.
        float invA = 1.0f / std::max(a.body->mass, 1e-6f), invB = 1.0f / std::max(b.body->mass, 1e-6f);
        float sum = invA + invB;
        // Negative means the bodies are closing in. Bodies already separating keep their
        // velocities and are only moved apart.
        float approach = Dot(b.body->velocity - a.body->velocity, n);
        if (approach < 0) {
            // Leaves both with the same speed along n, without bounce. With masses 1 and 3 and
            // speeds 4 and 0 towards b, sum is 4/3 and the impulse 3, so a drops to 1 and b rises
            // to 1.
            float impulse = -approach / sum;
            a.body->velocity = a.body->velocity - n * (impulse * invA);
            b.body->velocity = b.body->velocity + n * (impulse * invB);
        }
        Rigidbody2D* bodyB = b.body;
        // The lighter body gives way more: with masses 1 and 3, a moves 3/4 of the depth and b
        // 1/4.
        MoveBody(entries, a.body, n * (-depth * invA / sum));
        MoveBody(entries, bodyB, n * (depth * invB / sum));
    } else if (a.dynamic) {
        // Only the part of the velocity that runs into b is removed; motion along the surface is
        // kept, so the body can slide.
        float into = Dot(a.body->velocity, n);
        if (into > 0)
            a.body->velocity = a.body->velocity - n * into;
        MoveBody(entries, a.body, n * -depth);
    } else {
        // The sign test is reversed here, because n leads away from a and a negative value means b
        // is heading into it.
        float into = Dot(b.body->velocity, n);
        if (into < 0)
            b.body->velocity = b.body->velocity - n * into;
        MoveBody(entries, b.body, n * depth);
    }
}

void PhysicsWorld::RefreshShapes(std::vector<Entry>& entries, bool movingOnly) {
    for (auto& e : entries) {
        if (movingOnly && !e.moving)
            continue;
        // A collider without a shape keeps its old shape and bounds in the entry, so readers must
        // check present first.
        auto shape = e.collider->WorldShape();
        e.present = shape.has_value();
        if (shape) {
            e.shape = *shape;
            e.bounds = shape->Bounds();
        }
    }
}

// Picks the count from the worst ratio of travel to half the smaller side of the bounds. At speed
// 30, without gravity, and dt 0.02 a body travels 0.6; with a smaller side of 0.5 the ratio is
// 2.4, giving 3 substeps.
int PhysicsWorld::Substeps(const std::vector<Entry>& entries, float dt) const {
    constexpr int kMaxSubsteps = 16;
    // Starting at 1 guarantees one pass, so contacts are still found when nothing moves or dt is
    // 0.
    float needed = 1;
    for (auto& e : entries) {
        if (!e.present || !e.moving)
            continue;
        Vec2 v = e.body->velocity;
        // Integrate will add this gain during the frame, so it has to count towards the expected
        // travel.
        if (e.dynamic)
            v = v + gravity_ * (e.body->gravityScale * dt);
        float extent = std::min(e.bounds.w, e.bounds.h);
        if (extent > 0)
            needed = std::max(needed, Length(v) * dt / (0.5f * extent));
    }
    // The limit is applied before the cast, because a huge float would not fit an int.
    return static_cast<int>(std::min<float>(kMaxSubsteps, std::ceil(needed)));
}

std::vector<std::pair<int, int>> PhysicsWorld::FindPairs(const std::vector<Entry>& entries) const {
    // Sweep along x over the bounds, then the exact test; pairs in hierarchy order.
    std::vector<int> byX;
    byX.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].present)
            byX.push_back(static_cast<int>(i));
    // Sorting by left edge lets the inner loop stop at the first box that starts beyond the
    // current right edge, as all later ones start at least as far right. For spans 0..2, 1..3 and
    // 5..6, the first is tested against the second and the loop ends at 5.
    std::sort(byX.begin(), byX.end(), [&](int i, int j) { return entries[i].bounds.x < entries[j].bounds.x; });
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t s = 0; s < byX.size(); ++s) {
        const Entry& ei = entries[byX[s]];
        float right = ei.bounds.x + ei.bounds.w;
        for (std::size_t t = s + 1; t < byX.size() && entries[byX[t]].bounds.x <= right; ++t) {
            const Entry& ej = entries[byX[t]];
            if (!ei.moving && !ej.moving)
                continue;
            if (ei.body && ei.body == ej.body)
                continue;
            if (!BoundsTouch(ei.bounds, ej.bounds) || !Overlap(ei.shape, ej.shape))
                continue;
            // The smaller index goes first, so the first side is the earlier one in the hierarchy
            // and the same pair looks identical in each substep.
            pairs.emplace_back(std::min(byX[s], byX[t]), std::max(byX[s], byX[t]));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

void PhysicsWorld::Step(Engine& engine, Phase) {
    // The contact list is checked too: after the last collider is disabled the member count can be
    // 0 while contacts still await their Exit.
    if (members_ == 0 && contacts_.empty())
        return;

    // Colliders and bodies of active objects, in hierarchy order.
    std::vector<Collider2D*> colliders;
    std::vector<Rigidbody2D*> bodies;
    engine.ForEachObject(
        [&](Object& o) {
            for (auto& c : o.Components()) {
                if (!c->IsActiveAndEnabled())
                    continue;
                if (auto* collider = dynamic_cast<Collider2D*>(c.get()))
                    colliders.push_back(collider);
                else if (auto* body = dynamic_cast<Rigidbody2D*>(c.get()); body && body->simulated)
                    bodies.push_back(body);
            }
            return true;
        },
        IncludeInactive::No);

    std::vector<Entry> entries;
    entries.reserve(colliders.size());
    for (Collider2D* c : colliders) {
        Entry e;
        e.collider = c;
        if (Rigidbody2D* body = NearestBody(*c); body && body->IsActiveAndEnabled()) {
            // A body that is not simulated takes its colliders out of the step, whereas a disabled
            // body leaves them in as static ones.
            if (!body->simulated)
                continue;
            e.body = body;
            e.moving = body->bodyType != RigidbodyType2D::Static;
            e.dynamic = body->bodyType == RigidbodyType2D::Dynamic;
        }
        entries.push_back(e);
    }
    // Fills all shapes once. Static entries are not refreshed again in this step, and Substeps
    // needs the bounds.
    RefreshShapes(entries, false);

    // A fast body moves in several smaller steps, so that it cannot pass through a thin ground
    // within one frame. Every pair that touched in any of them is a contact of this frame.
    float dt = engine.Frame().deltaTime;
    int substeps = Substeps(entries, dt);
    std::vector<std::pair<int, int>> pairs;
    for (int s = 0; s < substeps; ++s) {
        Integrate(bodies, dt / static_cast<float>(substeps));
        // Integrate moves objects but not entries, so the moving shapes must be read again before
        // pairs are sought.
        RefreshShapes(entries, true);
        auto touching = FindPairs(entries);
        // The pairs are collected before any push, so a pair that Resolve separates still counts
        // as a contact. A trigger on either side stays in the list but is not pushed.
        for (auto& [i, j] : touching)
            if (!entries[i].collider->isTrigger && !entries[j].collider->isTrigger)
                Resolve(entries, entries[i], entries[j]);
        pairs.insert(pairs.end(), touching.begin(), touching.end());
    }
    // A pair that touched in three substeps is listed three times; sorting brings the copies
    // together so that unique can drop them.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

    // Which contacts go on, which ended and which began.
    std::map<PairKey, int> found;
    for (std::size_t k = 0; k < pairs.size(); ++k)
        found.emplace(KeyOf(entries[pairs[k].first].collider, entries[pairs[k].second].collider), static_cast<int>(k));
    std::vector<bool> continuing(pairs.size(), false);
    std::vector<Contact> next, ended, began;
    for (auto& c : contacts_) {
        // A contact that lost a collider is never looked up, since its old address might match a
        // new collider. It goes straight to the ended ones.
        auto it = c.a && c.b ? found.find(KeyOf(c.keyA, c.keyB)) : found.end();
        if (it != found.end()) {
            continuing[it->second] = true;
            // The old record is carried over rather than rebuilt, which preserves its side order
            // and its trigger kind for the later Exit.
            next.push_back(c);
        } else {
            ended.push_back(c);
        }
    }
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        if (continuing[k])
            continue;
        Entry& a = entries[pairs[k].first];
        Entry& b = entries[pairs[k].second];
        Contact c;
        c.a = Ref<Collider2D>(a.collider);
        c.b = Ref<Collider2D>(b.collider);
        c.objectA = Ref<Object>(&a.collider->GetObject());
        c.objectB = Ref<Object>(&b.collider->GetObject());
        // Set only when the body sits on another object; otherwise that object would hear the same
        // contact twice.
        if (a.body && &a.body->GetObject() != &a.collider->GetObject())
            c.bodyObjectA = Ref<Object>(&a.body->GetObject());
        if (b.body && &b.body->GetObject() != &b.collider->GetObject())
            c.bodyObjectB = Ref<Object>(&b.body->GetObject());
        c.keyA = a.collider;
        c.keyB = b.collider;
        c.trigger = a.collider->isTrigger || b.collider->isTrigger;
        began.push_back(c);
    }
    // Stored before any handler runs, so Touching and ContactCount already give the new state
    // inside a handler. The reports walk the local lists, which handlers cannot change.
    contacts_ = next;
    contacts_.insert(contacts_.end(), began.begin(), began.end());

    for (auto& c : ended)
        Report(c, false);
    for (auto& c : began) {
        // An earlier handler may have switched either side off: then the contact never began.
        if (!c.a || !c.b || !c.a->IsActiveAndEnabled() || !c.b->IsActiveAndEnabled()) {
            // Without the removal, the next step could report an Exit for a contact that had no
            // Enter.
            std::erase_if(contacts_, [&](const Contact& k) { return k.keyA == c.keyA && k.keyB == c.keyB; });
            continue;
        }
        Report(c, true);
    }
}

void PhysicsWorld::Report(const Contact& contact, bool enter) {
    auto deliver = [&](const Ref<Object>& target, const Ref<Object>& other) {
        Object* t = target.Get();
        if (!t || !other)
            return;
        // A copy of weak references is walked because a handler may add or destroy components,
        // which would upset a loop over the live list.
        std::vector<Ref<Behaviour>> behaviours;
        for (auto& c : t->Components())
            behaviours.emplace_back(c.get());
        for (auto& ref : behaviours) {
            // Both references are read again before each call, since the previous handler may have
            // destroyed either side.
            Behaviour* b = ref.Get();
            Object* o = other.Get();
            if (!o)
                return;
            if (!b || !b->IsActiveAndEnabled())
                continue;
            if (contact.trigger)
                enter ? b->OnTriggerEnter2D(*o) : b->OnTriggerExit2D(*o);
            else
                enter ? b->OnCollisionEnter2D(*o) : b->OnCollisionExit2D(*o);
        }
    };
    deliver(contact.objectA, contact.objectB);
    deliver(contact.bodyObjectA, contact.objectB);
    deliver(contact.objectB, contact.objectA);
    deliver(contact.bodyObjectB, contact.objectA);
}

} // namespace kap
