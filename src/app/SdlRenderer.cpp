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

namespace kap {
namespace {

constexpr float kPi = 3.14159265358979f;

SDL_Color ToSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Canvas units to output pixels.
Affine2 CanvasToOutput(const Letterbox& lb) {
    float kx = lb.width / Letterbox::kCanvasWidth, ky = lb.height / lb.canvasHeight;
    return {kx, 0, 0, -ky, lb.x + Letterbox::kCanvasWidth * 0.5f * kx, lb.y + lb.canvasHeight * 0.5f * ky};
}

// A camera's screen pixel (origin bottom-left, y up, Camera::ScreenWidth() wide) to output pixels.
Vec2 ScreenToOutput(const Letterbox& lb, Vec2 screen) {
    float kx = lb.width / static_cast<float>(Camera::ScreenWidth());
    float ky = lb.height / static_cast<float>(Camera::ScreenHeight());
    return {lb.x + screen.x * kx, lb.y + lb.height - screen.y * ky};
}

bool AxisAligned(const Affine2& m) { return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f; }

// An upright rectangle on the output whose texture runs across it turned by a quarter.
bool TransposedRect(const SdlRenderer::Vertex* q) {
    constexpr float eps = 1e-3f;
    bool upright = true, transposed = false;
    for (int i = 0; i < 4; ++i) {
        const auto& a = q[i];
        const auto& b = q[(i + 1) % 4];
        bool vertical = std::fabs(a.x - b.x) < eps, horizontal = std::fabs(a.y - b.y) < eps;
        if (!vertical && !horizontal)
            upright = false;
        if ((vertical && std::fabs(a.u - b.u) > eps) || (horizontal && std::fabs(a.v - b.v) > eps))
            transposed = true;
    }
    return upright && transposed;
}

// An upright rectangle on the output whose texture runs along it (perhaps mirrored).
bool UprightRect(const SdlRenderer::Vertex* q) {
    constexpr float eps = 1e-3f;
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
    float m = std::max(std::fabs(cs), std::fabs(sn));
    return {cs / m, sn / m};
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, UploadMode mode) : renderer_(renderer), mode_(mode) {}

SdlRenderer::~SdlRenderer() { ReleaseTextures(); }

void SdlRenderer::ReleaseTextures() {
    for (auto& [key, e] : textures_)
        SDL_DestroyTexture(e.texture);
    for (auto& [key, e] : texts_)
        SDL_DestroyTexture(e.texture);
    textures_.clear();
    texts_.clear();
    stats_.liveTextures = stats_.liveTextTextures = 0;
}

void SdlRenderer::SetClip(Clip clip) {
    clip_ = clip;
    if (clip.Empty())
        return;  // nothing is drawn while the clip is empty (an empty SDL clip would mean none)
    SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::DrawFrame(Engine& engine) {
    ++frame_;
    ++stats_.frames;
    stats_.drawn = stats_.culled = 0;

    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return;
    letterbox_ = Letterbox::Fit(w, h);
    const Letterbox& lb = letterbox_;

    // Each pixel is filled once: bars, then the canvas or the camera's viewport over it.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBarColor.r, kBarColor.g, kBarColor.b, 255);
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
        Vec2 tl = ScreenToOutput(lb, {r.x, r.y + r.h});
        Vec2 br = ScreenToOutput(lb, {r.x + r.w, r.y});
        int x0 = std::max(canvasClip.x, static_cast<int>(std::lround(tl.x)));
        int y0 = std::max(canvasClip.y, static_cast<int>(std::lround(tl.y)));
        int x1 = std::min(canvasClip.x + canvasClip.w, static_cast<int>(std::lround(br.x)));
        int y1 = std::min(canvasClip.y + canvasClip.h, static_cast<int>(std::lround(br.y)));
        view = {x0, y0, x1 - x0, y1 - y0};
    }
    bool viewCoversCanvas = camera && view.x == canvasClip.x && view.y == canvasClip.y && view.w == canvasClip.w &&
                            view.h == canvasClip.h;
    if (!viewCoversCanvas) {
        SDL_Rect canvas{lb.x, lb.y, lb.width, lb.height};
        SDL_SetRenderDrawColor(renderer_, kCanvasColor.r, kCanvasColor.g, kCanvasColor.b, 255);
        SDL_RenderFillRect(renderer_, &canvas);
    }
    if (camera && !view.Empty()) {
        SDL_Color bg = ToSdl(camera->backgroundColor);
        SDL_Rect vr{view.x, view.y, view.w, view.h};
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(renderer_, &vr);
    }
    SetClip(view);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (!clip_.Empty())
        DrawWorld(engine, camera);

    SetClip(canvasClip);
    Affine2 identity;
    for (auto& root : engine.KeptRoots())
        DrawUi(*root, identity, canvasClip);
    for (auto& root : engine.SceneRoots())
        DrawUi(*root, identity, canvasClip);

    SDL_RenderSetClipRect(renderer_, nullptr);
    Sweep();
}

SdlRenderer::Kind SdlRenderer::KindOf(const Behaviour& component) {
    const std::type_info* type = &typeid(component);
    KindSlot& slot = kindSlots_[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kindSlots_.size()];
    if (slot.type == type)
        return slot.kind;
    if (auto it = kinds_.find(type); it != kinds_.end()) {
        slot = {type, it->second};
        return it->second;
    }
    Kind kind = dynamic_cast<const Image*>(&component)            ? Kind::Image
                : dynamic_cast<const Text*>(&component)           ? Kind::Text
                : dynamic_cast<const RectMask2D*>(&component)     ? Kind::Mask
                : dynamic_cast<const SpriteRenderer*>(&component) ? Kind::Sprite
                                                                  : Kind::Other;
    kinds_.emplace(type, kind);
    return kind;
}

void SdlRenderer::DrawWorld(Engine& engine, Camera* camera) {
    sprites_.clear();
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
    std::stable_sort(sprites_.begin(), sprites_.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    for (const SpriteRenderer* s : sprites_) {
        const Object& o = s->GetObject();
        DrawSprite(*s, o.WorldMatrix(), o.WorldPosition().z, camera);
    }
}

void SdlRenderer::DrawSprite(const SpriteRenderer& sr, const Affine2& localToWorld, float z, Camera* camera) {
    const Sprite* sprite = sr.sprite.sprite.get();
    if (!sprite || !sprite->Valid() || sr.color.a <= 0)
        return;
    SDL_Texture* texture = TextureFor(sprite->texture);
    if (!texture)
        return;
    Rect b = sr.LocalBounds();
    const Texture& t = *sprite->texture;
    float u0 = sprite->rect.x / float(t.Width()), u1 = sprite->rect.Right() / float(t.Width());
    float v0 = sprite->rect.y / float(t.Height()), v1 = sprite->rect.Bottom() / float(t.Height());
    // A flipped sprite keeps its texture corners and mirrors its positions.
    if (sr.flipX)
        std::swap(u0, u1);
    if (sr.flipY)
        std::swap(v0, v1);
    // Corners counter-clockwise from the bottom-left, in the object's units.
    Vec2 local[4] = {{b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}};
    float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 w = localToWorld.Apply(local[i]);
        Vec2 out;
        if (!camera) {
            out = CanvasToOutput(letterbox_).Apply(w);
        } else {
            Vec3 s = camera->WorldToScreenPoint({w.x, w.y, z});
            if (!camera->orthographic && s.z <= 0)
                return;  // behind a perspective camera
            out = ScreenToOutput(letterbox_, {s.x, s.y});
        }
        corners[i] = {out.x, out.y, uv[i][0], uv[i][1]};
    }
    DrawPolygon(corners, 4, texture, sr.color);
}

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
            Vec2 p[4] = {toOutput.Apply({r.x, r.y}), toOutput.Apply({r.x + r.w, r.y}),
                         toOutput.Apply({r.x, r.y + r.h}), toOutput.Apply({r.x + r.w, r.y + r.h})};
            float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
            for (auto& q : p) {
                x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
                y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
            }
            int ix0 = std::max(clip.x, static_cast<int>(std::lround(x0)));
            int iy0 = std::max(clip.y, static_cast<int>(std::lround(y0)));
            int ix1 = std::min(clip.x + clip.w, static_cast<int>(std::lround(x1)));
            int iy1 = std::min(clip.y + clip.h, static_cast<int>(std::lround(y1)));
            clip = {ix0, iy0, ix1 - ix0, iy1 - iy0};
            break;
        }
    }
    Clip outer = clip_;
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
    for (auto& child : o.Children())
        DrawUi(*child, world, clip);
    if (changed)
        SetClip(outer);
}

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
        if (x1 <= clip_.x || x0 >= clip_.x + clip_.w || y1 <= clip_.y || y0 >= clip_.y + clip_.h) {
            ++stats_.culled;
            return;
        }
    }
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
        return Vertex{p.x, p.y, Lerp(u0, u1, fx), Lerp(v1, v0, fy)};
    };
    auto quad = [&](float fx0, float fy0, float fx1, float fy1) {
        Vertex q[4] = {corner(fx0, fy0), corner(fx1, fy0), corner(fx1, fy1), corner(fx0, fy1)};
        DrawPolygon(q, 4, texture, color);
    };

    float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (image.type != Image::Type::Filled || amount >= 1) {
        quad(0, 0, 1, 1);
        return;
    }
    if (amount <= 0)
        return;
    switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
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
        float dir = image.fillClockwise ? -1.0f : 1.0f;
        float sweep = amount * 2 * kPi;
        auto at = [&](Vec2 n) { return corner((n.x + 1) * 0.5f, (n.y + 1) * 0.5f); };
        Vertex fan[8];
        int count = 0;
        fan[count++] = at({0, 0});
        fan[count++] = at(SquarePoint(start));
        // The square's corners passed on the way, in sweep order.
        float firstCorner = kPi / 4;
        float quarter = kPi / 2;
        float offset = std::fmod(std::fmod(dir > 0 ? firstCorner - start : start - firstCorner, quarter) + quarter, quarter);
        if (offset <= 1e-5f)
            offset += quarter;
        for (float t = offset; t < sweep - 1e-5f && count < 7; t += quarter)
            fan[count++] = at(SquarePoint(start + dir * t));
        fan[count++] = at(SquarePoint(start + dir * sweep));
        DrawPolygon(fan, count, texture, color);
        return;
    }
    }
    quad(0, 0, 1, 1);
}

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
    const float margin = static_cast<float>(layout->FontSize());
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

    float scale = letterbox_.scale;
    auto bitmap = system.Render(text.text, settings, scale);
    if (!bitmap || bitmap->Empty())
        return;
    SDL_Texture* texture = TextTextureFor(bitmap);
    if (!texture)
        return;
    float bx0 = bitmap->left / scale, by0 = bitmap->top / scale;
    float bx1 = (bitmap->left + bitmap->width) / scale, by1 = (bitmap->top + bitmap->height) / scale;
    Vertex q[4];
    Vec2 tl = place(bx0, by0);
    if (AxisAligned(toOutput) && std::fabs(toOutput.a / scale - 1) < 0.01f && std::fabs(-toOutput.d / scale - 1) < 0.01f) {
        // Unscaled and unturned: whole pixels, one bitmap pixel per output pixel.
        float x = std::round(tl.x), y = std::round(tl.y);
        float w = static_cast<float>(bitmap->width), h = static_cast<float>(bitmap->height);
        q[0] = {x, y + h, 0, 1};
        q[1] = {x + w, y + h, 1, 1};
        q[2] = {x + w, y, 1, 0};
        q[3] = {x, y, 0, 0};
    } else {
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

void SdlRenderer::DrawPolygon(const Vertex* corners, int count, SDL_Texture* texture, Color color) {
    if (count < 3 || clip_.Empty())
        return;
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
        y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
    }
    if (x1 <= clip_.x || x0 >= clip_.x + clip_.w || y1 <= clip_.y || y0 >= clip_.y + clip_.h || x1 - x0 <= 0 ||
        y1 - y0 <= 0) {
        ++stats_.culled;
        return;
    }
    SDL_Color c = ToSdl(color);
    if (count == 4 && UprightRect(corners)) {
        // Plain copies and fills are several times faster than triangles in software.
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (!texture) {
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &dst);
            ++stats_.drawn;
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        // Texture coordinates at the left, right, top and bottom edges.
        float uL = corners[0].u, uR = corners[0].u, vT = corners[0].v, vB = corners[0].v;
        for (int i = 0; i < 4; ++i) {
            if (corners[i].x == x0) uL = corners[i].u;
            if (corners[i].x == x1) uR = corners[i].u;
            if (corners[i].y == y0) vT = corners[i].v;
            if (corners[i].y == y1) vB = corners[i].v;
        }
        int flip = (uL > uR ? SDL_FLIP_HORIZONTAL : 0) | (vT > vB ? SDL_FLIP_VERTICAL : 0);
        float su0 = std::min(uL, uR) * tw, su1 = std::max(uL, uR) * tw;
        float sv0 = std::min(vT, vB) * th, sv1 = std::max(vT, vB) * th;
        SDL_Rect src{static_cast<int>(std::lround(su0)), static_cast<int>(std::lround(sv0)), 0, 0};
        src.w = std::max(1, static_cast<int>(std::lround(su1)) - src.x);
        src.h = std::max(1, static_cast<int>(std::lround(sv1)) - src.y);
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        if (flip)
            SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
        ++stats_.drawn;
        return;
    }
    SDL_Vertex v[8];
    int indices[18];
    int n = std::min(count, 8);
    for (int i = 0; i < n; ++i)
        v[i] = {{corners[i].x, corners[i].y}, c, {corners[i].u, corners[i].v}};
    int k = 0;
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
    ++stats_.drawn;
}

SDL_Texture* SdlRenderer::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->Empty())
        return nullptr;
    auto it = textures_.find(texture.get());
    if (it != textures_.end() && (it->second.owner.expired() || it->second.width != texture->Width() ||
                                  it->second.height != texture->Height())) {
        // Gone (another texture now lives at that address) or resized: start again.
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
        uploadTarget_ = t;
        Upload(*texture, {0, 0, texture->Width(), texture->Height()});
        if (mode_ == UploadMode::Dirty)
            texture->TakeDirty();
        return t;
    }
    TextureEntry& e = it->second;
    if (mode_ == UploadMode::Dirty) {
        uploadTarget_ = e.texture;
        UploadDirty(*texture, *this);
    } else if (e.version != texture->Version()) {
        uploadTarget_ = e.texture;
        Upload(*texture, {0, 0, texture->Width(), texture->Height()});
    }
    e.version = texture->Version();
    return e.texture;
}

void SdlRenderer::Upload(const Texture& texture, IntRect region) {
    SDL_Rect r{region.x, region.y, region.w, region.h};
    const uint8_t* pixels = texture.Data() + size_t(region.y) * texture.Pitch() + size_t(region.x) * 4;
    if (SDL_UpdateTexture(uploadTarget_, &r, pixels, static_cast<int>(texture.Pitch())) != 0)
        LogError(std::string("texture upload failed: ") + SDL_GetError());
    ++stats_.textureUploads;
    stats_.uploadedPixels += uint64_t(region.w) * uint64_t(region.h);
}

SDL_Texture* SdlRenderer::TextTextureFor(const std::shared_ptr<const TextBitmap>& bitmap) {
    auto it = texts_.find(bitmap.get());
    if (it != texts_.end() && it->second.owner.expired()) {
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
        ++stats_.textTexturesCreated;
        it = texts_.emplace(bitmap.get(), TextEntry{bitmap, t, frame_}).first;
    }
    it->second.lastFrame = frame_;
    return it->second.texture;
}

void SdlRenderer::Sweep() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.owner.expired() || it->second.lastFrame + kTextKeepFrames < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(extents_, [&](const auto& kv) { return kv.second.lastFrame + kTextKeepFrames < frame_; });
    stats_.liveTextures = textures_.size();
    stats_.liveTextTextures = texts_.size();
}

} // namespace kap
