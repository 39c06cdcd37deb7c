/*
 * Draws an engine's screen through an SDL_Renderer and caches the textures this takes. DrawFrame
 * fills the background, draws the sorted world sprites and then walks the interface trees;
 * sprites, images and texts all end up in DrawPolygon as corners in output pixels. DrawPolygon
 * culls against clip_ and then either copies a cached picture (DrawPiece) or draws directly
 * (Submit). Each uploaded texture carries a generation number, renewed when its pixels change, so
 * that pictures made from older pixels can't be found again. Sweep ends the frame by dropping what
 * has expired or gone unused.
 */
#include "app/SdlRenderer.h"

#include "engine/gfx/Camera.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/gfx/Texture.h"
#include "engine/platform/Log.h"
#include "engine/scene/EnabledSet.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kap {
namespace {

constexpr float kPi = 3.14159265358979f;

SDL_Color ToSdl(Color c) {
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. The clamp keeps values
    // outside 0..1 from wrapping around in a byte.
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Canvas units to output pixels.
Affine2 CanvasToOutput(const Letterbox& lb) {
    // The canvas has its origin in the middle and y up, the output at the top left with y down.
    // Hence the negative ky and the half-size offsets: (0, 0) lands in the middle of the letterbox
    // rectangle, and x = -kCanvasWidth / 2 on its left edge.
    float kx = lb.width / Letterbox::kCanvasWidth, ky = lb.height / lb.canvasHeight;
    return {kx, 0, 0, -ky, lb.x + Letterbox::kCanvasWidth * 0.5f * kx, lb.y + lb.canvasHeight * 0.5f * ky};
}

// A camera's screen pixel (origin bottom-left, y up, Camera::ScreenWidth() wide) to output pixels.
Vec2 ScreenToOutput(const Letterbox& lb, Vec2 screen) {
    // Screen y = 0 lands on the rectangle's bottom edge, lb.y + lb.height, and larger y moves up
    // from there.
    float kx = lb.width / static_cast<float>(Camera::ScreenWidth());
    float ky = lb.height / static_cast<float>(Camera::ScreenHeight());
    return {lb.x + screen.x * kx, lb.y + lb.height - screen.y * ky};
}

// Looks only at the off-diagonal terms, so mirrored and half-turned matrices pass too; DrawText
// checks the signs and sizes of a and d itself.
bool AxisAligned(const Affine2& m) { return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f; }

// An upright rectangle on the output whose texture runs across it turned by a quarter.
bool TransposedRect(const SdlRenderer::Vertex* q) {
    constexpr float eps = 1e-3f;
    bool upright = true, transposed = false;
    for (int i = 0; i < 4; ++i) {
        const auto& a = q[i];
        const auto& b = q[(i + 1) % 4];
        bool vertical = std::fabs(a.x - b.x) < eps, horizontal = std::fabs(a.y - b.y) < eps;
        // One slanted edge is enough to rule the quad out, whatever its texture coordinates do.
        if (!vertical && !horizontal)
            upright = false;
        // In an unturned picture u stays constant down a vertical edge and v along a horizontal
        // one; a change there means the texture's axes are swapped.
        if ((vertical && std::fabs(a.u - b.u) > eps) || (horizontal && std::fabs(a.v - b.v) > eps))
            transposed = true;
    }
    return upright && transposed;
}

// An upright rectangle on the output whose texture runs along it (perhaps mirrored).
bool UprightRect(const SdlRenderer::Vertex* q) {
    constexpr float eps = 1e-3f;
    // Each edge must run in exactly one direction, with only its own texture coordinate changing.
    // The sign of that change isn't looked at, so mirrored rectangles pass, and CopySourceOf works
    // out the flips.
    for (int i = 0; i < 4; ++i) {
        const auto& a = q[i];
        const auto& b = q[(i + 1) % 4];
        bool vertical = std::fabs(a.x - b.x) < eps, horizontal = std::fabs(a.y - b.y) < eps;
        if (vertical == horizontal)
            return false;  // slanted, or a corner twice
        if ((vertical && std::fabs(a.u - b.u) > eps) || (horizontal && std::fabs(a.v - b.v) > eps))
            return false;
    }
    return true;
}

// The point on the border of the square [-1, 1]^2 in direction `angle`.
Vec2 SquarePoint(float angle) {
    float cs = std::cos(angle), sn = std::sin(angle);
    // Dividing by the larger part stretches the unit vector until it touches the border: at 30
    // degrees (0.87, 0.5) becomes (1, 0.58). The larger part is at least about 0.7, so the
    // division is sound for every angle.
    float m = std::max(std::fabs(cs), std::fabs(sn));
    return {cs / m, sn / m};
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, UploadMode mode) : renderer_(renderer), mode_(mode) {
    SDL_RendererInfo info;
    // Cached pictures are switched on only for a software renderer that can also draw into
    // textures, because MakePiece needs a render target.
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        piecesOn_ = (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

// The SDL_Renderer itself is not destroyed here; it has to outlive this object, because its
// textures are destroyed through it.
SdlRenderer::~SdlRenderer() { ReleaseTextures(); }

// Empties every texture cache; the next frame rebuilds what it needs. The live counts are reset
// here because Sweep would otherwise correct them only at the end of another frame.
void SdlRenderer::ReleaseTextures() {
    ReleasePieces();
    generations_.clear();
    for (auto& [key, e] : textures_)
        SDL_DestroyTexture(e.texture);
    for (auto& [key, e] : texts_)
        SDL_DestroyTexture(e.texture);
    textures_.clear();
    texts_.clear();
    stats_.liveTextures = stats_.liveTextTextures = 0;
}

void SdlRenderer::SetClip(Clip clip) {
    // Stored even when empty, because the draw methods test clip_.Empty() and stay idle while SDL
    // still has the previous clip.
    clip_ = clip;
    if (clip.Empty())
        return;  // nothing is drawn while the clip is empty (an empty SDL clip would mean none)
    SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::DrawFrame(Engine& engine) {
    // Advanced before any drawing, since the caches stamp their entries with this number and
    // compare ages against it.
    ++frame_;
    ++stats_.frames;
    stats_.drawn = stats_.culled = 0;

    int w = 0, h = 0;
    // Without a usable output the frame ends before Sweep, so the cached textures are kept.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return;
    letterbox_ = Letterbox::Fit(w, h);
    const Letterbox& lb = letterbox_;

    // Each pixel is filled once: bars, then the canvas or the camera's viewport over it.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The fills replace what was there; blending is switched on again only for sprites and the
    // interface.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBarColor.r, kBarColor.g, kBarColor.b, 255);
    // The top and bottom bars span the full width and the side bars only the canvas height, so the
    // corners aren't filled twice.
    SDL_Rect bars[4] = {{0, 0, w, lb.y},
                        {0, lb.y + lb.height, w, h - lb.y - lb.height},
                        {0, lb.y, lb.x, lb.height},
                        {lb.x + lb.width, lb.y, w - lb.x - lb.width, lb.height}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_RenderFillRect(renderer_, &bar);

    Camera* camera = Camera::Main(engine);
    Clip canvasClip{lb.x, lb.y, lb.width, lb.height};
    Clip view = canvasClip;
    if (camera) {
        Rect r = camera->PixelRect();
        // The viewport's top is r.y + r.h on the camera's y-up screen, which becomes the smaller y
        // on the output.
        Vec2 tl = ScreenToOutput(lb, {r.x, r.y + r.h});
        Vec2 br = ScreenToOutput(lb, {r.x + r.w, r.y});
        // Edges are rounded one by one and the size taken as their difference, so the view meets
        // its neighbours without a gap. The max and min keep it inside the canvas.
        int x0 = std::max(canvasClip.x, static_cast<int>(std::lround(tl.x)));
        int y0 = std::max(canvasClip.y, static_cast<int>(std::lround(tl.y)));
        int x1 = std::min(canvasClip.x + canvasClip.w, static_cast<int>(std::lround(br.x)));
        int y1 = std::min(canvasClip.y + canvasClip.h, static_cast<int>(std::lround(br.y)));
        view = {x0, y0, x1 - x0, y1 - y0};
    }
    bool viewCoversCanvas = camera && view.x == canvasClip.x && view.y == canvasClip.y && view.w == canvasClip.w &&
                            view.h == canvasClip.h;
    // The canvas colour is needed only where the camera leaves part of the canvas bare, or when
    // there is no camera.
    if (!viewCoversCanvas) {
        SDL_Rect canvas{lb.x, lb.y, lb.width, lb.height};
        SDL_SetRenderDrawColor(renderer_, kCanvasColor.r, kCanvasColor.g, kCanvasColor.b, 255);
        SDL_RenderFillRect(renderer_, &canvas);
    }
    if (camera && !view.Empty()) {
        SDL_Color bg = ToSdl(camera->backgroundColor);
        SDL_Rect vr{view.x, view.y, view.w, view.h};
        // The camera's background is painted opaque; its own alpha isn't used.
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(renderer_, &vr);
    }
    SetClip(view);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (!clip_.Empty())
        DrawWorld(engine, camera);

    // The interface is bounded by the canvas, not by the camera's viewport.
    SetClip(canvasClip);
    Affine2 identity;
    // Kept roots come first, so the scene's interface is painted over theirs.
    for (auto& root : engine.KeptRoots())
        DrawUi(*root, identity, canvasClip);
    for (auto& root : engine.SceneRoots())
        DrawUi(*root, identity, canvasClip);

    SDL_RenderSetClipRect(renderer_, nullptr);
    // Must follow all drawing: by now everything used in this frame has been stamped with frame_,
    // and no call still holds a texture that Sweep may destroy.
    Sweep();
}

// Classifies a component by its dynamic type and remembers the answer, so that the dynamic_cast
// chain runs once per type. A small table indexed by the type_info address answers first, then the
// map. Two types that share a slot merely overwrite each other there, as the stored type pointer
// is compared before the slot is believed.
SdlRenderer::Kind SdlRenderer::KindOf(const Behaviour& component) {
    const std::type_info* type = &typeid(component);
    KindSlot& slot = kindSlots_[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kindSlots_.size()];
    if (slot.type == type)
        return slot.kind;
    if (auto it = kinds_.find(type); it != kinds_.end()) {
        slot = {type, it->second};
        return it->second;
    }
    // The first match wins, and a class derived from one of these gets its base's kind. That is
    // what makes the static_casts at the call sites valid.
    Kind kind = dynamic_cast<const Image*>(&component)            ? Kind::Image
                : dynamic_cast<const Text*>(&component)           ? Kind::Text
                : dynamic_cast<const RectMask2D*>(&component)     ? Kind::Mask
                : dynamic_cast<const SpriteRenderer*>(&component) ? Kind::Sprite
                                                                  : Kind::Other;
    kinds_.emplace(type, kind);
    return kind;
}

void SdlRenderer::DrawWorld(Engine& engine, Camera* camera) {
    // A member rather than a local, so its storage is reused from frame to frame; the pointers in
    // it are meant for this call alone.
    sprites_.clear();
    // Spares the walk over all objects when no sprite renderer is enabled.
    if (!EnabledSet<SpriteRenderer>::AnyOn(engine))
        return;
    engine.ForEachObject(
        [&](Object& o) {
            for (auto& c : o.Components())
                if (c->Enabled() && KindOf(*c) == Kind::Sprite)
                    sprites_.push_back(static_cast<const SpriteRenderer*>(c.get()));
            return true;
        },
        IncludeInactive::No);
    // Stability matters: sprites of equal sortingOrder keep the order of the walk. Orders 1, 0, 1
    // are drawn as the 0, then the first 1, then the second, which covers it.
    std::stable_sort(sprites_.begin(), sprites_.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (const SpriteRenderer* s : sprites_) {
        const Object& o = s->GetObject();
        DrawSprite(*s, o.WorldMatrix(), o.WorldPosition().z, camera);
    }
}

// Builds the sprite's quad in object units, carries each corner through the world matrix and then
// through the camera, and passes it to DrawPolygon. A flip swaps texture coordinates only, so the
// quad covers the same place flipped or not.
void SdlRenderer::DrawSprite(const SpriteRenderer& sr, const Affine2& localToWorld, float z, Camera* camera) {
    const Sprite* sprite = sr.sprite.sprite.get();
    if (!sprite || !sprite->Valid() || sr.color.a <= 0)
        return;
    // Comes after the cheap tests, since it may create and upload a texture.
    SDL_Texture* texture = TextureFor(sprite->texture);
    if (!texture)
        return;
    Rect b = sr.LocalBounds();
    const Texture& t = *sprite->texture;
    // The sprite's rectangle is in texture pixels; dividing by the texture's size gives the
    // fractions 0..1 that vertices carry.
    float u0 = sprite->rect.x / float(t.Width()), u1 = sprite->rect.Right() / float(t.Width());
    float v0 = sprite->rect.y / float(t.Height()), v1 = sprite->rect.Bottom() / float(t.Height());
    // A flipped sprite keeps its texture corners and mirrors its positions.
    if (sr.flipX)
        std::swap(u0, u1);
    if (sr.flipY)
        std::swap(v0, v1);
    // Corners counter-clockwise from the bottom-left, in the object's units.
    Vec2 local[4] = {{b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}};
    // The bottom corners take v1, because v grows downwards in the texture while y grows upwards
    // in the object.
    float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 w = localToWorld.Apply(local[i]);
        Vec2 out;
        // With no camera, world units are read as canvas units.
        if (!camera) {
            out = CanvasToOutput(letterbox_).Apply(w);
        } else {
            Vec3 s = camera->WorldToScreenPoint({w.x, w.y, z});
            // One corner behind the camera drops the whole sprite; it isn't cut at the camera
            // plane.
            if (!camera->orthographic && s.z <= 0)
                return;  // behind a perspective camera
            out = ScreenToOutput(letterbox_, {s.x, s.y});
        }
        corners[i] = {out.x, out.y, uv[i][0], uv[i][1]};
    }
    DrawPolygon(corners, 4, texture, sr.color);
}

// Draws an object and then its children, so children lie over their parent and later siblings over
// earlier ones. An inactive object hides its whole subtree. The clip is passed by value, so a mask
// narrows it for this subtree and not for the siblings.
void SdlRenderer::DrawUi(const Object& o, const Affine2& parentWorld, Clip clip) {
    if (!o.ActiveSelf())
        return;
    Affine2 world = parentWorld * o.LocalMatrix();
    Affine2 toOutput = CanvasToOutput(letterbox_) * world;
    if (o.HasRect()) {
        // A mask clips its own graphic and everything below it to its rectangle.
        for (auto& c : o.Components()) {
            if (!c->Enabled() || KindOf(*c) != Kind::Mask)
                continue;
            Rect r = o.LocalRect();
            // SDL clips to upright rectangles only, so a turned mask clips to the box around its
            // four corners.
            Vec2 p[4] = {toOutput.Apply({r.x, r.y}), toOutput.Apply({r.x + r.w, r.y}),
                         toOutput.Apply({r.x, r.y + r.h}), toOutput.Apply({r.x + r.w, r.y + r.h})};
            float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
            for (auto& q : p) {
                x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
                y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
            }
            // Intersecting with the incoming clip means nested masks can only shrink the visible
            // area.
            int ix0 = std::max(clip.x, static_cast<int>(std::lround(x0)));
            int iy0 = std::max(clip.y, static_cast<int>(std::lround(y0)));
            int ix1 = std::min(clip.x + clip.w, static_cast<int>(std::lround(x1)));
            int iy1 = std::min(clip.y + clip.h, static_cast<int>(std::lround(y1)));
            clip = {ix0, iy0, ix1 - ix0, iy1 - iy0};
            // The first enabled mask decides; further ones on the same object are not looked at.
            break;
        }
    }
    Clip outer = clip_;
    // SDL is called only when the clip really differs, which spares most unmasked objects two
    // calls.
    bool changed = clip.x != clip_.x || clip.y != clip_.y || clip.w != clip_.w || clip.h != clip_.h;
    if (changed)
        SetClip(clip);
    if (o.HasRect()) {
        for (auto& c : o.Components()) {
            if (!c->Enabled())
                continue;
            switch (KindOf(*c)) {
            case Kind::Image: DrawImage(static_cast<const Image&>(*c), o, toOutput); break;
            case Kind::Text: DrawText(static_cast<const Text&>(*c), o, toOutput); break;
            default: break;
            }
        }
    }
    // Children receive the world matrix without the letterbox part, because each call multiplies
    // CanvasToOutput in by itself.
    for (auto& child : o.Children())
        DrawUi(*child, world, clip);
    // Puts the caller's clip back, so that the next sibling's comparison with clip_ starts from
    // the true state.
    if (changed)
        SetClip(outer);
}

// Draws an image as a textured or plain quad, or as part of one when it is filled by an amount.
// All shapes are described in fractions of the rectangle and mapped by the corner lambda, so
// position and texture are cut together.
void SdlRenderer::DrawImage(const Image& image, const Object& o, const Affine2& toOutput) {
    Color color = image.DrawColor();
    if (color.a <= 0 || clip_.Empty())
        return;
    Rect r = o.LocalRect();
    if (r.w <= 0 || r.h <= 0)
        return;
    // An image wholly outside the clip is culled before its texture is looked up; every fill
    // draws within the rectangle.
    {
        Vec2 p[4] = {toOutput.Apply({r.x, r.y}), toOutput.Apply({r.x + r.w, r.y}), toOutput.Apply({r.x, r.y + r.h}),
                     toOutput.Apply({r.x + r.w, r.y + r.h})};
        float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
        for (const Vec2& q : p)
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        // Merely touching the clip counts as outside, since no pixel would be covered.
        if (x1 <= clip_.x || x0 >= clip_.x + clip_.w || y1 <= clip_.y || y0 >= clip_.y + clip_.h) {
            ++stats_.culled;
            return;
        }
    }
    // Without a valid sprite the image becomes a plain coloured rectangle; a valid sprite whose
    // texture can't be had draws nothing.
    const Sprite* sprite = image.sprite.sprite && image.sprite.sprite->Valid() ? image.sprite.sprite.get() : nullptr;
    SDL_Texture* texture = nullptr;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (sprite) {
        texture = TextureFor(sprite->texture);
        if (!texture)
            return;
        const Texture& t = *sprite->texture;
        u0 = sprite->rect.x / float(t.Width()), u1 = sprite->rect.Right() / float(t.Width());
        v0 = sprite->rect.y / float(t.Height()), v1 = sprite->rect.Bottom() / float(t.Height());
        if (image.preserveAspect) {
            float aspect = float(sprite->rect.w) / float(sprite->rect.h);
            Vec2 pivot = o.RectTransform().pivot;
            // The longer side is cut down and the pivot shares out the spare room. For a square
            // sprite in a 200 x 100 rectangle, w becomes 100, and a pivot.x of 0.5 moves the left
            // edge by 50.
            if (r.w / r.h > aspect) {
                float w = r.h * aspect;
                r.x += (r.w - w) * pivot.x;
                r.w = w;
            } else {
                float h = r.w / aspect;
                r.y += (r.h - h) * pivot.y;
                r.h = h;
            }
        }
    }
    // A point of the rectangle given as fractions (fx from the left, fy from the bottom).
    auto corner = [&](float fx, float fy) {
        Vec2 p = toOutput.Apply({r.x + fx * r.w, r.y + fy * r.h});
        // Texture coordinates follow the same fractions, so a half-filled image shows half of its
        // picture rather than a squeezed whole. v runs from v1 at the bottom to v0 at the top.
        return Vertex{p.x, p.y, Lerp(u0, u1, fx), Lerp(v1, v0, fy)};
    };
    auto quad = [&](float fx0, float fy0, float fx1, float fy1) {
        Vertex q[4] = {corner(fx0, fy0), corner(fx1, fy0), corner(fx1, fy1), corner(fx0, fy1)};
        DrawPolygon(q, 4, texture, color);
    };

    float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    // A full amount takes the plain quad for every fill method, so the radial code below only sees
    // sweeps of less than a full turn.
    if (image.type != Image::Type::Filled || amount >= 1) {
        quad(0, 0, 1, 1);
        return;
    }
    if (amount <= 0)
        return;
    switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
        // Origin 1 fills from the right and every other value from the left: an amount of 0.25
        // covers 0.75..1 or 0..0.25.
        if (image.fillOrigin == 1)
            quad(1 - amount, 0, 1, 1);
        else
            quad(0, 0, amount, 1);
        return;
    case Image::FillMethod::Vertical:
        if (image.fillOrigin == 1)
            quad(0, 1 - amount, 1, 1);
        else
            quad(0, 0, 1, amount);
        return;
    case Image::FillMethod::Radial360: {
        // A fan from the centre over the swept part of the rectangle's border, in the square
        // [-1, 1]^2 that the rectangle stretches: its corners sit at 45 degrees.
        static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
        float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
        // Angles grow counter-clockwise in this y-up square, so clockwise is the negative
        // direction.
        float dir = image.fillClockwise ? -1.0f : 1.0f;
        float sweep = amount * 2 * kPi;
        auto at = [&](Vec2 n) { return corner((n.x + 1) * 0.5f, (n.y + 1) * 0.5f); };
        // Room for the centre, the start, the corners passed and the end. The loop below stops at
        // seven entries, which leaves the last one for the end point.
        Vertex fan[8];
        int count = 0;
        fan[count++] = at({0, 0});
        fan[count++] = at(SquarePoint(start));
        // The square's corners passed on the way, in sweep order.
        float firstCorner = kPi / 4;
        float quarter = kPi / 2;
        // Angle from the start to the first corner in the sweep's direction, brought into
        // 0..quarter even when the difference is negative. The four starts are side midpoints, so
        // it comes out as 45 degrees either way.
        float offset = std::fmod(std::fmod(dir > 0 ? firstCorner - start : start - firstCorner, quarter) + quarter, quarter);
        if (offset <= 1e-5f)
            offset += quarter;
        // From the top, clockwise, with an amount of 0.25 the sweep is 90 degrees: the corner at
        // 45 is added and 135 lies beyond. The fan is then centre, top middle, top right corner,
        // right middle. The small margin keeps a corner that coincides with the end from being
        // added twice.
        for (float t = offset; t < sweep - 1e-5f && count < 7; t += quarter)
            fan[count++] = at(SquarePoint(start + dir * t));
        fan[count++] = at(SquarePoint(start + dir * sweep));
        DrawPolygon(fan, count, texture, color);
        return;
    }
    }
    // Reached only by a fill method with no case above, which is drawn whole.
    quad(0, 0, 1, 1);
}

// Returns the box around a text's lines, in its rectangle's coordinates, laying the text out again
// only when the string or settings have changed. The comparison also covers a new Text that
// happens to live at an old one's address. When empty is set the box isn't updated, so callers
// must test that first.
const SdlRenderer::TextExtent& SdlRenderer::ExtentOf(const Text& text, const TextSettings& settings) {
    TextExtent& e = extents_[&text];
    e.lastFrame = frame_;
    if (e.measured && e.text == text.text && e.settings == settings)
        return e;
    e.measured = true;
    e.text = text.text;
    e.settings = settings;
    auto layout = TextSystem::Shared().Layout(text.text, settings);
    e.empty = layout->LineCount() == 0;
    if (e.empty)
        return e;
    // One font size of margin leaves room for ink that reaches beyond a line's measured box, so
    // culling doesn't drop a text whose edge still shows.
    const float margin = static_cast<float>(layout->FontSize());
    // The box starts from the text's own rectangle and only grows from there as lines overflow it.
    e.x0 = std::min(0.0f, settings.width);
    e.x1 = std::max(0.0f, settings.width);
    e.y0 = std::min(0.0f, layout->Lines().front().top) - margin;
    e.y1 = std::max(settings.height, layout->Lines().back().top + layout->Lines().back().lineSkip) + margin;
    for (auto& line : layout->Lines()) {
        e.x0 = std::min(e.x0, line.x - margin);
        e.x1 = std::max(e.x1, line.x + line.width + margin);
    }
    return e;
}

// Goes from cheap to costly: colour and clip, then the remembered extent, and only for a text in
// view the bitmap and its texture.
void SdlRenderer::DrawText(const Text& text, const Object& o, const Affine2& toOutput) {
    Color color = text.DrawColor();
    if (color.a <= 0 || text.text.empty() || clip_.Empty())
        return;
    TextSystem& system = TextSystem::Shared();
    TextSettings settings = text.Settings();
    Rect r = o.LocalRect();
    // Rect coordinates (x right from the left edge, y down from the top) to output pixels.
    auto place = [&](float x, float y) { return toOutput.Apply({r.x + x, r.y + r.h - y}); };

    // Cull by where the lines lie (they may overflow the rectangle) before rasterising.
    const TextExtent& extent = ExtentOf(text, settings);
    if (extent.empty)
        return;
    Vec2 e[4] = {place(extent.x0, extent.y0), place(extent.x1, extent.y0), place(extent.x0, extent.y1),
                 place(extent.x1, extent.y1)};
    float ex0 = e[0].x, ex1 = ex0, ey0 = e[0].y, ey1 = ey0;
    for (auto& p : e)
        ex0 = std::min(ex0, p.x), ex1 = std::max(ex1, p.x), ey0 = std::min(ey0, p.y), ey1 = std::max(ey1, p.y);
    if (ex1 <= clip_.x || ex0 >= clip_.x + clip_.w || ey1 <= clip_.y || ey0 >= clip_.y + clip_.h) {
        ++stats_.culled;
        return;
    }

    // Rasterising at the letterbox scale gives one bitmap pixel per output pixel for a label that
    // isn't scaled itself.
    float scale = letterbox_.scale;
    auto bitmap = system.Render(text.text, settings, scale);
    if (!bitmap || bitmap->Empty())
        return;
    SDL_Texture* texture = TextTextureFor(bitmap);
    if (!texture)
        return;
    // Bitmap offsets are in output-sized pixels; dividing by the scale takes them back to the
    // units that place expects.
    float bx0 = bitmap->left / scale, by0 = bitmap->top / scale;
    float bx1 = (bitmap->left + bitmap->width) / scale, by1 = (bitmap->top + bitmap->height) / scale;
    Vertex q[4];
    Vec2 tl = place(bx0, by0);
    // d is negated because the output's y axis is flipped. A scale within one percent of 1 counts
    // as unscaled, which keeps glyphs from being resampled and blurred.
    if (AxisAligned(toOutput) && std::fabs(toOutput.a / scale - 1) < 0.01f && std::fabs(-toOutput.d / scale - 1) < 0.01f) {
        // Unscaled and unturned: whole pixels, one bitmap pixel per output pixel.
        float x = std::round(tl.x), y = std::round(tl.y);
        float w = static_cast<float>(bitmap->width), h = static_cast<float>(bitmap->height);
        q[0] = {x, y + h, 0, 1};
        q[1] = {x + w, y + h, 1, 1};
        q[2] = {x + w, y, 1, 0};
        q[3] = {x, y, 0, 0};
    } else {
        // A turned or scaled label can't keep to whole pixels, so all four corners go through the
        // matrix.
        Vec2 bl = place(bx0, by1), br = place(bx1, by1), tr = place(bx1, by0);
        q[0] = {bl.x, bl.y, 0, 1};
        q[1] = {br.x, br.y, 1, 1};
        q[2] = {tr.x, tr.y, 1, 0};
        q[3] = {tl.x, tl.y, 0, 0};
    }
    // The bitmap carries the colours; the label's tint and alpha modulate it.
    Color modulate{text.tint.r, text.tint.g, text.tint.b, color.a};
    DrawPolygon(q, 4, texture, modulate);
}

// The common end of every sprite, image and text. Corners must run around the shape, and a fan
// starts at its centre, because Submit joins every triangle to the first corner.
void SdlRenderer::DrawPolygon(const Vertex* corners, int count, SDL_Texture* texture, Color color) {
    if (count < 3 || clip_.Empty())
        return;
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
        y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
    }
    // Shapes without width or height are counted as culled too.
    if (x1 <= clip_.x || x0 >= clip_.x + clip_.w || y1 <= clip_.y || y0 >= clip_.y + clip_.h || x1 - x0 <= 0 ||
        y1 - y0 <= 0) {
        ++stats_.culled;
        return;
    }
    SDL_Color c = ToSdl(color);
    ++stats_.drawn;
    // Only textured quads can have a cached picture; false means nothing was drawn yet and Submit
    // has to do it.
    if (piecesOn_ && texture && count == 4 && DrawPiece(corners, texture, c, x0, y0, x1, y1))
        return;
    Submit(corners, count, texture, c);
}

// Issues the SDL calls for one shape, with no culling and no caching. MakePiece uses it too, with
// corners measured inside the picture instead of on the output.
void SdlRenderer::Submit(const Vertex* corners, int count, SDL_Texture* texture, SDL_Color c) {
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
        y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
    }
    if (count == 4 && UprightRect(corners)) {
        // Plain copies and fills are several times faster than triangles in software.
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (!texture) {
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        CopySource source = CopySourceOf(corners, texture, x0, y0, x1, y1);
        // Set before every copy, because the texture is shared and still carries the tint of
        // whatever drew it last.
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        if (source.flip)
            SDL_RenderCopyExF(renderer_, texture, &source.rect, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(source.flip));
        else
            SDL_RenderCopyF(renderer_, texture, &source.rect, &dst);
        return;
    }
    // Eight corners at most make six triangles, hence 18 indices.
    SDL_Vertex v[8];
    int indices[18];
    int n = std::min(count, 8);
    for (int i = 0; i < n; ++i)
        v[i] = {{corners[i].x, corners[i].y}, c, {corners[i].u, corners[i].v}};
    int k = 0;
    // A fan around corner 0: four corners give the triangles 0 1 2 and 0 2 3.
    for (int i = 1; i + 1 < n; ++i) {
        indices[k++] = 0;
        indices[k++] = i;
        indices[k++] = i + 1;
    }
    if (texture && n == 4 && TransposedRect(corners)) {
        // SDL's software renderer draws a quad that is an upright rectangle as a plain copy and
        // gets it wrong when the texture is turned by a quarter; as two triangles it is right.
        SDL_RenderGeometry(renderer_, texture, v, n, indices, 3);
        SDL_RenderGeometry(renderer_, texture, v, n, indices + 3, 3);
    } else {
        SDL_RenderGeometry(renderer_, texture, v, n, indices, k);
    }
}

// Works out which texture pixels an upright quad shows and whether they are mirrored. SDL copies
// take a source rectangle in whole pixels plus flip flags, where the corners carry fractions.
SdlRenderer::CopySource SdlRenderer::CopySourceOf(const Vertex* corners, SDL_Texture* texture, float x0, float y0,
                                                  float x1, float y1) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Texture coordinates at the left, right, top and bottom edges.
    float uL = corners[0].u, uR = corners[0].u, vT = corners[0].v, vB = corners[0].v;
    for (int i = 0; i < 4; ++i) {
        // Exact comparison works because x0, x1, y0 and y1 were taken from these same corners, so
        // at least one corner matches each edge.
        if (corners[i].x == x0) uL = corners[i].u;
        if (corners[i].x == x1) uR = corners[i].u;
        if (corners[i].y == y0) vT = corners[i].v;
        if (corners[i].y == y1) vB = corners[i].v;
    }
    CopySource s;
    // u falling from left to right, or v falling from top to bottom, means the copy has to be
    // mirrored.
    s.flip = (uL > uR ? SDL_FLIP_HORIZONTAL : 0) | (vT > vB ? SDL_FLIP_VERTICAL : 0);
    float su0 = std::min(uL, uR) * tw, su1 = std::max(uL, uR) * tw;
    float sv0 = std::min(vT, vB) * th, sv1 = std::max(vT, vB) * th;
    // Both edges are rounded and then subtracted: u from 0.25 to 0.5 on a texture 128 wide gives x
    // = 32 and w = 32.
    s.rect = {static_cast<int>(std::lround(su0)), static_cast<int>(std::lround(sv0)), 0, 0};
    // At least one pixel, so a very thin slice of a picture still has something to copy.
    s.rect.w = std::max(1, static_cast<int>(std::lround(su1)) - s.rect.x);
    s.rect.h = std::max(1, static_cast<int>(std::lround(sv1)) - s.rect.y);
    return s;
}

// Folds every field of the key into one number, wrapping on overflow as unsigned arithmetic does.
// Texture coordinates go in by their bits.
size_t SdlRenderer::PieceKeyHash::operator()(const PieceKey& k) const {
    uint64_t h = k.source * 0x9E3779B97F4A7C15ull ^ (uint64_t(k.color) << 1 | uint64_t(k.turned));
    auto mix = [&h](uint32_t v) { h = (h ^ v) * 0x100000001B3ull; };
    for (int32_t v : k.ints)
        mix(static_cast<uint32_t>(v));
    for (float f : k.uv) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        mix(bits);
    }
    // Brings the high bits down, so they count when a table uses only the low ones.
    return static_cast<size_t>(h ^ (h >> 29));
}

// Draws a quad from a cached picture that is already scaled, tinted and turned, so that repeated
// frames need only a plain copy. The key describes the look without the position, so a moving
// piece keeps its picture. False means nothing was drawn and the caller has to submit the quad
// itself.
bool SdlRenderer::DrawPiece(const Vertex* q, SDL_Texture* texture, SDL_Color c, float x0, float y0, float x1,
                            float y1) {
    auto generation = generations_.find(texture);
    // A texture gets its generation from Renew; without one there is no telling when a picture
    // goes stale.
    if (generation == generations_.end())
        return false;
    PieceKey key;
    key.source = generation->second;
    // One byte per channel, so 0xFFFFFFFF further down means untinted and fully opaque.
    key.color = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
    Vertex local[4];
    int width = 0, height = 0, dx = 0, dy = 0;
    if (UprightRect(q)) {
        // Placed and sized as SDL places a copy: cut to whole pixels.
        width = static_cast<int>(x1 - x0);
        height = static_cast<int>(y1 - y0);
        if (width <= 0 || height <= 0)
            return false;
        CopySource source = CopySourceOf(q, texture, x0, y0, x1, y1);
        if (!source.flip && source.rect.w == width && source.rect.h == height && key.color == 0xFFFFFFFFu)
            return false;  // a plain copy already
        key.ints = {source.rect.x, source.rect.y, source.rect.w, source.rect.h, width, height, source.flip};
        dx = static_cast<int>(x0);
        dy = static_cast<int>(y0);
        // Shifted so that the quad's top left corner lies at the picture's origin.
        for (int i = 0; i < 4; ++i)
            local[i] = {q[i].x - x0, q[i].y - y0, q[i].u, q[i].v};
    } else {
        // A parallelogram (a turned, perhaps skewed rectangle); anything else is drawn directly.
        float e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y;
        float e2x = q[3].x - q[0].x, e2y = q[3].y - q[0].y;
        // In a parallelogram the first corner plus both edges arrives at the opposite corner, give
        // or take a hundredth of a pixel.
        if (std::fabs(q[0].x + e1x + e2x - q[2].x) > 0.01f || std::fabs(q[0].y + e1y + e2y - q[2].y) > 0.01f)
            return false;
        float length = std::hypot(e1x, e1y);
        // Too short an edge gives no dependable direction, and the division below needs a length.
        if (length < 0.5f)
            return false;
        float ux = e1x / length, uy = e1y / length;
        // Splits the second edge into its parts along and across the first. The shape is then
        // described apart from its turn, and the sign of across keeps mirrored quads distinct.
        float along = e2x * ux + e2y * uy, across = ux * e2y - uy * e2x;
        float radius = 0.5f * std::max(std::hypot(e1x + e2x, e1y + e2y), std::hypot(e1x - e2x, e1y - e2y));
        // Turn steps of at most half a pixel at the corners, a whole number of them per quarter.
        int quarter = std::max(1, static_cast<int>(std::ceil(kPi * radius)));
        int steps = 4 * quarter;
        int step = static_cast<int>(std::lround(std::atan2(uy, ux) / (2 * kPi) * static_cast<float>(steps)));
        // Brings negative turns into 0..steps - 1, so that -1 and steps - 1 are one key.
        step = (step % steps + steps) % steps;
        // Lengths are kept in quarter pixels: 10.3 becomes 41, which is 10.25. Tiny differences
        // between frames then still find the same picture.
        int lengthQ = static_cast<int>(std::lround(length * 4)), alongQ = static_cast<int>(std::lround(along * 4));
        int acrossQ = static_cast<int>(std::lround(across * 4));
        // Keeps these numbers apart from the upright case, which fills the same array with other
        // quantities.
        key.turned = true;
        key.ints = {steps, step, lengthQ, alongQ, acrossQ, 0, 0};
        for (int i = 0; i < 4; ++i) {
            key.uv[2 * i] = q[i].u;
            key.uv[2 * i + 1] = q[i].v;
        }
        // The quad again from its key, centred in its picture.
        float turn = 2 * kPi * static_cast<float>(step) / static_cast<float>(steps);
        float cu = std::cos(turn), su = std::sin(turn);
        float l = static_cast<float>(lengthQ) / 4, a = static_cast<float>(alongQ) / 4, b = static_cast<float>(acrossQ) / 4;
        float f1x = cu * l, f1y = su * l, f2x = a * cu - b * su, f2y = a * su + b * cu;
        // The box around a parallelogram is as wide as the sum of its edges' widths; the 2 leaves
        // about a pixel free on each side for soft edges.
        width = static_cast<int>(std::ceil(std::fabs(f1x) + std::fabs(f2x))) + 2;
        height = static_cast<int>(std::ceil(std::fabs(f1y) + std::fabs(f2y))) + 2;
        float cx = static_cast<float>(width) * 0.5f, cy = static_cast<float>(height) * 0.5f;
        float px = cx - (f1x + f2x) * 0.5f, py = cy - (f1y + f2y) * 0.5f;
        local[0] = {px, py, q[0].u, q[0].v};
        local[1] = {px + f1x, py + f1y, q[1].u, q[1].v};
        local[2] = {px + f1x + f2x, py + f1y + f2y, q[2].u, q[2].v};
        local[3] = {px + f2x, py + f2y, q[3].u, q[3].v};
        // Places the picture by its centre, rounded to a whole pixel so that the copy isn't
        // resampled.
        dx = static_cast<int>(std::lround((q[0].x + q[2].x) * 0.5f - cx));
        dy = static_cast<int>(std::lround((q[0].y + q[2].y) * 0.5f - cy));
    }

    auto it = pieces_.find(key);
    if (it == pieces_.end()) {
        // Asked for the first time (or not for a long while): drawn directly, remembered.
        auto [candidate, fresh] = candidates_.try_emplace(key, frame_);
        // A picture is made only at the second request within kPieceKeepFrames. Something that
        // looks different in every frame keeps producing fresh keys and so doesn't pay for
        // pictures it would not reuse.
        if (fresh || candidate->second + kPieceKeepFrames < frame_) {
            candidate->second = frame_;
            return false;
        }
        candidates_.erase(candidate);
        uint64_t pixels = uint64_t(width) * uint64_t(height);
        // A single piece may not take more than a quarter of the pixel budget; larger ones are
        // drawn directly.
        if (pixels > kPiecePixels / 4)
            return false;
        SDL_Rect inked{};
        SDL_Texture* picture = MakePiece(width, height, local, texture, c, inked);
        // MakePiece has then switched pictures off and emptied pieces_, so no iterator or entry
        // from before may be used.
        if (!picture)
            return false;
        it = pieces_.emplace(key, Piece{picture, width, height, inked, frame_}).first;
        piecePixels_ += pixels;
        ++stats_.piecesMade;
    }
    Piece& piece = it->second;
    // Stamped on every use, which is what SweepPieces judges age by.
    piece.lastFrame = frame_;
    // Only the inked part: sprites' transparent margins and a turned piece's corners cost as
    // much to blend as their pixels.
    if (piece.inked.w > 0) {
        SDL_Rect dst{dx + piece.inked.x, dy + piece.inked.y, piece.inked.w, piece.inked.h};
        SDL_RenderCopy(renderer_, piece.texture, &piece.inked, &dst);
    }
    return true;
}

// Draws the quad into a new texture and reports in inked the box that holds any alpha. The caller
// owns the result. If SDL refuses, pictures are switched off altogether, so the error isn't logged
// again for every piece.
SDL_Texture* SdlRenderer::MakePiece(int width, int height, const Vertex* q, SDL_Texture* texture, SDL_Color c,
                                    SDL_Rect& inked) {
    SDL_Texture* picture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!picture) {
        LogError(std::string("cannot make a picture of a piece, drawing every piece directly: ") + SDL_GetError());
        SetPiecePictures(false);
        return nullptr;
    }
    // Remembered so that drawing can go on where it was; every path after the switch has to set it
    // back.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, picture) != 0) {
        LogError(std::string("cannot draw into a picture of a piece, drawing every piece directly: ") + SDL_GetError());
        SDL_DestroyTexture(picture);
        SetPiecePictures(false);
        return nullptr;
    }
    // Starts fully transparent, so whatever the quad leaves uncovered reads as alpha 0 in the scan
    // below.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Unblended, the picture takes the tinted texels as they are, alpha included; blending them
    // later is then the same as blending them now.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    Submit(q, 4, texture, c);
    // The source texture is also drawn directly elsewhere, which relies on it blending.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // A picture opaque all over (a sky, a backdrop) is copied without blending, several times
    // faster in software and the same pixels: blending an opaque pixel only replaces.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    bool opaque = true;
    inked = {0, 0, width, height};
    // Reads the current target, so it must come before the old one is set back. If it fails, the
    // picture is treated as inked all over and is blended.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0) {
        // Starts as an inside-out box; x1 still at -1 after the scan means no pixel had any alpha.
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        const uint8_t* alpha = rgba.data() + 3;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, alpha += 4) {
                if (*alpha != 255)
                    opaque = false;
                // Rows are visited from top to bottom, so the latest row with ink is also the
                // lowest.
                if (*alpha != 0)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = y;
            }
        // The bounds include their last pixel, hence the + 1: ink from column 3 to 7 is 5 wide.
        inked = x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    } else {
        opaque = false;
    }
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(picture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return picture;
}

// Overrides the choice made in the constructor. Switching off also frees the pictures, since
// nothing would draw or sweep out their memory usefully any more.
void SdlRenderer::SetPiecePictures(bool on) {
    piecesOn_ = on;
    if (!on)
        ReleasePieces();
}

// Leaves generations_ alone, as the source textures it describes live on and may get new pictures.
void SdlRenderer::ReleasePieces() {
    for (auto& [key, piece] : pieces_)
        SDL_DestroyTexture(piece.texture);
    pieces_.clear();
    candidates_.clear();
    piecePixels_ = 0;
    stats_.livePieces = 0;
    stats_.livePiecePixels = 0;
}

// To be called whenever a texture's pixels change. The counter only goes up, so a key made with an
// older number can't match again, and the pictures made from the old pixels are freed at once.
void SdlRenderer::Renew(SDL_Texture* texture) {
    auto [it, fresh] = generations_.try_emplace(texture, 0);
    if (!fresh)
        ReleasePiecesOf(it->second);
    it->second = ++generation_;
}

// Has to run before the texture is destroyed for good: SDL may hand out the same address again,
// and the new texture would inherit the old generation and its pictures.
void SdlRenderer::Forget(SDL_Texture* texture) {
    auto it = generations_.find(texture);
    if (it == generations_.end())
        return;
    ReleasePiecesOf(it->second);
    generations_.erase(it);
}

void SdlRenderer::ReleasePiecesOf(uint64_t generation) {
    // Nothing can ask for these again: a reader's drawing changing now and then would otherwise
    // leave a picture of every state it passed through until they aged out.
    std::erase_if(pieces_, [&](const auto& kv) {
        if (kv.first.source != generation)
            return false;
        // The pixel total must be lowered wherever a picture goes, because the budget in
        // SweepPieces is judged by it alone.
        piecePixels_ -= uint64_t(kv.second.width) * uint64_t(kv.second.height);
        SDL_DestroyTexture(kv.second.texture);
        return true;
    });
    // Candidates hold no texture, but their keys name a generation that no longer exists.
    std::erase_if(candidates_, [&](const auto& kv) { return kv.first.source == generation; });
    stats_.livePieces = pieces_.size();
    stats_.livePiecePixels = piecePixels_;
}

// Frees pictures by age and then by total size. The size is checked every frame but only after
// drawing, so a frame may exceed the budget until it ends.
void SdlRenderer::SweepPieces() {
    // Ages are checked now and then: a picture may live a few frames past its time.
    bool old = frame_ % 16 == 0;
    for (auto it = pieces_.begin(); old && it != pieces_.end();) {
        if (it->second.lastFrame + kPieceKeepFrames < frame_) {
            piecePixels_ -= uint64_t(it->second.width) * uint64_t(it->second.height);
            SDL_DestroyTexture(it->second.texture);
            it = pieces_.erase(it);
        } else {
            ++it;
        }
    }
    if (piecePixels_ > kPiecePixels) {
        // The least recently drawn go first.
        std::vector<std::pair<uint64_t, PieceKey>> byAge;
        byAge.reserve(pieces_.size());
        for (auto& [key, piece] : pieces_)
            byAge.emplace_back(piece.lastFrame, key);
        std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [frame, key] : byAge) {
            // Stops as soon as the total fits again, leaving the more recently drawn pictures in
            // place.
            if (piecePixels_ <= kPiecePixels)
                break;
            auto it = pieces_.find(key);
            piecePixels_ -= uint64_t(it->second.width) * uint64_t(it->second.height);
            SDL_DestroyTexture(it->second.texture);
            pieces_.erase(it);
        }
    }
    if (frame_ % 60 == 0)
        std::erase_if(candidates_, [&](const auto& kv) { return kv.second + kPieceKeepFrames < frame_; });
    stats_.livePieces = pieces_.size();
    stats_.livePiecePixels = piecePixels_;
}

// Finds or makes the SDL texture for an engine texture and brings its pixels up to date. The cache
// is keyed by address, which alone proves nothing once the owner is gone, so the entry's owner and
// size are checked before it is used. Null means there is nothing to draw with.
SDL_Texture* SdlRenderer::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->Empty())
        return nullptr;
    auto it = textures_.find(texture.get());
    if (it != textures_.end() && (it->second.owner.expired() || it->second.width != texture->Width() ||
                                  it->second.height != texture->Height())) {
        // Gone (another texture now lives at that address) or resized: start again.
        Forget(it->second.texture);
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
        it = textures_.end();
    }
    if (it == textures_.end()) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           texture->Width(), texture->Height());
        if (!t) {
            LogError(std::string("cannot make a texture for drawing: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        ++stats_.texturesCreated;
        TextureEntry e{texture, t, texture->Width(), texture->Height(), texture->Version()};
        it = textures_.emplace(texture.get(), e).first;
        // Upload receives only a texture and a region, so its destination is passed through this
        // member and must be set before each upload.
        uploadTarget_ = t;
        Upload(*texture, {0, 0, texture->Width(), texture->Height()});
        // The whole texture has just been uploaded, so the changes recorded so far are taken and
        // dropped instead of being sent again next time.
        if (mode_ == UploadMode::Dirty)
            texture->TakeDirty();
        return t;
    }
    TextureEntry& e = it->second;
    if (mode_ == UploadMode::Dirty) {
        uploadTarget_ = e.texture;
        // Hands over this renderer, whose Upload writes to the target set above.
        UploadDirty(*texture, *this);
    } else if (e.version != texture->Version()) {
        // The other mode sends the whole texture again whenever its version has moved on.
        uploadTarget_ = e.texture;
        Upload(*texture, {0, 0, texture->Width(), texture->Height()});
    }
    e.version = texture->Version();
    return e.texture;
}

void SdlRenderer::Upload(const Texture& texture, IntRect region) {
    SDL_Rect r{region.x, region.y, region.w, region.h};
    // Address of the region's first pixel: with a pitch of 64 bytes, x = 2 and y = 3 give 3 * 64 +
    // 2 * 4 = 200. Passing the full pitch makes SDL step over the rest of each row.
    const uint8_t* pixels = texture.Data() + size_t(region.y) * texture.Pitch() + size_t(region.x) * 4;
    if (SDL_UpdateTexture(uploadTarget_, &r, pixels, static_cast<int>(texture.Pitch())) != 0)
        LogError(std::string("texture upload failed: ") + SDL_GetError());
    // Pictures made from the earlier pixels are out of date from here on.
    Renew(uploadTarget_);
    ++stats_.textureUploads;
    stats_.uploadedPixels += uint64_t(region.w) * uint64_t(region.h);
}

// Works like TextureFor, but a bitmap is const, so its pixels are uploaded once and no version is
// kept. An expired owner means that another bitmap now has the old one's address.
SDL_Texture* SdlRenderer::TextTextureFor(const std::shared_ptr<const TextBitmap>& bitmap) {
    auto it = texts_.find(bitmap.get());
    if (it != texts_.end() && it->second.owner.expired()) {
        Forget(it->second.texture);
        SDL_DestroyTexture(it->second.texture);
        texts_.erase(it);
        it = texts_.end();
    }
    if (it == texts_.end()) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, bitmap->width,
                                           bitmap->height);
        if (!t) {
            LogError(std::string("cannot make a texture for a text: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_UpdateTexture(t, nullptr, bitmap->rgba.data(), bitmap->width * 4);
        // Gives the texture its first generation, without which DrawPiece would turn the label
        // down.
        Renew(t);
        ++stats_.textTexturesCreated;
        it = texts_.emplace(bitmap.get(), TextEntry{bitmap, t, frame_}).first;
    }
    // Keeps a text that is still drawn from being aged out by Sweep.
    it->second.lastFrame = frame_;
    return it->second.texture;
}

// Drops cached entries once per frame. Engine textures go when their owner is gone; text textures
// also go after kTextKeepFrames without use, even if the bitmap is still alive elsewhere.
void SdlRenderer::Sweep() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            // Forget comes first, while the address still stands for this texture.
            Forget(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.owner.expired() || it->second.lastFrame + kTextKeepFrames < frame_) {
            Forget(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    // The keys may point to texts that no longer exist; they are only compared, not followed, so
    // ageing them out is enough.
    std::erase_if(extents_, [&](const auto& kv) { return kv.second.lastFrame + kTextKeepFrames < frame_; });
    // Runs after the loops above, whose Forget calls may already have freed some pictures.
    SweepPieces();
    stats_.liveTextures = textures_.size();
    stats_.liveTextTextures = texts_.size();
}

} // namespace kap
