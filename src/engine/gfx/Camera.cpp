/*
 * Converts between canvas units, screen pixels and world points, and picks the camera that counts
 * as the main one. The screen size is shared by all cameras and set through SetScreenSize.
 * PixelRect gives the viewport in pixels and HalfExtent the world area it shows; the two point
 * conversions combine them with the object's pose, in opposite order. Rays are built from
 * ScreenToWorldPoint.
 */
#include "engine/gfx/Camera.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EnabledSet.h"

#include <algorithm>
#include <cmath>

namespace kap {
namespace {

constexpr float kPi = 3.14159265358979f;

int gScreenWidth = 750, gScreenHeight = 1334;

struct Pose {
    Vec3 position;
    float cs = 1, sn = 0;  // the turn about z
};

// Dividing (a, b) by its length removes the scale and leaves cosine and sine: (0, 2) gives cs 0
// and sn 1, a quarter turn. An object scaled to nearly nothing counts as not turned.
Pose PoseOf(const Object& o) {
    Pose p;
    p.position = o.WorldPosition();
    Affine2 m = o.WorldMatrix();
    float len = std::sqrt(m.a * m.a + m.b * m.b);
    if (len > 1e-12f) {
        p.cs = m.a / len;
        p.sn = m.b / len;
    }
    return p;
}

// The smaller ratio makes the whole canvas fit: a 750 x 1334 canvas on a 1500 x 1334 screen gets
// min(2, 1) = 1, leaving free space at the sides.
float CanvasScale() {
    return std::min(static_cast<float>(gScreenWidth) / Canvas::kWidth, static_cast<float>(gScreenHeight) / Canvas::Height());
}

} // namespace

void Camera::SetScreenSize(int width, int height) {
    // At least 1, so that the canvas scale is never zero when ScreenToCanvasPoint divides by it.
    gScreenWidth = std::max(1, width);
    gScreenHeight = std::max(1, height);
}

int Camera::ScreenWidth() { return gScreenWidth; }
int Camera::ScreenHeight() { return gScreenHeight; }

Rect Camera::PixelRect() const {
    float w = static_cast<float>(gScreenWidth), h = static_cast<float>(gScreenHeight);
    // Both edges are clamped, not the width: x -0.25 with w 0.5 gives edges 0 and 0.25, a quarter
    // of the screen.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), x1 = std::clamp(rect.x + rect.w, 0.0f, 1.0f);
    float y0 = std::clamp(rect.y, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.h, 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::PixelWidth() const { return static_cast<int>(std::lround(PixelRect().w)); }
int Camera::PixelHeight() const { return static_cast<int>(std::lround(PixelRect().h)); }

float Camera::Aspect() const {
    Rect r = PixelRect();
    return r.h > 0 ? r.w / r.h : 1.0f;
}

Vec2 Camera::HalfExtent(float distance) const {
    // Distance matters only in perspective: 60 degrees at distance 10 gives 10 * tan(30°), about
    // 5.77, before the canvas factor.
    float halfHeight = orthographic ? orthographicSize : distance * std::tan(fieldOfView * 0.5f * kPi / 180.0f);
    // A taller canvas shows more world above and below, not less beside: the width the camera
    // shows stays what it is on the reference canvas, as the user interface's width does.
    halfHeight *= Canvas::Height() / Canvas::kReferenceHeight;
    return {halfHeight * Aspect(), halfHeight};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Rect r = PixelRect();
    // Maps the pixel to 0..1 across the viewport, and below to -1..1 times the half extent. An
    // empty viewport uses its centre.
    float vx = r.w > 0 ? (screen.x - r.x) / r.w : 0.5f;
    float vy = r.h > 0 ? (screen.y - r.y) / r.h : 0.5f;
    Vec2 half = HalfExtent(screen.z);
    Vec2 local{(vx * 2 - 1) * half.x, (vy * 2 - 1) * half.y};
    Pose p = PoseOf(GetObject());
    return {p.position.x + p.cs * local.x - p.sn * local.y, p.position.y + p.sn * local.x + p.cs * local.y,
            p.position.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Pose p = PoseOf(GetObject());
    Vec3 d = world - p.position;
    // Turns by the opposite angle, undoing the rotation in ScreenToWorldPoint.
    Vec2 local{p.cs * d.x + p.sn * d.y, -p.sn * d.x + p.cs * d.y};
    Vec2 half = HalfExtent(d.z);
    Rect r = PixelRect();
    // In perspective the extent is zero at the camera's own depth; such a point is put at the
    // viewport's centre instead of dividing by zero.
    float vx = half.x != 0 ? local.x / half.x * 0.5f + 0.5f : 0.5f;
    float vy = half.y != 0 ? local.y / half.y * 0.5f + 0.5f : 0.5f;
    return {r.x + vx * r.w, r.y + vy * r.h, d.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    if (orthographic)
        return {ScreenToWorldPoint({screen.x, screen.y, 0}), {0, 0, 1}};
    Vec3 origin = GetObject().WorldPosition();
    // The point at distance 1 differs from the origin by 1 in z, so the length below is at least
    // 1.
    Vec3 d = ScreenToWorldPoint({screen.x, screen.y, 1}) - origin;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {origin, d * (1.0f / len)};
}

Vec2 Camera::CanvasToScreenPoint(Vec2 c) {
    float s = CanvasScale();
    return {gScreenWidth * 0.5f + c.x * s, gScreenHeight * 0.5f + c.y * s};
}

Vec2 Camera::ScreenToCanvasPoint(Vec2 p) {
    float s = CanvasScale();
    return {(p.x - gScreenWidth * 0.5f) / s, (p.y - gScreenHeight * 0.5f) / s};
}

void Camera::OnEnable() { GetEngine().Get<EnabledSet<Camera>>().Add(*this); }
void Camera::OnDisable() { GetEngine().Get<EnabledSet<Camera>>().Remove(*this); }

Camera* Camera::Main(Engine& engine) {
    if (!EnabledSet<Camera>::AnyOn(engine))
        return nullptr;
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    engine.ForEachObject(
        [&](Object& o) {
            for (auto& c : o.Components()) {
                auto* cam = dynamic_cast<Camera*>(c.get());
                if (!cam || !cam->IsActiveAndEnabled())
                    continue;
                if (!first)
                    first = cam;
                // A tagged camera ends the walk at once; otherwise it goes on, keeping the first
                // usable one as fallback.
                if (o.tag == "MainCamera") {
                    tagged = cam;
                    return false;
                }
            }
            return true;
        },
        IncludeInactive::No);
    return tagged ? tagged : first;
}

// These names are the keys scene files use for a camera's fields, so renaming one breaks existing
// content.
void Camera::Describe(ClassInfo<Camera>& c) {
    c.field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("rect", &Camera::rect)
        .field("cullingMask", &Camera::cullingMask);
}

} // namespace kap
