// The renderer drawing tiny scenes into the software renderer, checked pixel by pixel; the
// canvas placement; window input.
#include "app/Letterbox.h"
#include "app/SdlInput.h"
#include "app/SdlRenderer.h"
#include "app/SoftwareTarget.h"
#include "engine/EngineSetup.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/gfx/Texture.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kap {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kWhite{1, 1, 1, 1};

// A colour as read back from the output, in whole numbers from 0 to 255. Alpha is left out,
// because the tests compare what is seen.
struct Rgb {
    int r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
};
// Lets a failed comparison print the three channels. Without it the test library would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

constexpr Rgb kBlack{0, 0, 0};
// Taken from the renderer's own constant, so the tests follow when the bar colour changes.
constexpr Rgb kBar{SdlRenderer::kBarColor.r, SdlRenderer::kBarColor.g, SdlRenderer::kBarColor.b};

// The size in world units is the pixel size divided by pixelsPerUnit: 10 pixels at 20 per unit are
// half a unit wide. The pivot is the centre, so the object's position is the middle of the quad.
std::shared_ptr<Sprite> SolidSprite(Color32 c, int w = 8, int h = 8, float pixelsPerUnit = 1) {
    auto t = std::make_shared<Texture>(w, h);
    t->Fill(c);
    return std::make_shared<Sprite>(Sprite::Whole(t, {0.5f, 0.5f}, pixelsPerUnit));
}

// A test builds a scene in the engine, calls Draw once to make an output and a renderer, and then
// probes the copied pixels. After changing the scene it calls Redraw, which keeps the renderer
// along with its textures, pictures and counts.
class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterEngineClasses();
        RegisterPhysicsClasses();
    }
    void SetUp() override {
        Camera::SetScreenSize(750, 1334);
        canvas = &engine.CreateRoot("Canvas");
        // The canvas object has the size of the default output, so one canvas unit is one pixel
        // and positions can be probed without scaling.
        canvas->RectTransform().sizeDelta = {750, 1334};
    }

    // Draws into an output of that size (the canvas at scale 1 by default).
    void Draw(int w = 750, int h = 1334) {
        target = std::make_unique<SoftwareTarget>(w, h);
        ASSERT_TRUE(target->Valid());
        renderer = std::make_unique<SdlRenderer>(target->Renderer());
        Redraw();
    }
    void Redraw() {
        // The probes read the copy made here, not the live output. A change to the scene stays
        // invisible to them until the next Redraw.
        renderer->DrawFrame(engine);
        pixels = target->ReadRgba();
    }
    Rgb At(int x, int y) const {
        // Four bytes a pixel, rows from the top. At(10, 600) in an output 1000 wide starts at byte
        // (600 * 1000 + 10) * 4 = 2400040. The point must lie inside the output, as no range is
        // checked.
        const uint8_t* p = pixels.data() + (size_t(y) * target->Width() + x) * 4;
        return {p[0], p[1], p[2]};
    }
    // A canvas point at scale 1 (output 750 x 1334).
    Rgb AtCanvas(float cx, float cy) const {
        // Canvas y grows upwards from the centre and output y downwards from the top, so canvas
        // (100, 200) is pixel (475, 467). This holds just for the default output size, other sizes
        // are probed with At.
        return At(static_cast<int>(std::floor(375 + cx)), static_cast<int>(std::floor(667 - cy)));
    }

    // The position is relative to the parent's centre and the size is in canvas units. Images
    // added later to the same parent are drawn over earlier ones.
    Image& AddImage(Object& parent, const std::string& name, Vec2 position, Vec2 size, Color color) {
        Object& o = parent.CreateChild(name);
        o.RectTransform().sizeDelta = size;
        o.localPosition = {position.x, position.y, 0};
        Image& image = o.AddComponent<Image>();
        image.color = color;
        return image;
    }
    // Sprites are placed as roots beside the canvas, not under it. Without a camera their world
    // coordinates are canvas coordinates, so they can be probed with the same numbers as images.
    SpriteRenderer& AddSprite(const std::string& name, Vec2 position, std::shared_ptr<Sprite> sprite, int order = 0) {
        Object& o = engine.CreateRoot(name);
        o.localPosition = {position.x, position.y, 0};
        SpriteRenderer& s = o.AddComponent<SpriteRenderer>();
        s.sprite.sprite = std::move(sprite);
        s.sortingOrder = order;
        return s;
    }

    // Members are destroyed from last to first. The renderer therefore goes before the target
    // whose SDL renderer it uses, and the engine with its scene goes last.
    Engine engine;
    Object* canvas = nullptr;
    std::unique_ptr<SoftwareTarget> target;
    std::unique_ptr<SdlRenderer> renderer;
    std::vector<uint8_t> pixels;
};

TEST(LetterboxTest, FitsTheCanvasCentredWithBarsOnTheSpareSides) {
    struct Case {
        const char* name;
        int w, h;
        int x, y, width, height;
    } cases[] = {
        {"exact canvas size", 750, 1334, 0, 0, 750, 1334},
        {"default window", 450, 800, 0, 0, 450, 800},
        {"wide window: bars left and right", 1000, 1334, 125, 0, 750, 1334},
        {"tall window: bars above and below", 750, 2000, 0, 333, 750, 1334},
        {"half size", 375, 667, 0, 0, 375, 667},
        {"tiny", 0, -5, 0, 0, 1, 1},
    };
    // The smaller of the two scales is used and the spare length is halved. A 1000 x 1334 window
    // has scale 1 and 250 pixels over, so the canvas starts at x 125. At 2000 high, 666 are over
    // and it starts at y 333. An empty or negative size still gives an area of 1 x 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Letterbox lb = Letterbox::Fit(c.w, c.h);
        EXPECT_EQ(lb.x, c.x);
        EXPECT_EQ(lb.y, c.y);
        EXPECT_EQ(lb.width, c.width);
        EXPECT_EQ(lb.height, c.height);
        // The canvas corners land on the canvas area's corners, and back.
        Vec2 tl = lb.CanvasToOutput({-375, 667}), br = lb.CanvasToOutput({375, -667});
        EXPECT_NEAR(tl.x, c.x, 1e-3);
        EXPECT_NEAR(tl.y, c.y, 1e-3);
        EXPECT_NEAR(br.x, c.x + c.width, 1e-3);
        EXPECT_NEAR(br.y, c.y + c.height, 1e-3);
        // The tolerance is wider than for the corners because the way back multiplies rounding
        // errors: in the 1 x 1 case a single output pixel spans 750 canvas units across.
        Vec2 back = lb.OutputToCanvas(lb.CanvasToOutput({120, -300}));
        EXPECT_NEAR(back.x, 120, 1e-2);
        EXPECT_NEAR(back.y, -300, 1e-2);
    }
}

TEST(SdlInputTest, WindowPointsReachTheCanvasThroughTheLetterbox) {
    struct Case {
        const char* name;
        // The output is counted in pixels and the window in the units of mouse events. The two
        // differ on high-density screens.
        int outW, outH, winW, winH;
        float x, y;  // window coordinates
        Vec2 canvas;
    } cases[] = {
        {"centre of the default window", 450, 800, 450, 800, 225, 400, {0, 0}},
        {"top-left corner of the canvas", 750, 1334, 750, 1334, 0, 0, {-375, 667}},
        {"high-density screen: two pixels per point", 900, 1600, 450, 800, 225, 400, {0, 0}},
        {"wide window: left bar is beyond the canvas edge", 1000, 1334, 1000, 1334, 125, 667, {-375, 0}},
        {"tall window: the band above the canvas", 750, 2000, 750, 2000, 375, 333, {0, 667}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlInput input;
        // With 900 x 1600 pixels behind a 450 x 800 window, the point (225, 400) is first doubled
        // to pixel (450, 800), the middle of the output, and then comes out as canvas (0, 0).
        input.SetGeometry(Letterbox::Fit(c.outW, c.outH), c.winW, c.winH);
        Vec2 p = input.WindowToCanvas(c.x, c.y);
        // One canvas unit of tolerance, since the letterbox area is rounded to whole pixels.
        EXPECT_NEAR(p.x, c.canvas.x, 1.0);
        EXPECT_NEAR(p.y, c.canvas.y, 1.0);
    }
}

TEST(SdlInputTest, MouseAndTouchDriveOnePointerAndTouchMadeMouseEventsAreDropped) {
    SdlInput input;
    input.SetGeometry(Letterbox::Fit(750, 1334), 750, 1334);
    InputState state;
    // Zeroed first, so the fields that the test does not set have a known value.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // SDL marks the mouse events that it makes up from touches with this id. The touch also
    // arrives as a finger event, so taking both would press twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.x = 375;
    e.button.y = 667;
    // Handle still returns true: the event is taken, it just adds nothing to the queue.
    EXPECT_TRUE(input.Handle(e, state));
    EXPECT_TRUE(state.queue.empty()) << "SDL's mouse copy of a touch must not press a second time";

    e.button.which = 0;
    input.Handle(e, state);
    // The down and up events use the same button member of the union, so the button and position
    // set above still hold for the release.
    e.type = SDL_MOUSEBUTTONUP;
    input.Handle(e, state);
    ASSERT_EQ(state.queue.size(), 2u);
    EXPECT_EQ(state.queue[0].kind, InputEvent::Kind::PointerDown);
    EXPECT_EQ(state.queue[1].kind, InputEvent::Kind::PointerUp);
    EXPECT_NEAR(state.queue[0].position.x, 0, 0.01);
    EXPECT_NEAR(state.queue[0].position.y, 0, 0.01);
    state.queue.clear();

    // A finger at the top-left quarter point; a second finger is ignored.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // Finger positions are fractions of the window. 0.25 of 750 is 187.5, which is -187.5 from the
    // centre, and 0.25 of 1334 is 333.5, which is 333.5 above it.
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.25f;
    input.Handle(f, state);
    // The second finger goes down while the first is still held. Three queued events at the end,
    // and not four, show that it was ignored.
    SDL_Event other = f;
    other.tfinger.fingerId = 8;
    input.Handle(other, state);
    f.type = SDL_FINGERMOTION;
    f.tfinger.x = 0.75f;
    input.Handle(f, state);
    f.type = SDL_FINGERUP;
    input.Handle(f, state);
    ASSERT_EQ(state.queue.size(), 3u);
    EXPECT_EQ(state.queue[0].kind, InputEvent::Kind::PointerDown);
    EXPECT_NEAR(state.queue[0].position.x, -187.5, 0.5);
    EXPECT_NEAR(state.queue[0].position.y, 333.5, 0.5);
    EXPECT_EQ(state.queue[1].kind, InputEvent::Kind::PointerMove);
    EXPECT_NEAR(state.queue[1].position.x, 187.5, 0.5);
    EXPECT_EQ(state.queue[2].kind, InputEvent::Kind::PointerUp);
}

TEST(SdlInputTest, TextAndTheEditingKeysArriveByName) {
    SdlInput input;
    InputState state;
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // The character takes two bytes in UTF-8 and must arrive whole. snprintf keeps the copy within
    // the event's fixed-size array and ends it with a zero.
    std::snprintf(t.text.text, sizeof t.text.text, "%s", "\xC3\xA4");  // "ä"
    input.Handle(t, state);
    // Eleven keys go in and ten names come out: both Return keys share one name, and the letter
    // key gives nothing, since letters arrive as text events. With the character before them that
    // makes eleven entries.
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT, SDLK_RIGHT, SDLK_HOME,
                            SDLK_END, SDLK_ESCAPE, SDLK_TAB, SDLK_a}) {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = key;
        input.Handle(k, state);
    }
    std::vector<std::string> got;
    for (auto& e : state.queue)
        got.push_back(e.text);
    EXPECT_EQ(got, (std::vector<std::string>{"\xC3\xA4", "Return", "Return", "Backspace", "Delete", "Left", "Right",
                                             "Home", "End", "Escape", "Tab"}));
    EXPECT_EQ(state.queue[0].kind, InputEvent::Kind::Text);
    EXPECT_EQ(state.queue[1].kind, InputEvent::Kind::Key);
}

TEST_F(RenderTest, AnImageIsAQuadOfItsColourOnTheBlackCanvasWithBarsBeside) {
    // Covers x 50 to 150 and y 170 to 230. The probes 48 and 28 from the centre fall just inside
    // these edges, those at 52 and 32 just outside.
    AddImage(*canvas, "Red", {100, 200}, {100, 60}, kRed);
    // A half-transparent white quad over a blue one blends.
    AddImage(*canvas, "Blue", {-200, -200}, {100, 100}, kBlue);
    // Half white over blue gives red 0.5 * 255, about 128, and leaves blue at 255. It spans -225
    // to -175 both ways, so (-240, -240) still shows the plain blue underneath.
    AddImage(*canvas, "Veil", {-200, -200}, {50, 50}, {1, 1, 1, 0.5f});
    Draw();
    EXPECT_EQ(AtCanvas(100, 200), (Rgb{255, 0, 0}));
    EXPECT_EQ(AtCanvas(100 + 48, 200 + 28), (Rgb{255, 0, 0}));
    EXPECT_EQ(AtCanvas(100 + 52, 200), kBlack);
    EXPECT_EQ(AtCanvas(100, 200 + 32), kBlack);
    Rgb veiled = AtCanvas(-200, -200);
    EXPECT_NEAR(veiled.r, 128, 2);
    EXPECT_NEAR(veiled.b, 255, 3);
    EXPECT_EQ(AtCanvas(-240, -240), (Rgb{0, 0, 255}));

    // In a wide output the canvas keeps its shape and the sides are bars.
    Draw(1000, 1334);
    EXPECT_EQ(At(10, 600), kBar);
    EXPECT_EQ(At(990, 600), kBar);
    EXPECT_EQ(At(125 + 5, 5), kBlack);
    // The canvas now begins at x 125, so canvas (100, 200) is found at 125 + 375 + 100 = 600
    // across and 667 - 200 = 467 down.
    EXPECT_EQ(At(125 + 375 + 100, 667 - 200), (Rgb{255, 0, 0}));
}

TEST_F(RenderTest, AMaskClipsItsSubtreeToItsRectangleAndMasksNest) {
    Object& outer = canvas->CreateChild("Viewport");
    // Clips to -100 to 100 both ways, although the red image inside reaches 300 in each direction.
    outer.RectTransform().sizeDelta = {200, 200};
    outer.AddComponent<RectMask2D>();
    AddImage(outer, "Big", {0, 0}, {600, 600}, kRed);
    Object& inner = outer.CreateChild("Inner");
    inner.RectTransform().sizeDelta = {100, 100};
    // The inner rectangle spans 50 to 150, so together with the outer one just 50 to 100 remains.
    // (75, 75) lies in both and is blue, (40, 75) lies in the outer alone and is red, (120, 75)
    // lies in the inner alone and stays black.
    inner.localPosition = {100, 100, 0};  // half outside the outer mask
    inner.AddComponent<RectMask2D>();
    AddImage(inner, "Dot", {0, 0}, {300, 300}, kBlue);
    AddImage(*canvas, "After", {0, -250}, {50, 50}, kGreen);  // a sibling after the mask
    Draw();
    EXPECT_EQ(AtCanvas(-90, -90), (Rgb{255, 0, 0}));
    EXPECT_EQ(AtCanvas(-110, 0), kBlack);
    EXPECT_EQ(AtCanvas(0, 150), kBlack);
    EXPECT_EQ(AtCanvas(75, 75), (Rgb{0, 0, 255}));
    EXPECT_EQ(AtCanvas(40, 75), (Rgb{255, 0, 0})) << "the inner mask starts at x 50";
    EXPECT_EQ(AtCanvas(120, 75), kBlack) << "the outer mask ends at x 100";
    EXPECT_EQ(AtCanvas(0, -250), (Rgb{0, 255, 0})) << "the clip ends with the masked subtree";
    // A disabled mask clips nothing.
    outer.GetComponent<RectMask2D>()->SetEnabled(false);
    Redraw();
    // This point was outside the mask but is within the 300 units that the red image reaches, so
    // it turns red once nothing clips it.
    EXPECT_EQ(AtCanvas(0, 250), (Rgb{255, 0, 0}));
}

TEST_F(RenderTest, FilledImagesShowOnlyTheirPart) {
    struct Probe {
        Vec2 at;  // offset from the image centre; the image is 200 x 200
        bool filled;
    };
    struct Case {
        const char* name;
        Image::FillMethod method;
        // The edge where the fill begins, and its meaning depends on the method. Horizontal takes
        // 0 as left and 1 as right, vertical 0 as bottom and 1 as top, radial 0 as bottom, 1 as
        // right and 2 as top.
        int origin;
        float amount;
        bool clockwise;
        std::vector<Probe> probes;
    } cases[] = {
        {"horizontal half from the left", Image::FillMethod::Horizontal, 0, 0.5f, true,
         {{{-50, 0}, true}, {{-95, 90}, true}, {{50, 0}, false}, {{5, 0}, false}}},
        {"horizontal quarter from the right", Image::FillMethod::Horizontal, 1, 0.25f, true,
         {{{80, 0}, true}, {{40, 0}, false}, {{-80, 0}, false}}},
        {"vertical half from the bottom", Image::FillMethod::Vertical, 0, 0.5f, true,
         {{{0, -50}, true}, {{0, 50}, false}}},
        {"vertical quarter from the top", Image::FillMethod::Vertical, 1, 0.25f, true,
         {{{0, 80}, true}, {{0, 40}, false}, {{0, -80}, false}}},
        {"radial quarter from the top, clockwise", Image::FillMethod::Radial360, 2, 0.25f, true,
         {{{50, 50}, true}, {{-50, 50}, false}, {{50, -50}, false}, {{-50, -50}, false}}},
        {"radial quarter from the top, counter-clockwise", Image::FillMethod::Radial360, 2, 0.25f, false,
         {{{-50, 50}, true}, {{50, 50}, false}}},
        {"radial three quarters from the bottom, clockwise", Image::FillMethod::Radial360, 0, 0.75f, true,
         {{{-50, -50}, true}, {{-50, 50}, true}, {{50, 50}, true}, {{50, -50}, false}}},
        {"radial eighth from the right, clockwise", Image::FillMethod::Radial360, 1, 0.125f, true,
         {{{80, -30}, true}, {{80, 30}, false}, {{30, -80}, false}}},
        {"nothing at zero", Image::FillMethod::Radial360, 0, 0, true, {{{50, 50}, false}, {{-50, -50}, false}}},
        {"everything at one", Image::FillMethod::Radial360, 3, 1, true, {{{90, 90}, true}, {{-90, -90}, true}}},
    };
    // One image serves all the cases. The loop sets the four fill fields each time, so nothing
    // carries over from the case before.
    Image& image = AddImage(*canvas, "Fill", {0, 0}, {200, 200}, kWhite);
    image.type = Image::Type::Filled;
    Draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        image.fillClockwise = c.clockwise;
        // A quarter from the right fills x 50 to 100, so 80 is white and 40 black. An eighth from
        // the right, clockwise, is the 45 degrees below the right-hand axis: (80, -30) lies about
        // 21 degrees down and is filled, (30, -80) about 69 degrees down and is not.
        Redraw();
        for (const Probe& p : c.probes)
            EXPECT_EQ(AtCanvas(p.at.x, p.at.y), p.filled ? (Rgb{255, 255, 255}) : kBlack)
                << "at " << p.at.x << ", " << p.at.y;
    }
}

TEST_F(RenderTest, SpritesDrawBySortingOrderThenHierarchyAndTheInterfaceOverThem) {
    // Red is first in the hierarchy but sorts above blue.
    AddSprite("Red", {0, 0}, SolidSprite({255, 0, 0, 255}, 100, 100), 1);
    // Blue covers x -30 to 70 and red -50 to 50. At 10 they overlap and red wins by its order, at
    // 60 blue stands alone.
    AddSprite("Blue", {20, 0}, SolidSprite({0, 0, 255, 255}, 100, 100), 0);
    // Same order: the later one is on top.
    AddSprite("GreenA", {-250, -300}, SolidSprite({0, 255, 0, 255}, 60, 60), 0);
    // The pair overlaps from x -260 to -220. The probe at -240 shows the later sprite, the one at
    // -270 the part of the green that is not covered.
    AddSprite("WhiteB", {-230, -300}, SolidSprite({255, 255, 255, 255}, 60, 60), 0);
    // An interface image covers every sprite, whatever its order.
    AddImage(*canvas, "Panel", {250, 300}, {50, 50}, {0, 1, 1, 1});
    // Larger than the panel in front of it: the sprite reaches 40 units from the centre and the
    // panel 25. The probe 35 away proves that the sprite is drawn at all and merely covered in the
    // middle.
    AddSprite("Under", {250, 300}, SolidSprite({255, 0, 255, 255}, 80, 80), 100);
    Draw();
    EXPECT_EQ(AtCanvas(10, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(AtCanvas(60, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(AtCanvas(-240, -300), (Rgb{255, 255, 255}));
    EXPECT_EQ(AtCanvas(-270, -300), (Rgb{0, 255, 0}));
    EXPECT_EQ(AtCanvas(250, 300), (Rgb{0, 255, 255}));
    EXPECT_EQ(AtCanvas(250 + 35, 300), (Rgb{255, 0, 255}));
}

TEST_F(RenderTest, SpritesFollowTheirTransformFlipsAndTint) {
    // Left half red, right half blue, pivot at the left edge.
    auto t = std::make_shared<Texture>(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            t->SetPixel(x, y, x < 10 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    // At 0.1 pixels per unit, 20 pixels become 200 units. The pivot on the left edge makes a flip
    // visible as a change of side and not just as swapped colours.
    auto sprite = std::make_shared<Sprite>(Sprite::Whole(t, {0, 0.5f}, 0.1f));  // 200 x 100 units
    AddSprite("Plain", {0, 300}, sprite);
    SpriteRenderer& flipped = AddSprite("Flipped", {0, 0}, sprite);
    flipped.flipX = true;
    SpriteRenderer& turned = AddSprite("Turned", {0, -300}, sprite);
    // A positive turn is counter-clockwise, so the sprite's x axis points up. The scale applies
    // along that axis first and halves 200 units to 100: the sprite spans y -300 to -200, red in
    // the lower half and blue in the upper, and 50 units to either side.
    turned.GetObject().localEulerAngles.z = 90;
    turned.GetObject().localScale = {0.5f, 1, 1};
    turned.color = {1, 1, 1, 0.5f};
    Draw();
    EXPECT_EQ(AtCanvas(50, 300), (Rgb{255, 0, 0}));
    EXPECT_EQ(AtCanvas(150, 300), (Rgb{0, 0, 255}));
    EXPECT_EQ(AtCanvas(-50, 300), kBlack);
    // Mirrored about the pivot: it now reaches to the left, red still nearest the pivot.
    EXPECT_EQ(AtCanvas(-50, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(AtCanvas(-150, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(AtCanvas(50, 0), kBlack);
    // Half as long, turned to point up, half transparent.
    Rgb low = AtCanvas(0, -300 + 25), high = AtCanvas(0, -300 + 75);
    EXPECT_NEAR(low.r, 128, 2);
    EXPECT_NEAR(high.b, 128, 2);
    EXPECT_EQ(AtCanvas(0, -300 + 110), kBlack);
    EXPECT_EQ(AtCanvas(60, -300 + 25), kBlack);
}

TEST_F(RenderTest, TheMainCameraMapsTheWorldIntoItsViewportOnly) {
    Object& camObject = engine.CreateRoot("Main Camera");
    camObject.tag = "MainCamera";
    camObject.localPosition = {0, 0, -10};
    Camera& camera = camObject.AddComponent<Camera>();
    // Half the visible height in world units, so the camera sees 13.34 units from bottom to top of
    // its viewport.
    camera.orthographicSize = 6.67f;  // one world unit is 100 canvas units
    camera.backgroundColor = {0, 0.5f, 0, 1};
    camera.rect = {0, 0.5f, 1, 0.5f};  // the upper half of the screen
    // 10 pixels at 20 per unit are half a unit, which is 25 output pixels here. The edge is
    // therefore 12.5 pixels from the centre: the probe 10 away is red and the one 15 away is not.
    AddSprite("Dot", {1, 0}, SolidSprite({255, 0, 0, 255}, 10, 10, 20));  // half a unit wide
    // Far larger than the view, so any drawing outside the viewport would show as blue in the
    // lower half. The order of -1 keeps it behind the dot.
    AddSprite("Wall", {0, 0}, SolidSprite({0, 0, 255, 255}, 100, 100, 1), -1);  // covers everything
    Draw();
    // The viewport is the top half: 13.34 units over its 667 pixels, 50 pixels a unit both
    // ways, centred on the viewport's middle (canvas y 333.5).
    EXPECT_EQ(AtCanvas(0, 600), (Rgb{0, 0, 255}));
    EXPECT_EQ(AtCanvas(0, -300), kBlack) << "nothing is drawn below the viewport";
    EXPECT_EQ(AtCanvas(50, 333.5f), (Rgb{255, 0, 0}));
    EXPECT_EQ(AtCanvas(50 + 10, 333.5f + 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(AtCanvas(50 + 15, 333.5f), (Rgb{0, 0, 255}));

    // Without anything to draw, the viewport shows the camera's background.
    engine.Destroy(engine.Find("Wall"));
    engine.Step(1.0f / 60);
    Redraw();
    // The green of 0.5 becomes 128. The red dot is still in the scene, so the probe is taken well
    // away from it.
    EXPECT_EQ(AtCanvas(-300, 600), (Rgb{0, 128, 0}));
    EXPECT_EQ(AtCanvas(-300, -600), kBlack);
}

TEST_F(RenderTest, LabelsAreDrawnWithTheirAlphaAsAModulation) {
    Object& o = canvas->CreateChild("Label");
    o.RectTransform().sizeDelta = {400, 100};
    Text& text = o.AddComponent<Text>();
    text.text = "MMMM";
    text.fontSize = 80;
    text.alignment = Text::Alignment::MiddleCenter;
    Draw();
    // Searches the label's 400 x 100 box around the canvas centre. The brightest pixel is one that
    // a letter covers fully, so its value follows the alpha without depending on the shapes of the
    // letters.
    auto brightest = [&] {
        int best = 0;
        for (int y = 667 - 50; y < 667 + 50; ++y)
            for (int x = 375 - 200; x < 375 + 200; ++x)
                best = std::max(best, At(x, y).r);
        return best;
    };
    EXPECT_GE(brightest(), 250);
    // Taken before the fade, so that a rise in the count can be put down to the redraw with the
    // new alpha.
    uint64_t made = renderer->Stats().textTexturesCreated;
    text.color.a = 0.5f;
    Redraw();
    EXPECT_NEAR(brightest(), 128, 3);
    EXPECT_EQ(renderer->Stats().textTexturesCreated, made) << "a fade must not rasterise the label again";
    // Outside the screen: not rasterised at all.
    o.localPosition = {0, 2000, 0};
    // The text system is shared by the process, so its counts are cleared just before the part
    // that is measured. The text is changed as well, so a bitmap made earlier could not account
    // for a count of zero.
    TextSystem::Shared().ResetStats();
    text.text = "elsewhere";
    Redraw();
    EXPECT_EQ(TextSystem::Shared().Stats().bitmapsRendered, 0u);
    // The label spans y 1950 to 2050 while the canvas ends at 667, so it must be counted as left
    // out.
    EXPECT_GE(renderer->Stats().culled, 1);
}

TEST_F(RenderTest, OnlyTheChangedPartOfATextureIsUploaded) {
    auto t = std::make_shared<Texture>(64, 32);
    t->Fill({10, 20, 30, 255});
    auto sprite = std::make_shared<Sprite>(Sprite::Whole(t, {0.5f, 0.5f}, 1));
    AddSprite("Board", {0, 0}, sprite);
    Draw();
    // A reference, so the numbers below change with each Redraw. Calling Draw again would replace
    // the renderer and leave it dangling.
    const RenderStats& s = renderer->Stats();
    EXPECT_EQ(s.texturesCreated, 1u);
    EXPECT_EQ(s.uploadedPixels, 64u * 32u);
    uint64_t uploads = s.textureUploads;

    Redraw();
    EXPECT_EQ(s.textureUploads, uploads) << "an unchanged texture is not sent again";

    // The two pixels span columns 3 to 5 and rows 4 to 6. Their common rectangle is 3 x 3, so nine
    // pixels are sent although two changed.
    t->SetPixel(3, 4, {255, 255, 255, 255});
    t->SetPixel(5, 6, {255, 255, 255, 255});
    Redraw();
    EXPECT_EQ(s.textureUploads, uploads + 1);
    EXPECT_EQ(s.uploadedPixels, 64u * 32u + 3u * 3u) << "only the rectangle around both pixels";
    // The texture's top-left corner is at output (343, 651), and row 0 is at the top, so texel (3,
    // 4) is found at (346, 655).
    EXPECT_EQ(At(375 - 32 + 3, 667 - 16 + 4), (Rgb{255, 255, 255}));
    EXPECT_EQ(s.texturesCreated, 1u);

    // A capture renderer sends whole textures and leaves the window's dirty record alone.
    t->SetPixel(0, 0, {1, 2, 3, 255});
    {
        // A second renderer with an output of its own reads the same engine and texture while the
        // pixel changed above has not yet reached the first one.
        SoftwareTarget other(100, 100);
        SdlRenderer capture(other.Renderer(), UploadMode::Whole);
        capture.DrawFrame(engine);
        EXPECT_EQ(capture.Stats().uploadedPixels, 64u * 32u);
    }
    // The record still names the one pixel. Had the capture cleared it, the window's renderer
    // would never learn of the change.
    ASSERT_TRUE(t->Dirty().has_value());
    EXPECT_EQ(*t->Dirty(), (IntRect{0, 0, 1, 1}));

    // The renderer's texture goes with the engine's.
    engine.Destroy(engine.Find("Board"));
    engine.Step(1.0f / 60);
    // The test's own pointers must go too. The texture is shared, and it lives on as long as
    // either of them holds it, even after the object is gone.
    sprite.reset();
    t.reset();
    Redraw();
    EXPECT_EQ(s.liveTextures, 0u);
}

// A texture with something to see at every scale: a gradient, a hard bar, a soft rim; with a
// margin, the rim stands that far inside a transparent border, as on a reader's drawing.
std::shared_ptr<Texture> PatternTexture(int w, int h, int margin = 0) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = margin; y < h - margin; ++y)
        for (int x = margin; x < w - margin; ++x) {
            // Three pixels wide along the inside of the margin. Its alpha of 90 gives the edge a
            // partly transparent band, where a wrong blend shows most.
            bool rim = x < margin + 3 || y < margin + 3 || x >= w - margin - 3 || y >= h - margin - 3;
            // Both bounds are exclusive: for a width of 48 the bar fills columns 17 to 23.
            bool bar = x > w / 3 && x < w / 2;
            t->SetPixel(x, y, {static_cast<uint8_t>(255 * x / w), static_cast<uint8_t>(bar ? 255 : 60),
                               static_cast<uint8_t>(255 * y / h), static_cast<uint8_t>(rim ? 90 : 255)});
        }
    return t;
}

// The same scene drawn with pictures of its pieces and directly by SDL, over a few frames so
// the pictures are made and then used. Everything stands on an opaque, coloured backdrop that is
// itself a scaled piece (copied unblended once it is a picture), so a piece whose transparent
// parts replaced what lies beneath instead of blending over it would show.
TEST_F(RenderTest, PiecesDrawnFromTheirPicturesLookAsDrawnDirectly) {
    // 30 x 50 pixels scaled by 26 and 27 give 780 x 1350, a little more than the canvas. The
    // colour steps stay within a byte: red ends at 40 + 6 * 29 = 214 and blue at 200 - 3 * 49 =
    // 53.
    auto backdropTexture = std::make_shared<Texture>(30, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 30; ++x)
            backdropTexture->SetPixel(x, y, {static_cast<uint8_t>(40 + 6 * x), 90, static_cast<uint8_t>(200 - 3 * y), 255});
    SpriteRenderer& backdrop =
        AddSprite("Backdrop", {0, 0}, std::make_shared<Sprite>(Sprite::Whole(backdropTexture, {0.5f, 0.5f}, 1)), -1);
    backdrop.GetObject().localScale = {26, 27, 1};

    SoftwareTarget directTarget(750, 1334);
    SdlRenderer direct(directTarget.Renderer());
    // Switches pictures off in the reference renderer. It has an output of its own, so both can
    // draw the same engine frame by frame.
    direct.SetPiecePictures(false);
    direct.DrawFrame(engine);
    // The backdrop alone, kept before any piece is added. Comparing with it later tells which
    // pixels a piece has really touched.
    const std::vector<uint8_t> bare = directTarget.ReadRgba();

    auto pattern = std::make_shared<Sprite>(Sprite::Whole(PatternTexture(48, 64), {0.5f, 0.5f}, 1));
    auto framed = std::make_shared<Sprite>(Sprite::Whole(PatternTexture(48, 64, 9), {0.5f, 0.5f}, 1));
    struct Case {
        const char* name;
        Vec2 at;
        float scale;
        float turn;
        bool flipX;
        Color color;
        // Chooses how strict the comparison is: pieces that are not turned must match almost
        // exactly, turned ones may differ along their edges.
        bool upright;
        bool margin = false;
    };
    const Case cases[] = {
        {"shrunk", {-250, 500}, 0.62f, 0, false, kWhite, true},
        {"grown and tinted", {-80, 500}, 2.3f, 0, false, {1, 0.85f, 0.8f, 1}, true},
        {"mirrored", {120, 500}, 1.4f, 0, true, kWhite, true},
        {"half transparent", {280, 500}, 1, 0, false, {1, 1, 1, 0.5f}, true},
        {"turned", {-250, 150}, 0.8f, 33, false, kWhite, false},
        {"turned, tinted and large", {0, 150}, 3.1f, -71.5f, false, {0.5f, 1, 1, 0.8f}, false},
        {"a quarter turn", {250, 150}, 1.5f, 90, false, kWhite, false},
        {"with a transparent margin, grown", {-250, -120}, 1.7f, 0, false, kWhite, true, true},
        {"with a transparent margin, turned", {250, -120}, 1.3f, 12, false, kWhite, false, true},
    };
    for (const Case& c : cases) {
        SpriteRenderer& s = AddSprite(c.name, c.at, c.margin ? framed : pattern);
        s.GetObject().localScale = {c.scale, c.scale, 1};
        s.GetObject().localEulerAngles.z = c.turn;
        s.flipX = c.flipX;
        s.color = c.color;
    }
    Image& panel = AddImage(*canvas, "Panel", {0, -300}, {300, 120}, {1, 0.6f, 0.3f, 0.9f});
    panel.sprite.sprite = pattern;
    Object& label = canvas->CreateChild("Label");
    label.RectTransform().sizeDelta = {500, 100};
    label.localPosition = {0, -500, 0};
    Text& text = label.AddComponent<Text>();
    text.text = "Mond";
    text.fontSize = 60;
    text.color = {1, 1, 0.5f, 0.7f};

    Draw();
    ASSERT_TRUE(renderer->PiecePictures()) << "the software renderer draws pieces from pictures";
    // Together with Draw this makes four frames, enough for a picture to be made and then used.
    // The direct renderer draws the same frames, so both outputs show the same scene.
    for (int frame = 0; frame < 3; ++frame) {
        direct.DrawFrame(engine);
        Redraw();
    }
    // The scene holds twelve things to draw: the nine cases, the backdrop, the panel and the
    // label.
    EXPECT_GE(renderer->Stats().piecesMade, 12u);
    EXPECT_EQ(direct.Stats().piecesMade, 0u);
    std::vector<uint8_t> expected = directTarget.ReadRgba();
    ASSERT_EQ(expected.size(), pixels.size());
    // The largest gap in red, green or blue at one pixel, with alpha ignored. The row length of
    // 750 is fixed, so both buffers must come from an output of that width.
    auto difference = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y) {
        size_t i = (size_t(y) * 750 + x) * 4;
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d = std::max(d, std::abs(int(a[i + k]) - int(b[i + k])));
        return d;
    };
    // The largest difference, the pixels that differ much, and the pixels the piece changes.
    auto region = [&](Vec2 centre, float radius) {
        // The square is cut to the output, so a centre near the edge cannot lead to a read outside
        // the buffers. The upper bounds are exclusive.
        int x0 = std::max(0, int(375 + centre.x - radius)), x1 = std::min(750, int(375 + centre.x + radius));
        int y0 = std::max(0, int(667 - centre.y - radius)), y1 = std::min(1334, int(667 - centre.y + radius));
        int largest = 0, apart = 0, inked = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int d = difference(pixels, expected, x, y);
                largest = std::max(largest, d);
                apart += d > 24;
                inked += difference(expected, bare, x, y) > 8;
            }
        return std::tuple{largest, apart, inked};
    };
    for (const Case& c : cases) {
        // Half the diagonal of a 48 x 64 pattern is exactly 40, so this square holds the piece at
        // any turn, with 4 pixels to spare.
        float radius = 40 * c.scale + 4;
        auto [largest, apart, inked] = region(c.at, radius);
        // Guards the comparison itself: if neither renderer drew the piece, the two outputs would
        // agree and the checks below would mean nothing.
        EXPECT_GT(inked, 100) << c.name;
        if (c.upright) {
            // Only the blend's rounding differs.
            EXPECT_LE(largest, 3) << c.name;
        } else {
            // Up to half a pixel away and turned by up to a quarter pixel at the corners: only
            // pixels along the edges may differ much, a few per pixel of the outline.
            EXPECT_LT(apart, int(2 * (48 + 64) * c.scale * 2)) << c.name;
        }
    }
    // A stretch with no piece over it. The neighbours at x -250 and 250 and the panel, which
    // begins at y -240, all stay outside the 60 units.
    auto [backdropLargest, backdropApart, backdropInked] = region({0, -120}, 60);
    EXPECT_LE(backdropLargest, 3);
    auto [panelLargest, panelApart, panelInked] = region({0, -300}, 160);
    EXPECT_LE(panelLargest, 3);
    EXPECT_GT(panelInked, 1000);
    auto [labelLargest, labelApart, labelInked] = region({0, -500}, 100);
    EXPECT_LE(labelLargest, 3);
    EXPECT_GT(labelInked, 100);
}

TEST_F(RenderTest, APiecesPictureFollowsItsTextureAndGoesWhenNoLongerDrawn) {
    auto t = std::make_shared<Texture>(40, 40);
    t->Fill({255, 0, 0, 255});
    auto sprite = std::make_shared<Sprite>(Sprite::Whole(t, {0.5f, 0.5f}, 1));
    SpriteRenderer& shrunk = AddSprite("Shrunk", {0, 0}, sprite);
    shrunk.GetObject().localScale = {0.7f, 0.7f, 1};
    SpriteRenderer& turned = AddSprite("Turned", {0, 200}, sprite);
    turned.GetObject().localEulerAngles.z = 20;
    // Half the canvas size, so canvas distances halve in the output. The two further frames let
    // the pictures be made before they are counted.
    Draw(375, 667);
    Redraw();
    Redraw();
    const RenderStats& s = renderer->Stats();
    ASSERT_EQ(s.livePieces, 2u);
    // The centre column is 187, and canvas y 200 is found 100 pixels above the middle row.
    auto centre = [&](float y) { return At(187, static_cast<int>(333.5f - y / 2)); };
    EXPECT_EQ(centre(0), (Rgb{255, 0, 0}));
    EXPECT_EQ(centre(200), (Rgb{255, 0, 0}));

    // The reader's picture changes, again and again: both show the new one at once, the new
    // pictures keep it, and the pictures of the old ones are let go.
    const Color32 colors[] = {{0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
    for (Color32 color : colors) {
        t->Fill(color);
        // The first frame shows that no old picture is used after the fill, the later ones that
        // the newly made picture has the new colour too.
        for (int frame = 0; frame < 3; ++frame) {
            Redraw();
            EXPECT_EQ(centre(0), (Rgb{color.r, color.g, color.b})) << frame;
            EXPECT_EQ(centre(200), (Rgb{color.r, color.g, color.b})) << frame;
            // Two pieces are on screen, so a count above two would mean that pictures of earlier
            // colours are still held.
            EXPECT_LE(s.livePieces, 2u);
        }
    }
    // The sprite shows another texture of the same size.
    auto other = std::make_shared<Texture>(40, 40);
    other->Fill({0, 255, 0, 255});
    // Size, position and scale stay the same, so a picture looked up by these alone would still
    // show the old colour.
    shrunk.sprite.sprite = std::make_shared<Sprite>(Sprite::Whole(other, {0.5f, 0.5f}, 1));
    Redraw();
    EXPECT_EQ(centre(0), (Rgb{0, 255, 0}));

    // Pictures not drawn for a while are let go.
    shrunk.GetObject().SetActive(false);
    turned.GetObject().SetActive(false);
    // Draws without reading pixels back, as the counts are what matters here. The extra 16 frames
    // leave room for the pictures to be dropped somewhat after the keep time has run out.
    for (uint64_t frame = 0; frame <= SdlRenderer::kPieceKeepFrames + 16; ++frame)
        renderer->DrawFrame(engine);
    EXPECT_EQ(s.livePieces, 0u);
    EXPECT_EQ(s.livePiecePixels, 0u);
}

// Pictures cost memory: a piece new every frame gets none, and all of them together stay within
// their budget, the most recently drawn kept.
TEST_F(RenderTest, PicturesOfPiecesStayWithinTheirBudget) {
    auto t = std::make_shared<Texture>(40, 40);
    t->Fill({255, 0, 0, 255});
    auto sprite = std::make_shared<Sprite>(Sprite::Whole(t, {0.5f, 0.5f}, 1));
    SpriteRenderer& zoom = AddSprite("Zoom", {0, 0}, sprite);
    Draw(375, 667);
    for (int frame = 0; frame < 30; ++frame) {
        // The width grows from 1.1 to 4.0 times over the 30 frames and is never the same twice, so
        // a picture made for one frame would be of no use in the next.
        zoom.GetObject().localScale = {1.1f + 0.1f * static_cast<float>(frame), 1, 1};
        Redraw();
    }
    const RenderStats& s = renderer->Stats();
    EXPECT_EQ(s.piecesMade, 0u) << "a zoom draws directly";
    EXPECT_EQ(At(187, 333), (Rgb{255, 0, 0}));

    // Each of these comes out at about 1000 x 1000 output pixels (half the canvas scale).
    zoom.GetObject().SetActive(false);
    std::vector<SpriteRenderer*> large;
    for (int i = 0; i < 10; ++i) {
        large.push_back(&AddSprite("Large" + std::to_string(i), {0, 0}, sprite));
        // 40 pixels times 50 are 2000 canvas units, or 1000 output pixels. Each step of 0.2 adds 8
        // units, 4 pixels in the output, so no two of them can share a picture.
        large.back()->GetObject().localScale = {50 + 0.2f * static_cast<float>(i), 50, 1};
        // Hidden at once, so that the loop below can show them one at a time and the order of use
        // is known.
        large.back()->GetObject().SetActive(false);
    }
    // Shown one after another, two frames each, so each is made.
    for (SpriteRenderer* l : large) {
        l->GetObject().SetActive(true);
        Redraw();
        Redraw();
        // Checked after each piece, so the budget must hold all along and not just at the end. The
        // colour check shows that keeping to it does not cost the drawing.
        EXPECT_LE(s.livePiecePixels, SdlRenderer::kPiecePixels);
        EXPECT_EQ(At(187, 333), (Rgb{255, 0, 0}));
        l->GetObject().SetActive(false);
    }
    EXPECT_EQ(s.piecesMade, 10u);
    // All ten were made but fewer remain, so earlier ones were let go to make room.
    EXPECT_LT(s.livePieces, 10u);
    // The last ones shown are still there: shown again, nothing new is made.
    large.back()->GetObject().SetActive(true);
    // No frame was drawn since this piece was hidden, so it is the most recently used. An
    // unchanged count means that its picture was kept and used again.
    Redraw();
    EXPECT_EQ(s.piecesMade, 10u);
}

} // namespace
} // namespace kap
