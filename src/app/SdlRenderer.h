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
//
// Pieces: SDL's software renderer scales, turns, flips and tints each piece through slow general
// paths (tens of microseconds for a small sprite) while a plain copy of a picture already at its
// output size takes a few. So on a software renderer a textured quad that needs any of those is
// drawn once into a picture of its own at its output size, tint included, and copied from then on.
// A picture is kept while it is drawn, keyed by everything that shapes its pixels: the source's
// pixels (a generation number that changes with every upload), its part of the texture, its size
// in output pixels, its turn (in steps of at most half a pixel at its corners) and its tint. Only a
// piece asked for twice within kPieceKeepFrames gets a picture, so a fade or a drawing in
// progress, new every frame, is drawn directly; the pictures made from a texture go as soon as its
// pixels change. A picture that came out opaque all over (a sky) is copied without blending. The
// picture is drawn at a whole pixel: a turned piece may sit up to half a pixel from where a direct
// draw would put it.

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

#include <SDL_rect.h>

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
    // Pictures of pieces not drawn for this many frames are released (looked at every 16 frames);
    // all of them together hold at most kPiecePixels pixels (the least recently drawn go first).
    static constexpr uint64_t kPieceKeepFrames = 300;
    static constexpr uint64_t kPiecePixels = 8u << 20;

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
    // Pictures of pieces (on by default where they help: on a software renderer that can draw
    // into textures); off, every piece is drawn directly.
    void SetPiecePictures(bool on);
    bool PiecePictures() const { return piecesOn_; }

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
    // What shapes a piece's picture. Upright: ints are the texture part (x, y, w, h), the output
    // size (w, h) and the flip; turned: the turn's step count and step, the first edge's length
    // and the second edge along and across it (in quarter pixels), with the corners' texture
    // coordinates in uv.
    struct PieceKey {
        uint64_t source = 0;
        uint32_t color = 0;
        bool turned = false;
        std::array<int32_t, 7> ints{};
        std::array<float, 8> uv{};
        bool operator==(const PieceKey&) const = default;
    };
    struct PieceKeyHash {
        size_t operator()(const PieceKey& k) const;
    };
    struct Piece {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        // The part of the picture with anything in it (empty when it is transparent all over).
        SDL_Rect inked{};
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
    // The polygon straight to SDL.
    void Submit(const Vertex* corners, int count, SDL_Texture* texture, SDL_Color color);
    // The part of the texture an upright quad copies, and how it is mirrored.
    struct CopySource {
        SDL_Rect rect{};
        int flip = 0;
    };
    static CopySource CopySourceOf(const Vertex* corners, SDL_Texture* texture, float x0, float y0, float x1, float y1);
    // Draws a textured quad from its picture (made when asked for the second time); false when
    // it has none and must be drawn directly.
    bool DrawPiece(const Vertex* q, SDL_Texture* texture, SDL_Color color, float x0, float y0, float x1, float y1);
    // Makes a transparent picture of that size and draws the quad into it, unblended; `inked`
    // gets the part with anything in it.
    SDL_Texture* MakePiece(int width, int height, const Vertex* q, SDL_Texture* texture, SDL_Color color,
                           SDL_Rect& inked);
    // A new generation for a renderer texture whose pixels were just set.
    void Renew(SDL_Texture* texture);
    void Forget(SDL_Texture* texture);
    // Lets go of the pictures made from that generation of a texture.
    void ReleasePiecesOf(uint64_t generation);
    void SweepPieces();
    void ReleasePieces();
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
    bool piecesOn_ = false;
    uint64_t generation_ = 0;
    std::unordered_map<SDL_Texture*, uint64_t> generations_;
    std::unordered_map<PieceKey, Piece, PieceKeyHash> pieces_;
    // Pieces asked for once, with the frame they were last asked for.
    std::unordered_map<PieceKey, uint64_t, PieceKeyHash> candidates_;
    uint64_t piecePixels_ = 0;
};

} // namespace kap
