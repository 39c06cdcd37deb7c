/*
 * Converts body types given as text or number into the enum, and tells the physics world when a
 * body is enabled or disabled. Invalid input leaves the current type unchanged and is reported,
 * through the field context while loading or the log when called as an operation.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

#include <algorithm>
#include <cctype>

namespace kap {

std::optional<RigidbodyType2D> ParseRigidbodyType2D(const std::string& text) {
    std::string lower = text;
    // The unsigned char parameter matters: passing a negative char to tolower is undefined.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (lower == "dynamic")
        return RigidbodyType2D::Dynamic;
    if (lower == "kinematic")
        return RigidbodyType2D::Kinematic;
    if (lower == "static")
        return RigidbodyType2D::Static;
    return std::nullopt;
}

bool FieldTraits<RigidbodyType2D>::Set(RigidbodyType2D& field, const Json& value, FieldContext& ctx) {
    if (value.is_string()) {
        if (auto type = ParseRigidbodyType2D(value.get<std::string>())) {
            field = *type;
            return true;
        }
    } else if (value.is_number_integer()) {
        // The range is checked on the wide integer before the cast, so a large number cannot wrap
        // into a valid type. A fractional number such as 1.5 falls through to the error.
        long long n = value.get<long long>();
        if (n >= 0 && n <= 2) {
            field = static_cast<RigidbodyType2D>(n);
            return true;
        }
    }
    ctx.Error("expected a body type \"dynamic\", \"kinematic\", \"static\" or 0, 1, 2, got " + value.dump());
    return false;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType = type;
    // Clearing the velocity keeps the body from resuming its old speed if it is made dynamic or
    // kinematic later.
    if (type == RigidbodyType2D::Static)
        velocity = {};
}

void Rigidbody2D::SetBodyTypeNumber(int type) {
    if (type < 0 || type > 2) {
        LogError("Rigidbody2D on \"" + GetObject().Path() + "\": no body type " + std::to_string(type));
        return;
    }
    SetBodyType(static_cast<RigidbodyType2D>(type));
}

void Rigidbody2D::SetBodyTypeName(const std::string& type) {
    auto parsed = ParseRigidbodyType2D(type);
    if (!parsed) {
        LogError("Rigidbody2D on \"" + GetObject().Path() + "\": no body type \"" + type + "\"");
        return;
    }
    SetBodyType(*parsed);
}

// Creates the world if this is its first member. Each call must be matched by one OnDisable,
// because the count decides whether Step may skip its work.
void Rigidbody2D::OnEnable() { PhysicsWorld::For(GetEngine()).MemberEnabled(); }

void Rigidbody2D::OnDisable() {
    // Find is used instead of For, so that disabling a body never creates a world.
    if (auto* world = PhysicsWorld::Find(GetEngine()))
        world->MemberDisabled();
}

void Rigidbody2D::Describe(ClassInfo<Rigidbody2D>& c) {
    // The field writes bodyType directly, without going through SetBodyType, so a velocity loaded
    // next to a static type is kept; Integrate ignores it while the body is static.
    c.field("bodyType", &Rigidbody2D::bodyType)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("velocity", &Rigidbody2D::velocity)
        .field("mass", &Rigidbody2D::mass)
        .field("simulated", &Rigidbody2D::simulated)
        .op("SetStatic", &Rigidbody2D::SetStatic)
        .op("SetDynamic", &Rigidbody2D::SetDynamic)
        .op("SetKinematic", &Rigidbody2D::SetKinematic)
        .op("SetSimulated", &Rigidbody2D::SetSimulated)
        .op("SetBodyType", &Rigidbody2D::SetBodyTypeNumber)
        .op("SetBodyType", &Rigidbody2D::SetBodyTypeName);
}

} // namespace kap

