// The drawing board: painting through the camera ray, the brush stamp, the eraser ring, the
// colour panel, saving the PNG and the panel's title.

#include "CreativeStage.h"

#include "creative/ColorPannelController.h"
#include "creative/DrawingController.h"
#include "creative/Zeichenbrett_Verstecken.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/platform/Files.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/Content_Script.h"

#include <array>
#include <map>
#include <random>
#include <sstream>

namespace kap::test {
namespace {

// The surface is 2000 x 2000 canvas units at the origin, so canvas point (X, Y) is picture pixel
// (X + 1000, Y + 1000). Swatches sit left of it.
const char* kBoardScreen = R"({"objects": [
  {"name": "BrettKamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "enabled": false}, {"type": "CanvasCamera"}]},
  {"name": "Canvas", "rect": {"size": [750, 1334]}, "children": [
    {"name": "Flaeche", "rect": {"size": [2000, 2000]}, "components": [{"type": "Image"}, {"type": "PlaneCollider"}]},
    {"name": "myDrawingController", "components": [
      {"type": "DrawingController", "MainCamera": "BrettKamera", "targetPlane": "Canvas/Flaeche", "eraserSize": 20}]},
    {"name": "Farben", "position": [-1200, 0], "components": [
      {"type": "ColorPannelController", "MainCamera": "BrettKamera", "drawingController": "Canvas/myDrawingController",
       "Farben": ["Canvas/Farben/BrushColorRed", "Canvas/Farben/BrushColorYellow", "Canvas/Farben/BrushColorGreen",
                  "Canvas/Farben/BrushColorWhite", "Canvas/Farben/BrushColorOrange", "Canvas/Farben/BrushColorBlue"]}],
     "children": [
      {"name": "BrushColorRed", "position": [0, 500], "rect": {"size": [80, 80]},
       "components": [{"type": "Image", "color": [1, 0, 0, 0.627451]}, {"type": "CircleCollider2D", "radius": 40}]},
      {"name": "BrushColorYellow", "position": [0, 400], "rect": {"size": [80, 80]},
       "components": [{"type": "Image", "color": [1, 0.9310344, 0, 0.627451]}, {"type": "CircleCollider2D", "radius": 40}]},
      {"name": "BrushColorGreen", "position": [0, 300], "rect": {"size": [80, 80]},
       "components": [{"type": "Image", "color": [0.03243945, 0.4411765, 0.05217162, 0.627451]}, {"type": "CircleCollider2D", "radius": 40}]},
      {"name": "BrushColorWhite", "position": [0, 200], "rect": {"size": [80, 80]},
       "components": [{"type": "Image", "color": [1, 1, 1, 0.627451]}, {"type": "CircleCollider2D", "radius": 40}]},
      {"name": "BrushColorOrange", "position": [0, 100], "rect": {"size": [80, 80]},
       "components": [{"type": "Image", "color": [1, 0.505, 0, 0.627451]}, {"type": "CircleCollider2D", "radius": 40}]},
      {"name": "BrushColorBlue", "position": [0, 0], "rect": {"size": [80, 80]},
       "components": [{"type": "Image", "color": [0, 0, 1, 0.627451]}, {"type": "CircleCollider2D", "radius": 40}]},
      {"name": "Radierer", "position": [0, -100], "rect": {"size": [80, 80]},
       "components": [{"type": "Image"}, {"type": "BoxCollider2D", "size": [80, 80]}]}]}
  ]},
  {"name": "GameSystem", "components": [{"type": "GameSystem"}]}
]})";

// The brush stamp as a picture: rows from dy 5 (top) to dy -4, columns dx -4 to 5. A digit k
// is the alpha 1 - k * 0.05 (0 is 1, 9 is 0.55); a letter is that alpha blended twice
// (a = 0.95, b = 0.8); "." is not touched.
const std::array<const char*, 10> kStampPicture = {
    "...9889...",
    "..765567..",
    ".7b3223b7.",
    "963a00a369",
    "8520000258",
    "8520000258",
    "963a00a369",
    ".7b3223b7.",
    "..765567..",
    "...9889...",
};

// What a stamp of white on transparent black leaves at (dx, dy), or -1 for untouched.
int StampAlphaByte(int dx, int dy) {
    char c = kStampPicture[static_cast<size_t>(5 - dy)][dx + 4];
    auto once = [](float a, float old) { return a + (1 - a) * old; };
    auto byte = [](float f) { return static_cast<int>(std::lround(f * 255.0f)); };
    if (c == '.')
        return -1;
    if (c == 'a' || c == 'b') {
        float a = c == 'a' ? 0.95f : 0.8f;
        return byte(once(a, byte(a) / 255.0f));
    }
    return byte(1 - (c - '0') * 0.05f);
}

class DrawingBoard : public CreativeStage {
protected:
    void SetUp() override {
        CreativeStage::SetUp();
        Open(kBoardScreen);
    }
    DrawingController& Board() { return Component<DrawingController>("myDrawingController"); }
    Texture& Picture() { return *Board().bg; }
    // The pixel at picture (x, y), y up.
    Color32 At(int x, int y) { return Picture().GetPixel(x, Picture().Height() - 1 - y); }
    // The canvas point over the middle of picture pixel (x, y).
    static Vec2 Over(int x, int y) { return {x - 1000 + 0.5f, y - 1000 + 0.5f}; }
    void Press(Vec2 p) {
        engine->input.PointerDown(p);
        Step();
    }
    void Move(Vec2 p) {
        engine->input.PointerMove(p);
        Step();
    }
    void Release(Vec2 p) {
        engine->input.PointerUp(p);
        Step();
    }
    static bool SamePixels(const Texture& a, const Texture& b) {
        return a.Width() == b.Width() && a.Height() == b.Height() &&
               std::memcmp(a.Data(), b.Data(), a.SizeBytes()) == 0;
    }
    static int Touched(const Texture& t) {
        int n = 0;
        for (size_t i = 3; i < t.SizeBytes(); i += 4)
            n += t.Data()[i] != 0;
        return n;
    }
};

TEST_F(DrawingBoard, StartsWithAnEmptyPictureOfTwoThousandSquareOnTheSurface) {
    ASSERT_NE(Board().bg, nullptr);
    EXPECT_EQ(Picture().Width(), 2000);
    EXPECT_EQ(Picture().Height(), 2000);
    EXPECT_EQ(Touched(Picture()), 0);
    auto& image = Component<Image>("Flaeche");
    ASSERT_TRUE(image.sprite.sprite);
    EXPECT_EQ(image.sprite.sprite->texture, Board().bg);
    EXPECT_EQ(DrawingController::targetFolder, DataDir() + "/1/");
}

TEST_F(DrawingBoard, OneStampIsTheSoftDiscOfTheTable) {
    Texture pic(40, 40);
    Board().Brush(pic, 20, 20, Color{1, 1, 1, 0.627451f});
    int touched = 0;
    for (int dy = -6; dy <= 7; ++dy)
        for (int dx = -6; dx <= 7; ++dx) {
            Color32 p = pic.GetPixel(20 + dx, 39 - (20 + dy));
            bool inTable = dx >= -4 && dx <= 5 && dy >= -4 && dy <= 5;
            int expected = inTable ? StampAlphaByte(dx, dy) : -1;
            if (expected < 0) {
                EXPECT_EQ(p.a, 0) << dx << "," << dy;
                continue;
            }
            ++touched;
            EXPECT_EQ(p.a, expected) << dx << "," << dy;
            // The colour is the brush's, whatever its alpha: white stays white.
            EXPECT_EQ(p.r, expected) << dx << "," << dy;
        }
    EXPECT_EQ(touched, 76);
    EXPECT_EQ(Touched(pic), 76);
}

TEST_F(DrawingBoard, TheStampBlendsLikeSetPixelOverAnyPicture) {
    // Random old pixels, a brush colour with an alpha the stamp must ignore.
    std::mt19937 rng(5);
    Texture a(16, 16);
    for (size_t i = 0; i < a.SizeBytes(); ++i)
        a.MutableData()[i] = static_cast<uint8_t>(rng());
    Texture b(16, 16);
    b.SetPixelBytes({a.Data(), a.SizeBytes()});
    const Color col{0.03243945f, 0.4411765f, 0.05217162f, 0.3f};
    Board().Brush(a, 7, 8, col);
    for (int dy = 5; dy >= -4; --dy)
        for (int dx = -4; dx <= 5; ++dx) {
            char c = kStampPicture[static_cast<size_t>(5 - dy)][dx + 4];
            if (c == '.')
                continue;
            float alpha = c == 'a' ? 0.95f : c == 'b' ? 0.8f : 1 - (c - '0') * 0.05f;
            int times = c == 'a' || c == 'b' ? 2 : 1;
            for (int k = 0; k < times; ++k)
                DrawingController::SetPixel(b, 7 + dx, 8 + dy, Color{col.r, col.g, col.b, alpha});
        }
    EXPECT_TRUE(SamePixels(a, b));
}

TEST_F(DrawingBoard, InterpolationGivesOnePointPerPixelOfTheWayAndTwoForARest) {
    auto still = DrawingController::InterpolatePositions({5, 5}, {5, 5});
    ASSERT_EQ(still.size(), 2u);
    EXPECT_EQ(still[0], (Vec2{5, 5}));
    EXPECT_EQ(still[1], (Vec2{5, 5}));
    auto line = DrawingController::InterpolatePositions({100, 100}, {110, 100});
    ASSERT_EQ(line.size(), 11u);
    for (int t = 0; t <= 10; ++t)
        EXPECT_EQ(static_cast<int>(line[static_cast<size_t>(t)].x), 100 + t);
    EXPECT_EQ(DrawingController::InterpolatePositions({0, 0}, {3, 4}).size(), 6u);
}

TEST_F(DrawingBoard, TheFirstFrameOfATouchPaintsNothingThenEachFrameJoinsTheLastPoint) {
    Press(Over(100, 100));
    EXPECT_EQ(Touched(Picture()), 0) << "the first frame paints nothing";
    // 10.4 pixels to the right: a distance just short of 10 would give one stamp less, and the
    // ray's texture coordinate is a float.
    Move(Over(110, 100) + Vec2{0.4f, 0});
    // A stroke of 10 pixels in one frame: 11 stamps at x = 100 ... 110.
    Texture expected(2000, 2000);
    for (int x = 100; x <= 110; ++x)
        Board().Brush(expected, x, 100, Board().color);
    EXPECT_TRUE(SamePixels(Picture(), expected));
    // A finger that rests adds two stamps on its spot every frame.
    Step();
    Board().Brush(expected, 110, 100, Board().color);
    Board().Brush(expected, 110, 100, Board().color);
    EXPECT_TRUE(SamePixels(Picture(), expected));
    Release(Over(110, 100) + Vec2{0.4f, 0});
    EXPECT_EQ(Board().lastPosition, (Vec2{0, 0}));
    // A new touch elsewhere does not join the old stroke.
    Press(Over(300, 300));
    EXPECT_TRUE(SamePixels(Picture(), expected));
}

TEST_F(DrawingBoard, APointerOffTheSurfaceKeepsTheStrokeWhichJoinsWhenItComesBack) {
    Press(Over(100, 100));
    Move({-1500, 0});  // off the surface, still held
    Move(Over(120, 100) + Vec2{0.4f, 0});
    Texture expected(2000, 2000);
    for (int x = 100; x <= 120; ++x)
        Board().Brush(expected, x, 100, Board().color);
    EXPECT_TRUE(SamePixels(Picture(), expected));
}

TEST_F(DrawingBoard, AStrokeLandsOnTheSamePixelsWhateverTheWindowsShape) {
    Texture expected(2000, 2000);
    for (int x = 300; x <= 320; ++x)
        Board().Brush(expected, x, 700, Board().color);
    // Letterboxed at the sides, at the top and bottom, and the canvas's own shape.
    for (auto [w, h] : {std::pair{1600, 900}, std::pair{450, 1100}, std::pair{750, 1334}}) {
        Camera::SetScreenSize(w, h);
        Board().ClearPanel();
        Press(Over(300, 700));
        Move(Over(320, 700) + Vec2{0.4f, 0});
        Release(Over(320, 700));
        EXPECT_TRUE(SamePixels(Picture(), expected)) << w << " x " << h;
        // The swatches answer at the same canvas points too.
        Press({-1200, 300});
        Release({-1200, 300});
        EXPECT_EQ(Board().color, ColorPannelController::kSwatchColors[2]) << w << " x " << h;
        Board().SetBrushColor(ColorPannelController::kSwatchColors[3]);
    }
}

TEST_F(DrawingBoard, OnlyTheChangedRectangleIsLeftToUpload) {
    Picture().TakeDirty();
    Press(Over(100, 200));
    Move(Over(400, 200));
    auto dirty = Picture().Dirty();
    ASSERT_TRUE(dirty);
    // Stamps reach from x - 4 to x + 5 and y - 4 to y + 5; the texture counts rows from the top.
    EXPECT_EQ(dirty->x, 96);
    EXPECT_EQ(dirty->w, 406 - 96);
    EXPECT_EQ(dirty->y, 2000 - 206);
    EXPECT_EQ(dirty->h, 10);
}

TEST_F(DrawingBoard, StampsNearAnEdgeSkipThePixelsOutsideThePicture) {
    struct Case {
        const char* name;
        int x, y;
    };
    for (const Case& c : {Case{"lower left corner", 0, 0}, Case{"upper right corner", 1999, 1999},
                          Case{"left edge", 1, 700}, Case{"top edge", 900, 1997}}) {
        Texture pic(2000, 2000);
        Board().Brush(pic, c.x, c.y, Color{1, 0, 0, 1});
        int inside = 0;
        for (int dy = -4; dy <= 5; ++dy)
            for (int dx = -4; dx <= 5; ++dx) {
                int x = c.x + dx, y = c.y + dy;
                if (StampAlphaByte(dx, dy) >= 0 && x >= 0 && y >= 0 && x < 2000 && y < 2000)
                    ++inside;
            }
        EXPECT_EQ(Touched(pic), inside) << c.name;
    }
}

TEST_F(DrawingBoard, TheEraserDraggedClearsABandAndHeldStillOnlyARing) {
    Picture().Fill(Color32{255, 255, 255, 255});
    Board().SetEraser();
    // Held still: nothing in the first frame, then one ring (drawn twice) per frame.
    Press(Over(500, 1500));
    EXPECT_EQ(At(520, 1500).a, 255);
    Step();
    EXPECT_EQ(At(520, 1500).a, 0) << "on the ring";
    EXPECT_EQ(At(500, 1500).a, 255) << "the middle of a ring stays";
    EXPECT_EQ(At(510, 1500).a, 255);
    Release(Over(500, 1500));
    // Dragged: the rings one pixel apart sweep a band 2 * eraserSize wide.
    Press(Over(500, 500));
    Move(Over(600, 500));
    for (int x = 530; x <= 570; ++x)
        for (int y = 480; y <= 520; ++y)
            ASSERT_EQ(At(x, y).a, 0) << x << "," << y;
    EXPECT_EQ(At(550, 522).a, 255);
    EXPECT_EQ(At(550, 478).a, 255);
}

TEST_F(DrawingBoard, SwatchesSetTheBrushAndCarryTheMark) {
    auto tint = [&](const char* name) { return Component<Image>(name).color; };
    // White is the board's first colour and carries the mark (black) from the start.
    EXPECT_EQ(tint("BrushColorWhite"), (Color{0, 0, 0, 1}));
    Press({-1200, 500});  // red
    Release({-1200, 500});
    EXPECT_EQ(Board().color, ColorPannelController::kSwatchColors[0]);
    EXPECT_EQ(tint("BrushColorRed"), (Color{0, 0, 0, 1}));
    EXPECT_EQ(tint("BrushColorWhite"), ColorPannelController::kSwatchColors[3]);
    // A press on no collider changes nothing.
    Press({-1400, 500});
    Release({-1400, 500});
    EXPECT_EQ(tint("BrushColorRed"), (Color{0, 0, 0, 1}));
    // A press on a collider that is no swatch restores the six tints and keeps the brush.
    Press({-1200, -100});
    Release({-1200, -100});
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tint(std::array{"BrushColorRed", "BrushColorYellow", "BrushColorGreen", "BrushColorWhite",
                                  "BrushColorOrange", "BrushColorBlue"}[static_cast<size_t>(i)]),
                  ColorPannelController::kSwatchColors[i]);
    EXPECT_EQ(Board().color, ColorPannelController::kSwatchColors[0]);
    Press({-1200, 0});  // blue
    EXPECT_EQ(Board().color, ColorPannelController::kSwatchColors[5]);
}

TEST_F(DrawingBoard, ClearingEmptiesEveryPixel) {
    Press(Over(100, 100));
    Move(Over(900, 900));
    ASSERT_GT(Touched(Picture()), 0);
    Board().ClearPanel();
    EXPECT_EQ(Touched(Picture()), 0);
}

class DrawingBoardSave : public DrawingBoard {
protected:
    PngImage Saved(const std::string& name, int slot = 1) {
        auto bytes = ReadFile(UserFile(slot, name));
        EXPECT_TRUE(bytes) << name;
        if (!bytes)
            return {};
        auto image = DecodePng({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
        EXPECT_TRUE(image);
        return image.value_or(PngImage{});
    }
    void Stroke(Vec2 from, Vec2 to) {
        Press(from);
        Move(to);
        Release(to);
    }
};

TEST_F(DrawingBoardSave, TheFileIsThePictureTurnedAboutItsCentreAndMovedUpOneRow) {
    // Something in the bottom row too, which stays where it is.
    Board().SetBrushColor(ColorPannelController::kSwatchColors[1]);
    Stroke(Over(10, 2), Over(300, 2));
    Board().SetBrushColor(ColorPannelController::kSwatchColors[0]);
    Stroke(Over(100, 1500), Over(1800, 300));
    Board().zielPNG = "ufo.png";
    ASSERT_TRUE(Board().SaveImage());

    auto bytes = ReadFile(UserFile(1, "ufo.png"));
    ASSERT_TRUE(bytes);
    // An 8-bit RGBA PNG (IHDR: bit depth at 24, colour type at 25).
    ASSERT_GT(bytes->size(), 26u);
    EXPECT_EQ(static_cast<uint8_t>((*bytes)[24]), 8);
    EXPECT_EQ(static_cast<uint8_t>((*bytes)[25]), 6);
    PngImage file = Saved("ufo.png");
    ASSERT_EQ(file.width, 2000);
    ASSERT_EQ(file.height, 2000);
    const int w = 2000, h = 2000;
    auto filePixel = [&](int x, int yUp) {
        const uint8_t* p = file.rgba.data() + (size_t(h - 1 - yUp) * w + size_t(x)) * 4;
        return Color32{p[0], p[1], p[2], p[3]};
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color32 expected = y == 0 ? At(x, 0) : At(w - 1 - x, h - y);
            Color32 got = filePixel(x, y);
            ASSERT_TRUE(got.r == expected.r && got.g == expected.g && got.b == expected.b && got.a == expected.a)
                << "file pixel " << x << "," << y;
        }
}

TEST_F(DrawingBoardSave, ARedStrokeOnAnEmptyBoardIsRedWithRedEqualToAlpha) {
    Board().SetBrushColor(ColorPannelController::kSwatchColors[0]);
    Stroke(Over(200, 200), Over(1200, 900));
    Board().zielPNG = "projektil.png";
    ASSERT_TRUE(Board().SaveImage());
    PngImage file = Saved("projektil.png");
    int painted = 0;
    for (size_t i = 0; i < file.rgba.size(); i += 4) {
        const uint8_t* p = file.rgba.data() + i;
        if (p[3] == 0) {
            ASSERT_EQ(p[0] | p[1] | p[2], 0) << "unpainted pixels are transparent black";
            continue;
        }
        ++painted;
        ASSERT_EQ(p[1], 0);
        ASSERT_EQ(p[2], 0);
        ASSERT_LE(std::abs(int(p[0]) - int(p[3])), 1);
    }
    EXPECT_GT(painted, 10000);
}

TEST_F(DrawingBoardSave, SavingAgainReplacesTheFileAndBadNamesWriteNothing) {
    Stroke(Over(100, 100), Over(200, 100));
    Board().zielPNG = "tanne.png";
    ASSERT_TRUE(Board().SaveImage());
    Board().ClearPanel();
    Stroke(Over(1500, 1500), Over(1600, 1500));
    ASSERT_TRUE(Board().SaveImage());
    PngImage file = Saved("tanne.png");
    // Only the second picture: nothing left of the first stroke (turned, it lies near x 1850).
    auto alphaAt = [&](int x, int yUp) { return file.rgba[(size_t(1999 - yUp) * 2000 + size_t(x)) * 4 + 3]; };
    EXPECT_EQ(alphaAt(1849, 1900), 0);
    EXPECT_GT(alphaAt(2000 - 1 - 1550, 2000 - 1500), 0);
    // No temporary file is left beside it.
    auto listing = ListFolder(temp / "data" / "1");
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->size(), 1u);

    for (const char* bad : {"../ufo.png", "sub/ufo.png", "..", "", "/tmp/ufo.png", "a\\b.png"}) {
        Board().zielPNG = bad;
        EXPECT_FALSE(Board().SaveImage()) << bad;
    }
    EXPECT_FALSE(FileExists(temp / "data" / "ufo.png"));
    EXPECT_EQ(ListFolder(temp / "data" / "1")->size(), 1u);
}

TEST_F(DrawingBoardSave, TheFolderFollowsTheSlotOfTheBoardStartedLast) {
    Open(kBoardScreen, "Stage2", [&] { Game().SetSaveGame(3); });
    EXPECT_EQ(DrawingController::targetFolder, DataDir() + "/3/");
    Stroke(Over(100, 100), Over(200, 100));
    Board().zielPNG = "eichhorn.png";
    ASSERT_TRUE(Board().SaveImage());
    EXPECT_TRUE(FileExists(UserFile(3, "eichhorn.png")));
    EXPECT_TRUE(DrawingController::LoadPNG("eichhorn.png"));
    EXPECT_FALSE(DrawingController::LoadPNG("ufo.png"));
}

// The panel's Verstecken puts the running script's name back into the chapter title.
class DrawingPanelTitle : public CreativeStage, public ::testing::WithParamInterface<std::array<const char*, 3>> {};

TEST_P(DrawingPanelTitle, RestoresTheChapterTitle) {
    auto [script, lang, shown] = GetParam();
    store->SetString("Language", lang);
    store->Save();
    Open(std::string(R"({"objects": [
      {"name": "Content", "active": false, "components": [{"type": "Content_Script", "meinCSV": ")") + script + R"("}]},
      {"name": "Kapitel-Titel", "rect": {"size": [400, 60]}, "components": [{"type": "Text", "text": "Zeichne!"}]},
      {"name": "zeichenbrett", "components": [{"type": "Zeichenbrett_Verstecken"}]},
      {"name": "GameSystem", "components": [{"type": "GameSystem"}]}]})");
    Get("Content").SetActive(true);
    Component<Content_Script>("Content").meinCSV = script;
    Component<Zeichenbrett_Verstecken>("zeichenbrett").Verstecken();
    EXPECT_EQ(Component<Text>("Kapitel-Titel").text, shown);
    EXPECT_FALSE(Get("zeichenbrett").ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Scripts, DrawingPanelTitle,
                         ::testing::Values(std::array<const char*, 3>{"Kapitel02", "", "Kapitel 2"},
                                           std::array<const char*, 3>{"Kapitel02", "EN", "Chapter 2"},
                                           std::array<const char*, 3>{"Kapitel00", "", "Kapitel  "}),
                         [](const auto& info) {
                             return std::string(info.param[0]) + (std::string(info.param[1]).empty() ? "German" : "English");
                         });

} // namespace
} // namespace kap::test
