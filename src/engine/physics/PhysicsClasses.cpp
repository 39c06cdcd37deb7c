/*
 * Hands the class registry one named library, whose callback registers the physics components and
 * the camera under fixed strings. Those strings are separate from the C++ type names, so renaming
 * a class leaves its registered name as it was.
 */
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
    ClassRegistry::Instance().RegisterLibrary("engine/physics", [](ClassRegistry& r) {
        r.Register<BoxCollider2D>("BoxCollider2D");
        r.Register<CircleCollider2D>("CircleCollider2D");
        r.Register<Rigidbody2D>("Rigidbody2D");
        r.Register<PlaneCollider>("PlaneCollider");
        r.Register<Physics2DSettings>("Physics2DSettings");
        r.Register<Camera>("Camera");
    });
}

} // namespace kap
