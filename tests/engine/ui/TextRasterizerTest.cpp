/*
 * Checks the pixels drawn from a text layout, and the caches that sit in front of layout and
 * drawing. The rasterizer tests lay text out, render it to an RGBA bitmap cropped to the visible
 * ink, and then count covered pixels and their colours or compare whole bitmaps. One test feeds
 * random markup and settings through both stages and checks only rules that must hold for whatever
 * comes in. The text system tests ask for the same text repeatedly and read counters and returned
 * pointers to see what was reused, rebuilt or dropped.
 */
#include "engine/ui/TextRasterizer.h"

#include "engine/platform/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextSystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

namespace kap {
namespace {

TextSettings Settings(int size, float width = 0, float height = 0) {
    TextSettings s;
    s.size = size;
    s.width = width;
    s.height = height;
    return s;
}

struct Ink {
    int pixels = 0;
    int maxAlpha = 0;
    int otherColour = 0;  // pixels with coverage whose colour is not the expected one
};

// Scans the columns from fromX up to but not including toX, clipped to the bitmap. These are
// bitmap columns, so a layout position must first have b.left taken off. The alpha of the expected
// colour is ignored.
Ink InkOf(const TextBitmap& b, Color32 expected, int fromX = 0, int toX = INT32_MAX) {
    Ink ink;
    for (int y = 0; y < b.height; ++y)
        for (int x = std::max(0, fromX); x < std::min(b.width, toX); ++x) {
            const uint32_t p = b.PixelAt(x, y);
            // Alpha is the lowest byte, with red, green and blue above it. A half covered red
            // pixel is 0xFF000080: its alpha is 128, and shifted right by 8 it equals the expected
            // 0xFF0000.
            const int a = p & 0xFF;
            // A pixel without coverage shows no colour, so whatever its colour bytes hold is not
            // judged.
            if (!a) continue;
            ++ink.pixels;
            ink.maxAlpha = std::max(ink.maxAlpha, a);
            if ((p >> 8) != (uint32_t(expected.r) << 16 | uint32_t(expected.g) << 8 | expected.b)) ++ink.otherColour;
        }
    return ink;
}

class TextRasterizerTest : public ::testing::Test {
protected:
    FontLibrary& fonts = FontLibrary::Shared();
    TextBitmap Render(std::string_view text, const TextSettings& s, float scale = 1) {
        return TextRasterizer::Render(TextLayout::Build(text, s, fonts), scale, fonts);
    }
};

TEST_F(TextRasterizerTest, GlyphsTakeTheirRunColour) {
    const TextBitmap b = Render("<color=#ff0000>Rot</color>", Settings(40));
    ASSERT_FALSE(b.Empty());
    // Four bytes per pixel and no padding at the end of a row.
    EXPECT_EQ(b.rgba.size(), size_t(b.width) * b.height * 4);
    const Ink ink = InkOf(b, {255, 0, 0, 255});
    EXPECT_GT(ink.pixels, 100);
    EXPECT_EQ(ink.maxAlpha, 255);
    EXPECT_EQ(ink.otherColour, 0);  // straight alpha: edges keep the colour, only alpha fades

    // Untagged text takes the label's colour.
    TextSettings s = Settings(40);
    s.color = {10, 200, 30, 255};
    EXPECT_EQ(InkOf(Render("Grün", s), s.color).otherColour, 0);
}

TEST_F(TextRasterizerTest, EachRunKeepsItsOwnColourInPlace) {
    const std::string text = "<color=#ff0000>MMM</color><color=#0000ff>MMM</color>";
    const TextLayout layout = TextLayout::Build(text, Settings(40), fonts);
    const TextBitmap b = TextRasterizer::Render(layout, 1, fonts);
    // Caret 3 is the border between the runs, in layout units; taking off b.left turns it into a
    // bitmap column. The scans leave out the columns split - 1 and split, where the edges of both
    // colours may meet. With the caret at 100 and b.left at 2, split is 98, so the left scan ends
    // at column 96 and the right one starts at 99.
    const int split = static_cast<int>(std::lround(layout.CursorX(3))) - b.left;
    const Ink left = InkOf(b, {255, 0, 0, 255}, 0, split - 1);
    const Ink right = InkOf(b, {0, 0, 255, 255}, split + 1);
    EXPECT_GT(left.pixels, 100);
    EXPECT_GT(right.pixels, 100);
    EXPECT_EQ(left.otherColour, 0);
    EXPECT_EQ(right.otherColour, 0);
}

TEST_F(TextRasterizerTest, TransparentWordLeavesNoInkButKeepsItsSpace) {
    const TextBitmap hidden = Render("Wort <color=#00000000>weg</color>", Settings(32));
    const TextBitmap only = Render("Wort", Settings(32));
    // A hidden word at the end must not widen the bitmap, as only visible ink counts for its size.
    EXPECT_EQ(hidden.width, only.width);
    EXPECT_EQ(hidden.height, only.height);
    EXPECT_EQ(hidden.rgba, only.rgba);

    // What follows the hidden word stays where it was.
    const TextBitmap after = Render("<color=#00000000>Wort</color> da", Settings(32));
    const TextBitmap shown = Render("Wort da", Settings(32));
    // The hidden word is cropped away on the left, so the two bitmaps start at different places.
    // Their right edges, in layout coordinates, are what must agree.
    EXPECT_EQ(after.left + after.width, shown.left + shown.width);
}

TEST_F(TextRasterizerTest, LabelAlphaScalesEveryRun) {
    TextSettings s = Settings(40);
    s.color = {255, 255, 255, 128};
    // The tag's alpha ff is multiplied by the label's 128 / 255, so the strongest pixel should be
    // 128. The lower bound of 126 leaves room for rounding.
    const Ink ink = InkOf(Render("a<color=#ff0000ff>b</color>", s), {255, 0, 0, 255});
    EXPECT_GT(ink.pixels, 0);
    EXPECT_LE(ink.maxAlpha, 128);
    EXPECT_GE(ink.maxAlpha, 126);
}

TEST_F(TextRasterizerTest, PlacesInkRelativeToTheRectangle) {
    TextSettings s = Settings(40, 400);
    const TextLayout left = TextLayout::Build("Hallo", s, fonts);
    const TextBitmap b = TextRasterizer::Render(left, 1, fonts);
    EXPECT_GE(b.left, 0);
    // A glyph's ink may start a little to the right of its pen position, so the left edge is near
    // 0 but need not be 0.
    EXPECT_LE(b.left, 4);
    EXPECT_GT(b.top, 0);  // cap height is below the line's top
    EXPECT_LT(b.top, left.Lines()[0].ascent);
    EXPECT_NEAR(b.top + b.height, left.Lines()[0].baseline, 1);  // no descenders in "Hallo"

    s.horizontalAlign = HorizontalAlign::Right;
    const TextBitmap right = Render("Hallo", s);
    EXPECT_NEAR(right.left + right.width, 400, 4);
    // Alignment moves the bitmap through its left value; the drawn word keeps its width.
    EXPECT_EQ(right.width, b.width);
}

TEST_F(TextRasterizerTest, ScaleMultipliesThePixels) {
    const TextBitmap one = Render("Skalierung", Settings(30));
    const TextBitmap two = Render("Skalierung", Settings(30), 2);
    EXPECT_EQ(two.scale, 2);
    // Only about double, because ink edges are rounded to whole pixels at each scale separately.
    EXPECT_NEAR(two.width, 2 * one.width, 6);
    EXPECT_NEAR(two.height, 2 * one.height, 4);
    // A scale of 0 or NaN has no meaningful size and gives an empty bitmap.
    EXPECT_TRUE(Render("x", Settings(30), 0).Empty());
    EXPECT_TRUE(Render("x", Settings(30), std::nanf("")).Empty());
}

TEST_F(TextRasterizerTest, TruncatedLinesAreNotDrawn) {
    TextSettings s = Settings(30);
    const TextBitmap all = Render("eins\nzwei\ndrei", s);
    const float skip = TextLayout::Build("x", s, fonts).Lines()[0].lineSkip;
    s.height = 2 * skip;
    s.verticalOverflow = VerticalOverflow::Truncate;
    const TextBitmap cut = Render("eins\nzwei\ndrei", s);
    // The bitmap is cropped to ink, so losing a line doesn't shorten it by exactly one skip; half
    // a skip is enough to prove that a line is gone.
    EXPECT_LT(cut.height + skip / 2, all.height);
}

TEST_F(TextRasterizerTest, NothingToShowGivesAnEmptyBitmap) {
    // Four ways to have no ink: no lines at all, only spaces, only line breaks, and letters with
    // an alpha of 00.
    for (const char* text : {"", "   ", "\n\n", "<color=#ffffff00>unsichtbar</color>"})
        EXPECT_TRUE(Render(text, Settings(30)).Empty()) << text;
}

TEST_F(TextRasterizerTest, UncachedGlyphsDrawTheSame) {
    const TextLayout layout = TextLayout::Build("<i>Größe</i> und <b>Gewicht</b>", Settings(28, 200), fonts);
    // The tags bring in two more faces, and the width and the scale of 1.5 make for less regular
    // positions, where a difference between the two ways of drawing would show.
    const TextBitmap cached = TextRasterizer::Render(layout, 1.5f, fonts, GlyphCaching::On);
    const TextBitmap uncached = TextRasterizer::Render(layout, 1.5f, fonts, GlyphCaching::Off);
    EXPECT_EQ(cached.rgba, uncached.rgba);
    EXPECT_EQ(cached.left, uncached.left);
    EXPECT_EQ(cached.top, uncached.top);
}

// Characters the label's font lacks come from the symbol fonts: colour emoji keep their own
// colours (and fit the line, though the emoji font has one fixed size), other symbols take the
// run's colour. Neither is the font's missing-glyph box.
TEST_F(TextRasterizerTest, EmojiAndSymbolsComeFromTheSymbolFonts) {
    const Color32 white{255, 255, 255, 255};
    TextSettings s = Settings(40);
    // With white as the text colour, a pixel in an emoji's own colours counts as otherColour,
    // while a symbol in the run's colour adds nothing there.
    s.color = white;
    struct Case {
        const char* name;
        const char* text;
        bool colourful;
    };
    const Case cases[] = {
        {"a game controller in colour", "\U0001F3AE", true},
        {"a smiling face in colour, although the text font has a plain one", "\U0001F600", true},
        {"an alchemical symbol in the text colour", "\U0001F70D", false},
    };
    // A private-use character no font has: the missing-glyph box.
    const TextBitmap box = TextRasterizer::Render(TextLayout::Build("\U0010FFFD", s, fonts), 1, fonts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout = TextLayout::Build(c.text, s, fonts);
        const TextBitmap b = TextRasterizer::Render(layout, 1, fonts);
        ASSERT_FALSE(b.Empty());
        const Ink ink = InkOf(b, white);
        EXPECT_GT(ink.pixels, 150);
        if (c.colourful)
            EXPECT_GT(ink.otherColour, ink.pixels / 3) << "drawn without its colours";
        else
            EXPECT_EQ(ink.otherColour, 0);
        // Width and height are compared along with the bytes, since bitmaps of different shapes
        // can hold equal data.
        EXPECT_FALSE(b.width == box.width && b.height == box.height && b.rgba == box.rgba) << "the missing-glyph box";
        // Within a line: about one em wide at most, and no taller than a line and a half.
        EXPECT_GT(layout.CursorX(1), 15);
        EXPECT_LT(layout.CursorX(1), 70);
        EXPECT_LT(b.height, 60);
    }
}

TEST_F(TextRasterizerTest, StandInFontDrawsBoxes) {
    LogCapture log;
    FontLibrary none(FontLibraryOptions{false, {}, "DejaVuSans", 8});
    // Layout and rasterizer get the same library, because runs refer to their faces by numbers
    // that the library gave out.
    const TextBitmap b = TextRasterizer::Render(TextLayout::Build("ab", Settings(20), none), 1, none);
    EXPECT_GT(InkOf(b, {255, 255, 255, 255}).pixels, 10);
}

TEST_F(TextRasterizerTest, RandomMarkupNeverBreaksLayoutOrPixels) {
    // Pieces of tags, broken bytes and odd settings thrown together with a fixed seed.
    static const char* const kPieces[] = {
        "<b>", "</b>", "<i>", "</i>", "<color=#ff0000>", "<color=#00ff0080>", "</color>", "<size=70>", "</size>",
        "<br>", "<", ">", "<color=#12>", "<size=0>", "\n", " ", "  ", "Wort", "Größe", "\xC3", "\xFF", "\t",
        "AV", "<size=9999>", "€", "😀", "</size></size>", "<color=red>"};
    // The fixed seed makes a failing round come back when the test is run again.
    std::mt19937 random(1234);
    for (int round = 0; round < 150; ++round) {
        std::string text;
        const int count = random() % 24;
        for (int k = 0; k < count; ++k) text += kPieces[random() % std::size(kPieces)];
        // The casts come before the subtraction: the generator returns unsigned numbers, and 3 - 5
        // would wrap to a huge value. Sizes run from -5 to 74, widths from -20 to 379 and heights
        // from -20 to 179, so invalid values come up too.
        TextSettings s = Settings(int(random() % 80) - 5, float(random() % 400) - 20, float(random() % 200) - 20);
        s.bestFit = random() % 3 == 0;
        s.horizontalAlign = HorizontalAlign(random() % 4);
        s.verticalAlign = VerticalAlign(random() % 3);
        s.verticalOverflow = VerticalOverflow(random() % 2);
        s.wordWrap = random() % 4 != 0;
        s.lineSpacing = float(random() % 30) / 10 - 0.5f;
        const TextLayout layout = TextLayout::Build(text, s, fonts);
        // Indices computed from the markup are used as caret indices in the layout, so both must
        // count the same characters.
        ASSERT_EQ(layout.CharCount(), RichText::VisibleLength(text)) << text;
        int previous = 0;
        for (const TextLine& line : layout.Lines()) {
            ASSERT_EQ(line.firstChar, previous) << text;  // lines cover every character in order
            // Equality is allowed, as an empty line covers no characters.
            ASSERT_GE(line.endChar, line.firstChar) << text;
            previous = line.endChar;
        }
        ASSERT_EQ(previous, layout.CharCount()) << text;
        // Scales run from 0 to 2.9. A scale of 0 gives an empty bitmap, for which the size check
        // below expects no bytes.
        const TextBitmap b = TextRasterizer::Render(layout, float(random() % 30) / 10, fonts);
        ASSERT_EQ(b.rgba.size(), size_t(b.width) * b.height * 4) << text;
    }
}

class TextSystemTest : public ::testing::Test {
protected:
    FontLibrary& fonts = FontLibrary::Shared();
    // A new system for each test, so its caches and counters start empty. It is declared after the
    // fonts reference because members are initialised in that order and it needs the reference.
    TextSystem text{fonts};
};

TEST_F(TextSystemTest, SameInputsReuseTheLayout) {
    const TextSettings s = Settings(30, 300);
    const auto first = text.Layout("Hallo <b>Welt</b>", s);
    const auto again = text.Layout("Hallo <b>Welt</b>", s);
    // Compares the pointers, not the contents: the second call must return the very same layout.
    EXPECT_EQ(first, again);
    EXPECT_EQ(text.Stats().layoutsBuilt, 1u);
    EXPECT_EQ(text.Stats().layoutHits, 1u);

    TextSettings wider = s;
    wider.width = 301;
    EXPECT_NE(text.Layout("Hallo <b>Welt</b>", wider), first);
    // A fade step rewrites one hex digit: that is new text.
    text.Layout("<color=#eeeeeeff>Hallo</color>", s);
    text.Layout("<color=#ddddddff>Hallo</color>", s);
    // One for the first text, one for the wider rectangle and two for the fade steps.
    EXPECT_EQ(text.Stats().layoutsBuilt, 4u);

    // Broken numbers are cleaned before the lookup, so they still hit.
    TextSettings broken = s;
    broken.height = std::nanf("");
    // NaN is unequal even to itself, so an uncleaned height would never match its own cache entry
    // and the second call would build a sixth layout.
    text.Layout("x", broken);
    text.Layout("x", broken);
    EXPECT_EQ(text.Stats().layoutsBuilt, 5u);
}

TEST_F(TextSystemTest, UnchangedTextCostsNoRasterising) {
    const TextSettings s = Settings(30, 300);
    const auto first = text.Render("Noch einmal <i>dasselbe</i>", s, 0.6f);
    // Read after the first render and compared with itself later, because the library is shared
    // and its counter includes work done by other tests.
    const uint64_t glyphs = fonts.GlyphsRendered();
    const auto again = text.Render("Noch einmal <i>dasselbe</i>", s, 0.6f);
    EXPECT_EQ(first, again);
    EXPECT_EQ(fonts.GlyphsRendered(), glyphs);
    EXPECT_EQ(text.Stats().bitmapsRendered, 1u);
    EXPECT_EQ(text.Stats().bitmapHits, 1u);

    // Another scale is another bitmap over the same layout.
    const auto bigger = text.Render("Noch einmal <i>dasselbe</i>", s, 1.2f);
    EXPECT_NE(bigger, first);
    EXPECT_GT(bigger->width, first->width);
    EXPECT_EQ(text.Stats().layoutsBuilt, 1u);
    // The repeated render is answered by the bitmap cache and never asks for a layout. Only the
    // render at the new scale does, which makes one build and one hit.
    EXPECT_EQ(text.Stats().layoutHits, 1u);
}

TEST_F(TextSystemTest, CachingOffRedoesEverything) {
    text.SetCaching(TextCaching::Off);
    const TextSettings s = Settings(30, 300);
    const auto first = text.Render("Ohne Zwischenspeicher", s, 1);
    const uint64_t glyphs = fonts.GlyphsRendered();
    const auto again = text.Render("Ohne Zwischenspeicher", s, 1);
    // Two separate objects with equal pixels: switching caching off changes the cost but not the
    // picture.
    EXPECT_NE(first, again);
    EXPECT_EQ(first->rgba, again->rgba);
    EXPECT_GT(fonts.GlyphsRendered(), glyphs);
    EXPECT_EQ(text.Stats().layoutsBuilt, 2u);
    EXPECT_EQ(text.Stats().bitmapsRendered, 2u);
    EXPECT_EQ(text.CachedLayouts(), 0u);
    EXPECT_EQ(text.CachedBitmaps(), 0u);
}

TEST_F(TextSystemTest, CachesAreBounded) {
    // The first number limits the layouts to two; the others are too large to matter in this part.
    text.SetLimits(2, size_t(1) << 30, 100, size_t(1) << 30);
    const TextSettings s = Settings(30);
    text.Layout("eins", s);
    text.Layout("zwei", s);
    text.Layout("eins", s);  // now the most recently used
    text.Layout("drei", s);  // drops "zwei"
    EXPECT_EQ(text.CachedLayouts(), 2u);
    // The count stays put while "eins" is asked for, as it survived, and rises by one for "zwei",
    // which has to be built again.
    const uint64_t built = text.Stats().layoutsBuilt;
    text.Layout("eins", s);
    EXPECT_EQ(text.Stats().layoutsBuilt, built);
    text.Layout("zwei", s);
    EXPECT_EQ(text.Stats().layoutsBuilt, built + 1);

    // Bitmaps are bounded by bytes.
    const size_t oneBitmap = text.Render("Ein Bild", s, 1)->Bytes();
    text.SetLimits(100, size_t(1) << 30, 100, oneBitmap * 3);
    // Every text is different, so each call adds a bitmap, and twenty of them go far beyond a
    // limit of about three.
    for (int k = 0; k < 20; ++k) text.Render("Bild " + std::to_string(k), s, 1);
    EXPECT_LE(text.CachedBitmapBytes(), oneBitmap * 3);
    // Without this, a cache that kept nothing would pass the byte check too.
    EXPECT_GE(text.CachedBitmaps(), 1u);
}

} // namespace
} // namespace kap
