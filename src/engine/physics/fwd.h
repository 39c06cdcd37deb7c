#pragma once
// Forward declarations of the physics folder's types.

namespace kap {
class Collider2D;
class BoxCollider2D;
class CircleCollider2D;
class Rigidbody2D;
class PlaneCollider;
class Physics2DSettings;
class PhysicsWorld;
struct PlaneHit;
struct Shape2D;
enum class RigidbodyType2D;
} // namespace kap
