#pragma once
// The drawing board of the drawing panel: a surface seen by its own camera, whose picture the
// reader paints with a finger or the mouse. A ray from the camera through the pointer gives the
// texture coordinate of the point on the surface; each frame in which the pointer is held on the
// surface joins the previous point to the current one with one brush stamp (or eraser ring) per
// picture pixel of the way.
//
// Picture coordinates: x from 0 (left) to width - 1, y from 0 (bottom) to height - 1. The
// picture's texture keeps its rows top first (Texture.h), so picture row y is texture row
// height - 1 - y. Stamps near an edge skip the pixels outside the picture.
//
// The saved PNG (SaveImage) is 8-bit RGBA at the picture's size. Its bottom row is the picture's
// row 0 as it is; every other row y (1 to height - 1, counted from the bottom) holds the picture's
// row height - y turned by half a turn (x becomes width - 1 - x): the whole picture turned about
// its centre and moved up by one row, so its top row is lost. The drawing panel's surface is
// turned by half a turn, so the file shows the drawing the way the reader saw it.
//
// The board writes only pixels; the renderer uploads the part of the texture that changed since
// the last frame (the texture's dirty rectangle), so a stroke sends a few rows, not the picture.

#include "engine/gfx/Color32.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"
#include "story/StoryElements.h"

#include <memory>
#include <string>
#include <vector>

namespace kap {

class Camera;
class GameSystem;
class Texture;

class DrawingController : public Behaviour, public DrawingBoardElement {
public:
    static constexpr int TEX_WIDTH = 2000;
    static constexpr int TEX_HEIGHT = 2000;

    // Pointer rays start here.
    Ref<Camera> MainCamera;
    // The surface: a ray hit counts only on an object of this name. It carries a PlaneCollider and
    // an Image that shows the picture (without a picture of its own the board makes one of
    // TEX_WIDTH x TEX_HEIGHT); with a rectangle, the collider is kept at the rectangle's size.
    Ref<Object> targetPlane;
    Ref<GameSystem> myGameSystem;
    // Radius in picture pixels of the eraser ring.
    int eraserSize = 20;
    // The brush colour; transparent black (0, 0, 0, 0) is the eraser.
    Color color{1, 1, 1, 160.0f / 255.0f};
    std::shared_ptr<Texture> bg;
    Vec2 curPosition;
    // (0, 0): no stroke in progress.
    Vec2 lastPosition;
    // The picture's file name in the user folder ("ufo.png"); set by the story interpreter.
    std::string zielPNG;
    // The user folder of the slot that was current when the most recent board started:
    // persistent data folder + "/" + slot + "/".
    static std::string targetFolder;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // A new drawing task (the interpreter opens the board for it).
    void SetZielPNG(const std::string& fileName) override {
        zielPNG = fileName;
        newTask_ = true;
    }
    // A task came after the last save: the panel is wanted again, even while it fades out.
    bool HasNewTask() const { return newTask_; }

    // Writes the picture to targetFolder + zielPNG, whole (a temporary file renamed over the old
    // one). A zielPNG with a folder part or ".." is refused. False (logged) when nothing was written.
    bool SaveImage();
    void LoadImage(const std::string& filePath);
    // The picture targetFolder + filePath, or nullptr when there is none (UserPictures.h).
    static std::shared_ptr<Texture> LoadPNG(const std::string& filePath);

    void SetBrushColor(Color c) { color = c; }
    void SetEraser() { color = Color{0, 0, 0, 0}; }
    bool IsEraser() const { return color == Color{0, 0, 0, 0}; }
    // Every pixel transparent black; nothing without a picture.
    void ClearPanel();
    void ResetCanvas() { ClearPanel(); }
    // Deactivates the board's object one second later.
    void DisableMe();
    Sequence Disabler();

    // (integer part of the distance) + 1 points from start to end, evenly spaced; a distance of 0
    // counts as 1, so a pointer that rests gets two points on one spot.
    static std::vector<Vec2> InterpolatePositions(Vec2 startPosition, Vec2 endPosition);
    // The eraser: the ring of `radius` around the centre set to the brush colour without blending.
    void drawCircle(Texture& tex, int centerX, int centerY, int radius);
    // One soft 10 x 10 stamp of col's red, green and blue, centred between cx, cx + 1 and cy, cy + 1.
    void Brush(Texture& tex, int cx, int cy, Color col);
    // The brush's blend of one pixel with col at alpha col.a (straight alpha): colour =
    // col * a + (1 - a) * old, alpha = (1 - a) * old alpha + a.
    static void SetPixel(Texture& tex, int cx, int cy, Color col);

    // Painting step 4 for one frame: stamps (or rings) at every point from `from` to `to`.
    void PaintStroke(Vec2 from, Vec2 to);
    // The pixels of the saved file (rows top first, as PNG keeps them), from a picture.
    static std::vector<uint8_t> SavedPixels(const Texture& picture);

    static void Describe(ClassInfo<DrawingController>& c);

private:
    void TakeSurfacePicture();
    void Stamp(Texture& tex, int cx, int cy);
    void Ring(Texture& tex, int cx, int cy, int radius, Color32 value);
    void PrepareBrush(Color col);

    // The blend tables of the current brush colour: for each of the ten stamp alphas and each old
    // channel value, the new value (red, green, blue, alpha).
    bool newTask_ = false;
    Color brushColor_{-1, -1, -1, -1};
    uint8_t blend_[10][4][256] = {};
    // The part of the picture a stroke touched, in picture coordinates, for the dirty rectangle.
    int touchedX0_ = 0, touchedY0_ = 0, touchedX1_ = 0, touchedY1_ = 0;
};

} // namespace kap
