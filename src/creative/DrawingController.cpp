/*
 * Paints strokes into a texture, shows it on a surface and saves it as a PNG. Awake and Start
 * obtain and clear the picture; Update then turns the pointer into picture points and passes each
 * pair to PaintStroke, which stamps or erases along the way. Stamp and Ring write raw pixels and
 * only widen the touched box, so their callers reset that box first and mark the texture dirty
 * afterwards. The target folder is static and set in Start, and both saving and loading build
 * their paths from it.
 */
#include "creative/DrawingController.h"

#include "creative/UserPictures.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/gfx/Texture.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "story/GameSystem.h"

#include <algorithm>
#include <cmath>

namespace kap {

std::string DrawingController::targetFolder;

namespace {

// The ten alphas of the brush stamp.
constexpr float kStampAlphas[10] = {1.0f, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f, 0.7f, 0.65f, 0.6f, 0.55f};

struct StampPixel {
    int dx, dy;  // from (cx, cy): right and up
    int alpha;   // index into kStampAlphas
};

// The soft 10 x 10 disc, row by row from the top (dy 5) to the bottom (dy -4). Eight pixels are
// listed twice: they are blended twice in one stamp. 76 pixels, 84 blends.
constexpr int A100 = 0, A95 = 1, A90 = 2, A85 = 3, A80 = 4, A75 = 5, A70 = 6, A65 = 7, A60 = 8, A55 = 9;
// The offsets run from -4 to 5 both ways, because an even width has no middle pixel. A pixel
// listed twice ends up denser: 0.8 blended twice covers 1 - 0.2 * 0.2 = 0.96.
constexpr StampPixel kStamp[] = {
    // dy 5
    {-1, 5, A55}, {0, 5, A60}, {1, 5, A60}, {2, 5, A55},
    // dy 4
    {-2, 4, A65}, {-1, 4, A70}, {0, 4, A75}, {1, 4, A75}, {2, 4, A70}, {3, 4, A65},
    // dy 3
    {-3, 3, A65}, {-2, 3, A80}, {-2, 3, A80}, {-1, 3, A85}, {0, 3, A90}, {1, 3, A90}, {2, 3, A85},
    {3, 3, A80}, {3, 3, A80}, {4, 3, A65},
    // dy 2
    {-4, 2, A55}, {-3, 2, A70}, {-2, 2, A85}, {-1, 2, A95}, {-1, 2, A95}, {0, 2, A100}, {1, 2, A100},
    {2, 2, A95}, {2, 2, A95}, {3, 2, A85}, {4, 2, A70}, {5, 2, A55},
    // dy 1
    {-4, 1, A60}, {-3, 1, A75}, {-2, 1, A90}, {-1, 1, A100}, {0, 1, A100}, {1, 1, A100}, {2, 1, A100},
    {3, 1, A90}, {4, 1, A75}, {5, 1, A60},
    // dy 0
    {-4, 0, A60}, {-3, 0, A75}, {-2, 0, A90}, {-1, 0, A100}, {0, 0, A100}, {1, 0, A100}, {2, 0, A100},
    {3, 0, A90}, {4, 0, A75}, {5, 0, A60},
    // dy -1
    {-4, -1, A55}, {-3, -1, A70}, {-2, -1, A85}, {-1, -1, A95}, {-1, -1, A95}, {0, -1, A100}, {1, -1, A100},
    {2, -1, A95}, {2, -1, A95}, {3, -1, A85}, {4, -1, A70}, {5, -1, A55},
    // dy -2
    {-3, -2, A65}, {-2, -2, A80}, {-2, -2, A80}, {-1, -2, A85}, {0, -2, A90}, {1, -2, A90}, {2, -2, A85},
    {3, -2, A80}, {3, -2, A80}, {4, -2, A65},
    // dy -3
    {-2, -3, A65}, {-1, -3, A70}, {0, -3, A75}, {1, -3, A75}, {2, -3, A70}, {3, -3, A65},
    // dy -4
    {-1, -4, A55}, {0, -4, A60}, {1, -4, A60}, {2, -4, A55},
};
// Stops the build when an edit adds or drops an entry.
static_assert(std::size(kStamp) == 84);

// Clamps to 0..255 and rounds to nearest, so 0.5 becomes 128. The negated comparison also sends
// NaN to 0.
uint8_t ToByte(float f) {
    if (!(f > 0))
        return 0;
    if (f >= 1)
        return 255;
    return static_cast<uint8_t>(std::lround(f * 255.0f));
}

float FromByte(uint8_t v) { return static_cast<float>(v) / 255.0f; }

// The blend of SetPixel for one channel; the brush's tables are made from these, so both agree.
uint8_t BlendChannel(float brush, float a, uint8_t old) { return ToByte(brush * a + (1 - a) * FromByte(old)); }
// Coverage builds up with each pass: alpha 0.55 turns 0 into 140, and a second pass turns 140 into
// 203.
uint8_t BlendAlpha(float a, uint8_t old) { return ToByte((1 - a) * FromByte(old) + a); }

// An Image wins over a SpriteRenderer. The pointer leads into the component itself, so assigning
// through it changes what is shown.
SpriteRef* PictureRefOf(Object& surface) {
    if (auto* image = surface.GetComponent<Image>())
        return &image->sprite;
    if (auto* renderer = surface.GetComponent<SpriteRenderer>())
        return &renderer->sprite;
    return nullptr;
}

} // namespace

// The picture has to be taken first, since ClearPanel does nothing without one.
void DrawingController::Awake() {
    TakeSurfacePicture();
    ClearPanel();
}

void DrawingController::Start() {
    Engine& engine = GetEngine();
    // A GameSystem found in the scene replaces an assigned one; otherwise the assigned one stays.
    if (GameSystem* gs = GameSystem::Find(engine))
        myGameSystem = gs;
    // Repeated because the surface may have been given another picture since Awake.
    TakeSurfacePicture();
    ClearPanel();
    int slot = myGameSystem ? myGameSystem->CurrentSavegame : 1;
    if (!myGameSystem)
        LogWarning("drawing board: no \"GameSystem\"; pictures go to the folder of slot 1");
    // Shared by all boards: the one that starts last decides the folder for each of them.
    targetFolder = UserFolder(engine, slot);
}

void DrawingController::OnDestroy() { ClearPanel(); }

void DrawingController::TakeSurfacePicture() {
    Object* surface = targetPlane ? targetPlane.Get() : &GetObject();
    SpriteRef* ref = PictureRefOf(*surface);
    if (!ref) {
        if (!bg)
            LogError("drawing board: the surface \"" + surface->Path() + "\" has no Image to show the picture on");
        return;
    }
    if (ref->sprite && ref->sprite->texture) {
        // The texture is shared with the sprite, not copied, so strokes and clearing change the
        // sprite's own pixels.
        bg = ref->sprite->texture;
        return;
    }
    // A picture the board already holds is reused, so a surface that lost its sprite gets the same
    // drawing back.
    if (!bg)
        bg = std::make_shared<Texture>(TEX_WIDTH, TEX_HEIGHT);
    ref->name = "(drawing board)";
    ref->sprite = PictureSprite(bg, 100);
}

void DrawingController::Update() {
    Camera* camera = MainCamera.Get();
    Object* plane = targetPlane.Get();
    if (!camera || !plane || !bg || bg->Empty())
        return;
    Engine& engine = GetEngine();
    auto* collider = plane->GetComponent<PlaneCollider>();
    // Done before the ray is cast, so that the hit is tested against the rectangle's present size.
    if (collider && plane->HasRect())
        collider->size = plane->RectSize();

    // 1. The ray from the board's camera through the pointer.
    const InputState& input = engine.input;
    auto hit = RaycastPlane(engine, *camera, Camera::CanvasToScreenPoint(input.pointer));
    if (!hit || !hit->object || hit->object->name != plane->name)
        return;
    // 2.
    if (!input.pointerHeld) {
        // Forgetting the point at release keeps the next touch from being joined to this stroke by
        // a line.
        lastPosition = {0, 0};
        return;
    }
    // 3.
    curPosition = {hit->textureCoord.x * static_cast<float>(bg->Width()),
                   hit->textureCoord.y * static_cast<float>(bg->Height())};
    // 4. The first frame of a touch paints nothing; later frames join the previous point.
    if (!(lastPosition == Vec2{0, 0}))
        PaintStroke(lastPosition, curPosition);
    // 5.
    lastPosition = curPosition;
}

void DrawingController::PaintStroke(Vec2 from, Vec2 to) {
    if (!bg || bg->Empty())
        return;
    Texture& tex = *bg;
    // The box starts inside out, so the first stamp's min and max replace all four values. If
    // nothing is touched it stays that way and no rectangle is marked.
    touchedX0_ = touchedY0_ = 1 << 30;
    touchedX1_ = touchedY1_ = -(1 << 30);
    const bool eraser = IsEraser();
    // Stamp reads only the tables, so they must match the colour before the loop starts.
    if (!eraser)
        PrepareBrush(color);
    // For the eraser this is four zero bytes, which Ring writes as they are.
    const Color32 ring{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (Vec2 p : InterpolatePositions(from, to)) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        if (eraser)
            Ring(tex, x, y, eraserSize, ring);
        else
            Stamp(tex, x, y);
    }
    // The picture is "uploaded" once: the texture's dirty rectangle grows by what the stroke
    // touched, and the renderer sends that part at the next frame.
    if (touchedX1_ > touchedX0_)
        tex.MarkDirty({touchedX0_, tex.Height() - touchedY1_, touchedX1_ - touchedX0_, touchedY1_ - touchedY0_});
}

// The points lie one pixel apart. A distance of 2.5 gives points at 0, 1 and 2 pixels and leaves
// out the end, which becomes the start of the next frame's stroke.
std::vector<Vec2> DrawingController::InterpolatePositions(Vec2 startPosition, Vec2 endPosition) {
    const float dx = endPosition.x - startPosition.x, dy = endPosition.y - startPosition.y;
    float d = std::sqrt(dx * dx + dy * dy);
    // Avoids dividing by zero when the pointer rests.
    if (d == 0)
        d = 1;
    std::vector<Vec2> points;
    points.reserve(static_cast<size_t>(d) + 1);
    for (int t = 0; static_cast<float>(t) <= d; ++t)
        points.push_back(startPosition + (endPosition - startPosition) * (static_cast<float>(t) / d));
    return points;
}

// Alpha is left out of the comparison because the tables use the ten stamp alphas: col.a has no
// effect on a stamp. The initial -1 values differ from any normal colour, so the first call fills
// the tables.
void DrawingController::PrepareBrush(Color col) {
    if (brushColor_.r == col.r && brushColor_.g == col.g && brushColor_.b == col.b)
        return;
    brushColor_ = col;
    const float channel[3] = {col.r, col.g, col.b};
    for (int k = 0; k < 10; ++k) {
        const float a = kStampAlphas[k];
        // One entry for each possible old byte turns a blend into a lookup while painting.
        for (int v = 0; v < 256; ++v) {
            for (int c = 0; c < 3; ++c)
                blend_[k][c][v] = BlendChannel(channel[c], a, static_cast<uint8_t>(v));
            blend_[k][3][v] = BlendAlpha(a, static_cast<uint8_t>(v));
        }
    }
}

// Needs PrepareBrush to have run for the current colour. Entries are applied in order, so a pixel
// listed twice is blended the second time onto its first result.
void DrawingController::Stamp(Texture& tex, int cx, int cy) {
    const int w = tex.Width(), h = tex.Height();
    uint8_t* data = tex.MutableData();
    for (const StampPixel& s : kStamp) {
        const int x = cx + s.dx, y = cy + s.dy;
        // As unsigned, a negative coordinate becomes huge, so one comparison covers both edges.
        if (unsigned(x) >= unsigned(w) || unsigned(y) >= unsigned(h))
            continue;  // beyond an edge
        // Picture rows count from the bottom and texture rows from the top, at four bytes a pixel:
        // in a 2000 x 2000 picture, (0, 0) lies at the start of row 1999.
        uint8_t* p = data + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
        const auto& t = blend_[s.alpha];
        p[0] = t[0][p[0]];
        p[1] = t[1][p[1]];
        p[2] = t[2][p[2]];
        p[3] = t[3][p[3]];
    }
    touchedX0_ = std::min(touchedX0_, std::max(cx - 4, 0));
    touchedY0_ = std::min(touchedY0_, std::max(cy - 4, 0));
    // The upper bounds are exclusive: the largest offset is 5, hence 6.
    touchedX1_ = std::max(touchedX1_, std::min(cx + 6, w));
    touchedY1_ = std::max(touchedY1_, std::min(cy + 6, h));
}

// A single stamp that resets and marks the box itself, so it must not be called in the middle of a
// stroke.
void DrawingController::Brush(Texture& tex, int cx, int cy, Color col) {
    PrepareBrush(col);
    touchedX0_ = touchedY0_ = 1 << 30;
    touchedX1_ = touchedY1_ = -(1 << 30);
    Stamp(tex, cx, cy);
    // The dirty rectangle counts rows from the top. A stamp at cy 14 touches picture rows 10 to
    // 19, which in a picture 2000 high are 10 rows from texture row 1980.
    if (touchedX1_ > touchedX0_)
        tex.MarkDirty({touchedX0_, tex.Height() - touchedY1_, touchedX1_ - touchedX0_, touchedY1_ - touchedY0_});
}

// Unlike Stamp, blends with col.a and leaves the touched box alone. Points outside the picture are
// ignored.
void DrawingController::SetPixel(Texture& tex, int cx, int cy, Color col) {
    const int w = tex.Width(), h = tex.Height();
    if (unsigned(cx) >= unsigned(w) || unsigned(cy) >= unsigned(h))
        return;
    const int row = h - 1 - cy;
    Color32 old = tex.GetPixel(cx, row);
    const float a = col.a;
    tex.SetPixel(cx, row,
                 Color32{BlendChannel(col.r, a, old.r), BlendChannel(col.g, a, old.g), BlendChannel(col.b, a, old.b),
                         BlendAlpha(a, old.a)});
}

// Wraps Ring for use outside a stroke, with its own box and dirty mark; the value is the current
// brush colour.
void DrawingController::drawCircle(Texture& tex, int centerX, int centerY, int radius) {
    touchedX0_ = touchedY0_ = 1 << 30;
    touchedX1_ = touchedY1_ = -(1 << 30);
    Ring(tex, centerX, centerY, radius, Color32{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)});
    if (touchedX1_ > touchedX0_)
        tex.MarkDirty({touchedX0_, tex.Height() - touchedY1_, touchedX1_ - touchedX0_, touchedY1_ - touchedY0_});
}

void DrawingController::Ring(Texture& tex, int cx, int cy, int radius, Color32 value) {
    const int w = tex.Width(), h = tex.Height();
    uint8_t* data = tex.MutableData();
    auto set = [&](int x, int y) {
        if (unsigned(x) >= unsigned(w) || unsigned(y) >= unsigned(h))
            return;
        // Replaces all four channels at once. Blending with alpha 0 would leave the old pixel
        // unchanged, so erasing depends on this plain copy.
        std::memcpy(data + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4, &value, 4);
    };
    // The midpoint circle walk: the eight symmetric points of each step.
    int x = 0, y = radius, e = 3 - 2 * radius;
    // Walks one eighth of the circle and mirrors it. Radius 3 visits (0, 3), (1, 3) and (2, 2),
    // then stops as x passes y.
    while (x <= y) {
        set(cx + x, cy + y);
        set(cx + x, cy - y);
        set(cx - x, cy + y);
        set(cx - x, cy - y);
        set(cx + y, cy + x);
        set(cx + y, cy - x);
        set(cx - y, cy + x);
        set(cx - y, cy - x);
        // The sign of e decides whether y stays or moves one pixel inward.
        if (e < 0) {
            e = e + 4 * x + 6;
        } else {
            e = e + 4 * x - 4 * y + 10;
            y = y - 1;
        }
        x = x + 1;
    }
    // A negative radius draws nothing above; the absolute value only keeps the box's bounds in
    // order.
    const int r = std::abs(radius);
    touchedX0_ = std::min(touchedX0_, std::max(cx - r, 0));
    touchedY0_ = std::min(touchedY0_, std::max(cy - r, 0));
    touchedX1_ = std::max(touchedX1_, std::min(cx + r + 1, w));
    touchedY1_ = std::max(touchedY1_, std::min(cy + r + 1, h));
}

void DrawingController::ClearPanel() {
    if (bg)
        bg->Clear();
}

void DrawingController::DisableMe() { StartSequence(Disabler()); }

// The wait suspends this coroutine instead of blocking the caller; DisableMe starts it as a
// sequence.
Sequence DrawingController::Disabler() {
    co_await Wait(1);
    GetObject().SetActive(false);
}

std::vector<uint8_t> DrawingController::SavedPixels(const Texture& picture) {
    const int w = picture.Width(), h = picture.Height();
    std::vector<uint8_t> out(picture.SizeBytes());
    // An empty picture has no last row, and h - 1 below would wrap around.
    if (out.empty())
        return out;
    const size_t pitch = picture.Pitch();
    const uint8_t* in = picture.Data();
    // The file's bottom row is the picture's row 0 (the texture's last row) as it is.
    std::memcpy(out.data() + size_t(h - 1) * pitch, in + size_t(h - 1) * pitch, pitch);
    // File row r (from the top) above it holds picture row r + 1, which is texture row
    // h - 2 - r, from right to left.
    for (int r = 0; r + 1 < h; ++r) {
        // With three rows, file rows 0, 1 and 2 come from texture rows 1, 0 and 2. The first two
        // are also mirrored, in whole pixels so that the channels keep their order.
        const uint8_t* src = in + size_t(h - 2 - r) * pitch;
        uint8_t* dst = out.data() + size_t(r) * pitch;
        for (int x = 0; x < w; ++x)
            std::memcpy(dst + size_t(x) * 4, src + size_t(w - 1 - x) * 4, 4);
    }
    return out;
}

bool DrawingController::SaveImage() {
    // Cleared before the checks, so a failed save also ends the task; only the next SetZielPNG
    // sets it again.
    newTask_ = false;
    if (!bg || bg->Empty()) {
        LogWarning("drawing board: no picture to save");
        return false;
    }
    if (!IsPlainFileName(zielPNG)) {
        LogError("drawing board: refused to save under \"" + zielPNG +
                 "\": the picture's name must be a file name without a folder");
        return false;
    }
    // The turned pixels go into a separate texture, so the picture on the board stays as drawn.
    Texture saved(bg->Width(), bg->Height());
    if (!saved.Assign(bg->Width(), bg->Height(), SavedPixels(*bg)))
        return false;
    CreateFolders(targetFolder);
    // Joined as plain text, so targetFolder has to end with a slash.
    const std::filesystem::path path = targetFolder + zielPNG;
    if (!SavePng(saved, path))
        return false;
    LogInfo("drawing board: saved " + path.string());
    return true;
}

std::shared_ptr<Texture> DrawingController::LoadPNG(const std::string& filePath) {
    return LoadUserPicture(targetFolder, filePath);
}

// Replaces the board's picture even when loading fails. Without one, Update, PaintStroke and
// ClearPanel do nothing and SaveImage returns false.
void DrawingController::LoadImage(const std::string& filePath) {
    bg = LoadPNG(filePath);
    Object* surface = targetPlane ? targetPlane.Get() : &GetObject();
    if (SpriteRef* ref = PictureRefOf(*surface)) {
        ref->name = bg ? filePath : "";
        ref->sprite = PictureSprite(bg, 100);
    }
    if (!bg)
        LogWarning("drawing board: no picture \"" + filePath + "\" in " + targetFolder + "; the board has none now");
}

// bg and myGameSystem are not registered here: TakeSurfacePicture and Start fill them at run time.
void DrawingController::Describe(ClassInfo<DrawingController>& c) {
    c.field("MainCamera", &DrawingController::MainCamera)
        .field("targetPlane", &DrawingController::targetPlane)
        .field("eraserSize", &DrawingController::eraserSize)
        .field("color", &DrawingController::color)
        .field("zielPNG", &DrawingController::zielPNG)
        .op("SaveImage", &DrawingController::SaveImage)
        .op("LoadImage", &DrawingController::LoadImage)
        .op("SetEraser", &DrawingController::SetEraser)
        .op("ClearPanel", &DrawingController::ClearPanel)
        .op("ResetCanvas", &DrawingController::ResetCanvas)
        .op("DisableMe", &DrawingController::DisableMe);
}

} // namespace kap
