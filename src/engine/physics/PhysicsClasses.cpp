#include "engine/physics/PhysicsClasses.h"

#include "engine/gfx/Camera.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2DSettings.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/ClassRegistry.h"

namespace kap {

void RegisterPhysicsClasses() {
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<BoxCollider2D>("BoxCollider2D");
    r.RegisterOnce<CircleCollider2D>("CircleCollider2D");
    r.RegisterOnce<Rigidbody2D>("Rigidbody2D");
    r.RegisterOnce<PlaneCollider>("PlaneCollider");
    r.RegisterOnce<Physics2DSettings>("Physics2DSettings");
    r.RegisterOnce<Camera>("Camera");
}

} // namespace kap
