#pragma once
// The renderer of the window and of screen captures, over an SDL_Renderer (accelerated, or the
// software one on a surface).
//
// What it draws, in order:
//   1. the whole output in the bar colour, the canvas area (letterboxed 750 x 1334) in black;
//   2. with a main camera (Camera::Main): its viewport in its background colour, and every
//      active SpriteRenderer through that camera, clipped to the viewport, in ascending
//      sortingOrder and then hierarchy order. Without a camera, world space is canvas space;
//   3. the user interface over the whole canvas: Image and Text of objects with a rectangle, in
//      hierarchy order (kept objects first, later on top), each RectMask2D clipping its subtree
//      to its rectangle.
//
// Textures: one SDL texture per engine Texture, keyed by its address and held through a
// weak_ptr, so it goes when the engine texture goes. Text bitmaps likewise, keyed by the bitmap,
// and dropped after a while unused. With UploadMode::Dirty the renderer sends only the part of a
// texture changed since its last upload (and takes the texture's dirty rectangle, so only one
// renderer per texture may use it: the window's). Captures use UploadMode::Whole, which sends
// whole textures and leaves their dirty state alone.

#include "app/Letterbox.h"
#include "app/Renderer.h"
#include "engine/gfx/Color32.h"
#include "engine/gfx/TextureUploader.h"
#include "engine/ui/TextSettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace kap {

class Behaviour;
class Camera;
class Image;
class Object;
class SpriteRenderer;
class Text;
class Texture;
struct Affine2;
struct TextBitmap;

enum class UploadMode { Dirty, Whole };

class SdlRenderer : public Renderer, private TextureUploader {
public:
    static constexpr Color32 kBarColor{26, 27, 31, 255};
    static constexpr Color32 kCanvasColor{0, 0, 0, 255};
    // Text textures not drawn for this many frames are released.
    static constexpr uint64_t kTextKeepFrames = 120;

    // Draws with `renderer` (not owned, must outlive this object) into its whole output.
    explicit SdlRenderer(SDL_Renderer* renderer, UploadMode mode = UploadMode::Dirty);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void DrawFrame(Engine& engine) override;
    const RenderStats& Stats() const override { return stats_; }
    // The canvas placement of the last frame.
    const Letterbox& LastLetterbox() const { return letterbox_; }
    // Destroys every renderer texture (they are made again when next drawn).
    void ReleaseTextures();

    // One corner of a drawn piece, in output pixels, with its texture coordinate.
    struct Vertex {
        float x, y;
        float u, v;
    };

private:
    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t version = 0;
    };
    struct TextEntry {
        std::weak_ptr<const TextBitmap> owner;
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
    };
    // Where a label's lines lie in its rectangle (x right from the left edge, y down from the
    // top), with a font size of margin, for culling; measured again only when the label's text
    // or settings change.
    struct TextExtent {
        std::string text;
        TextSettings settings;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool measured = false;
        bool empty = true;
        uint64_t lastFrame = 0;
    };
    // What a component is to the renderer.
    enum class Kind : uint8_t { Other, Image, Text, Mask, Sprite };
    // Output pixels: the current clip, or nothing to draw into.
    struct Clip {
        int x = 0, y = 0, w = 0, h = 0;
        bool Empty() const { return w <= 0 || h <= 0; }
    };

    void Upload(const Texture& texture, IntRect region) override;

    void DrawWorld(Engine& engine, Camera* camera);
    void DrawUi(const Object& object, const Affine2& parentWorld, Clip clip);
    void DrawImage(const Image& image, const Object& object, const Affine2& toOutput);
    void DrawText(const Text& text, const Object& object, const Affine2& toOutput);
    void DrawSprite(const SpriteRenderer& sprite, const Affine2& localToWorld, float z, Camera* camera);

    // Submits a convex polygon (a fan from its first corner); culled when it misses the clip.
    void DrawPolygon(const Vertex* corners, int count, SDL_Texture* texture, Color color);
    SDL_Texture* TextureFor(const std::shared_ptr<Texture>& texture);
    SDL_Texture* TextTextureFor(const std::shared_ptr<const TextBitmap>& bitmap);
    void SetClip(Clip clip);
    void Sweep();
    Kind KindOf(const Behaviour& component);
    const TextExtent& ExtentOf(const Text& text, const TextSettings& settings);

    SDL_Renderer* renderer_;
    UploadMode mode_;
    Letterbox letterbox_;
    Clip clip_;
    RenderStats stats_;
    uint64_t frame_ = 0;
    SDL_Texture* uploadTarget_ = nullptr;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::unordered_map<const TextBitmap*, TextEntry> texts_;
    // Reused between frames to spare allocations.
    std::vector<const SpriteRenderer*> sprites_;
    // A component's kind, found once per class with a dynamic_cast: a walk over a long story
    // column would otherwise cast every component of every element three times a frame.
    std::unordered_map<const std::type_info*, Kind> kinds_;
    // The last kinds asked for, by class, in front of the map.
    struct KindSlot {
        const std::type_info* type = nullptr;
        Kind kind = Kind::Other;
    };
    std::array<KindSlot, 64> kindSlots_{};
    std::unordered_map<const Text*, TextExtent> extents_;
};

} // namespace kap
