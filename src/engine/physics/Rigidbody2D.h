#pragma once
// A 2D body: moves its object and the colliders on it and below it.
//
// Body types (content gives "bodyType" as a number, 0 dynamic, 1 kinematic, 2 static, or as the
// text "dynamic", "kinematic", "static"):
//   dynamic    falls under the world's gravity times gravityScale, moves by its velocity and is
//              pushed out of the static and kinematic colliders it runs into;
//   kinematic  moves by its velocity only, never pushed;
//   static     does not move. Two static sides (no body, or a static body) report no contacts.

#include "engine/reflect/ClassInfo.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace kap {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// "dynamic", "kinematic", "static" (any letter case); nullopt for anything else.
std::optional<RigidbodyType2D> ParseRigidbodyType2D(const std::string& text);

template <>
struct FieldTraits<RigidbodyType2D> {
    static bool Set(RigidbodyType2D& field, const Json& value, FieldContext& ctx);
    static void Remap(RigidbodyType2D&, const RemapFn&) {}
};

class Rigidbody2D : public Behaviour {
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    // World units per second.
    Vec2 velocity;
    // Shares the push between two dynamic bodies that collide.
    float mass = 1;
    // A body that is not simulated neither moves nor touches anything, nor do its colliders.
    bool simulated = true;

    // Switching to static also stops the body.
    void SetBodyType(RigidbodyType2D type);
    void SetStatic() { SetBodyType(RigidbodyType2D::Static); }
    void SetDynamic() { SetBodyType(RigidbodyType2D::Dynamic); }
    void SetKinematic() { SetBodyType(RigidbodyType2D::Kinematic); }
    void SetSimulated(bool on) { simulated = on; }
    bool IsDynamic() const { return bodyType == RigidbodyType2D::Dynamic; }
    bool IsStatic() const { return bodyType == RigidbodyType2D::Static; }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassInfo<Rigidbody2D>& c);

private:
    // Content calls: "SetBodyType" with 0 1 2 or with the type's name.
    void SetBodyTypeNumber(int type);
    void SetBodyTypeName(const std::string& type);
};

} // namespace kap
