#pragma once
// A camera: what part of the world the screen shows, and the conversions between screen pixels
// and world points.
//
// Conventions:
// - Screen pixels have their origin at the bottom-left of the screen, y up. The front end turns
//   the window's top-left pixels into these, and tells the size with SetScreenSize (default
//   750 x 1334, the canvas size). The pointer the engine queues is in canvas units; use
//   CanvasToScreenPoint first.
// - The camera looks along +z from its world position (a camera at z -10 sees objects at z 0),
//   turned by its object's rotation about z; rotations about x and y are ignored. A screen
//   point's z is the distance in front of the camera.
// - The viewport `rect` (x, y, width, height in 0..1 of the screen) is the part of the screen
//   the camera draws to; pixelWidth, pixelHeight and aspect are of that part.

#include "engine/reflect/ClassInfo.h"
#include "engine/scene/Behaviour.h"

namespace kap {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 At(float t) const { return origin + direction * t; }
};

class Camera : public Behaviour {
public:
    bool orthographic = true;
    // Half the height of the view in world units (orthographic), on the reference canvas of
    // 750 x 1334; on a taller canvas the view grows in height with it and keeps its width.
    float orthographicSize = 5;
    // The vertical opening angle in degrees (perspective).
    float fieldOfView = 60;
    Color backgroundColor{0, 0, 0, 1};
    // Cameras draw in ascending depth.
    float depth = 0;
    Rect rect{0, 0, 1, 1};
    int cullingMask = -1;

    // The size of the screen the cameras draw to, in pixels; values below 1 are taken as 1.
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();

    // The viewport in screen pixels, clipped to the screen.
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    // Viewport width / height in pixels.
    float Aspect() const;

    // screen.z is the distance in front of the camera; the result lies at that distance.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // The result's z is the point's distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Orthographic: from the camera's plane straight along +z; perspective: from the camera.
    Ray ScreenPointToRay(Vec2 screen) const;

    // The canvas (Canvas::Size() units, origin at the centre, y up) as fitted into the screen:
    // scaled to fit either way and centred, like the letterboxed user interface.
    static Vec2 CanvasToScreenPoint(Vec2 canvasPoint);
    static Vec2 ScreenToCanvasPoint(Vec2 screenPixel);

    // The first active and enabled camera whose object has the tag "MainCamera", else the first
    // active and enabled camera, in hierarchy order; null when there is none.
    static Camera* Main(Engine& engine);

    // Kept in the engine's EnabledSet<Camera>, so Main needs no walk when there is no camera.
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassInfo<Camera>& c);

private:
    // The half extent of the view at a distance in front of the camera.
    Vec2 HalfExtent(float distance) const;
};

} // namespace kap
