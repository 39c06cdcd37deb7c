/*
 * Holds text layout to numbers that come from outside it: advances and kerning read straight from
 * SDL_ttf, or column counts worked out by hand for a monospaced font. A test fills in settings,
 * builds a layout from marked-up text and a font library, then asks it for carets, lines, runs and
 * sizes. Best-fit sizes are confirmed by laying the same text out again at fixed sizes. The last
 * tests turn to the font library itself: how a name and style lead to a font file, and what
 * happens when the name is unknown or there are no files.
 */
#include "engine/ui/TextLayout.h"

#include "engine/platform/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

namespace kap {
namespace {

// A width of 0 sets no limit: tests that leave it out expect a line to end only at an explicit
// break.
TextSettings Settings(std::string font, int size, float width = 0, float height = 0) {
    TextSettings s;
    s.font = std::move(font);
    s.size = size;
    s.width = width;
    s.height = height;
    return s;
}

// SDL_ttf opened on its own, to check layout against the font's own numbers.
struct RawFont {
    TTF_Font* font = nullptr;
    // SDL_ttf counts its initialisations, so this call paired with the quit in the destructor
    // leaves the library running for the font library, which uses it too.
    RawFont(const std::string& path, int size) {
        TTF_Init();
        font = TTF_OpenFont(path.c_str(), size);
    }
    ~RawFont() {
        // The font has to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
        if (font) TTF_CloseFont(font);
        TTF_Quit();
    }
    int Advance(char32_t c) const {
        // The advance starts at 0, so a failed glyph lookup adds nothing to the pen.
        int minx, maxx, miny, maxy, advance = 0;
        TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance);
        return advance;
    }
    // The order of the pair matters: "AV" and "VA" are looked up separately. The result is added
    // to the pen and is negative when the glyphs move together.
    int Kerning(char32_t a, char32_t b) const { return TTF_GetFontKerningSizeGlyphs32(font, a, b); }
    // Pen position before each character of a one-line text, then the end.
    std::vector<float> Carets(std::u32string_view text) const {
        std::vector<float> carets;
        float pen = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // Kerning is added before the caret is stored, so a caret already includes the pull
            // towards its left neighbour. With two advances of 20 and a kerning of -2 the carets
            // are 0, 18 and 38.
            if (i > 0) pen += Kerning(text[i - 1], text[i]);
            carets.push_back(pen);
            pen += Advance(text[i]);
        }
        // The end caret makes the list one entry longer than the text; an empty text gives just 0.
        carets.push_back(pen);
        return carets;
    }
};

class TextLayoutTest : public ::testing::Test {
protected:
    FontLibrary& fonts = FontLibrary::Shared();
    // A fatal failure here keeps gtest from running the test body, so missing fonts show up as
    // this message and not as a row of wrong carets.
    void SetUp() override { ASSERT_TRUE(fonts.HasFontFiles()) << "the DejaVu fonts are needed"; }
    // Goes through the font library so that RawFont opens the very file the layout uses.
    std::string PathOf(const std::string& name) { return fonts.FacePath(fonts.Face(name, false, false)); }
};

TEST_F(TextLayoutTest, CaretsAreTheFontsOwnAdvancesPlusKerning) {
    const std::u32string text = U"AVATAR To Wa, Größe!";
    RawFont raw(PathOf("DejaVuSans"), 32);
    ASSERT_NE(raw.font, nullptr);
    const std::vector<float> expected = raw.Carets(text);
    // The sample must exercise kerning, or the check would pass without it.
    ASSERT_NE(expected.back(), [&] {
        // The sum of bare advances. If it equalled the last caret, no pair in the sample would
        // have shifted the text.
        float sum = 0;
        for (char32_t c : text) sum += raw.Advance(c);
        return sum;
    }());

    const TextLayout layout = TextLayout::Build(Utf8::Encode(text), Settings("DejaVuSans", 32), fonts);
    // Characters are counted, not bytes: the sample has 20 characters but 22 bytes in UTF-8, as
    // "ö" and "ß" take two each. The check is fatal because the count bounds the index into the
    // expected carets below.
    ASSERT_EQ(layout.CharCount(), static_cast<int>(text.size()));
    for (int i = 0; i <= layout.CharCount(); ++i) EXPECT_FLOAT_EQ(layout.CursorX(i), expected[i]) << "caret " << i;
    EXPECT_FLOAT_EQ(layout.PreferredWidth(), expected.back());

    // A text without kerning pairs or overhang measures what SDL_ttf's own measuring gives.
    int w = 0, h = 0;
    TTF_SizeUTF8(raw.font, "Hallo", &w, &h);
    EXPECT_FLOAT_EQ(TextLayout::Build("Hallo", Settings("DejaVuSans", 32), fonts).PreferredWidth(), float(w));
}

TEST_F(TextLayoutTest, TagsDoNotMoveCaretsAndSizeTagsUseTheirOwnFont) {
    const TextLayout plain = TextLayout::Build("Ein Wort da", Settings("DejaVuSans", 32), fonts);
    // An alpha of 00 makes the word invisible, yet it must take up the same room as in the plain
    // text.
    const TextLayout tagged =
        TextLayout::Build("Ein <color=#00000000>Wort</color> da", Settings("DejaVuSans", 32), fonts);
    ASSERT_EQ(tagged.CharCount(), plain.CharCount());
    for (int i = 0; i <= plain.CharCount(); ++i) EXPECT_FLOAT_EQ(tagged.CursorX(i), plain.CursorX(i));

    RawFont big(PathOf("DejaVuSans"), 60);
    const TextLayout mixed = TextLayout::Build("a<size=60>W</size>b", Settings("DejaVuSans", 20), fonts);
    RawFont small(PathOf("DejaVuSans"), 20);
    // Carets 1 and 2 enclose the W, so their difference is its advance at size 60. The equality
    // also shows that no kerning is applied between runs of different sizes.
    EXPECT_FLOAT_EQ(mixed.CursorX(2) - mixed.CursorX(1), float(big.Advance(U'W')));
    EXPECT_FLOAT_EQ(mixed.CursorX(1), float(small.Advance(U'a')));
    ASSERT_EQ(mixed.LineCount(), 1);
    // The tallest run sets the ascent of the whole line, so the small letters share a baseline
    // with the big one.
    EXPECT_FLOAT_EQ(mixed.Lines()[0].ascent, float(TTF_FontAscent(big.font)));
}

TEST_F(TextLayoutTest, CaretOfAWordFoundInTheMarkedUpText) {
    // How a button is put over a word: find it in the label's text, turn the byte offset into a
    // visible index, ask for the caret there.
    const std::string label = "Drücke <b>hier</b> und <color=#ff0000ff>weiter</color>";
    const TextLayout layout = TextLayout::Build(label, Settings("DejaVuSans", 32), fonts);
    // The byte offset of "weiter" is 41, since "ü" takes two bytes and the tags count as well.
    // Without tags there are 7 characters in "Drücke ", 4 in "hier" and 5 in " und ", which gives
    // index 16.
    const int index = RichText::VisibleIndexAt(label, label.find("weiter"));
    EXPECT_EQ(index, 16);
    // The prefix ends in a space, so the widths agree only if a trailing space counts when no wrap
    // follows it.
    const TextLayout prefix = TextLayout::Build("Drücke <b>hier</b> und ", Settings("DejaVuSans", 32), fonts);
    EXPECT_FLOAT_EQ(layout.CursorX(index), prefix.PreferredWidth());

    const TextLayout broken = TextLayout::Build("eins<br>zwei", Settings("DejaVuSans", 32), fonts);
    EXPECT_EQ(broken.CursorPosition(RichText::VisibleIndexAt("eins<br>zwei", 8)).line, 1);
    EXPECT_FLOAT_EQ(broken.CursorX(5), 0);
}

TEST_F(TextLayoutTest, BoldAndItalicChangeTheFace) {
    const TextLayout layout = TextLayout::Build("a<b>b</b><i>c</i>", Settings("DejaVuSans", 32), fonts);
    ASSERT_EQ(layout.LineCount(), 1);
    // Each change of style starts a new run, so the three letters give three runs, in text order.
    const auto& runs = layout.Lines()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(fonts.FacePath(runs[0].face).ends_with("DejaVuSans.ttf"));
    EXPECT_TRUE(fonts.FacePath(runs[1].face).ends_with("DejaVuSans-Bold.ttf"));
    EXPECT_TRUE(fonts.FacePath(runs[2].face).ends_with("DejaVuSans-Oblique.ttf"));
}

// With a monospaced font every advance is the same, so where lines break can be worked out by hand.
class MonoWrapTest : public TextLayoutTest {
protected:
    // Width of one column in pixels; the expected positions below are multiples of it.
    float advance = 0;
    void SetUp() override {
        // This override replaces the SetUp of the base class, so the font check has to be called
        // explicitly.
        TextLayoutTest::SetUp();
        RawFont raw(PathOf("DejaVuSansMono"), 20);
        advance = float(raw.Advance(U'a'));
        ASSERT_GT(advance, 0);
        // A width is a whole number of columns only if neighbouring letters don't shift each
        // other.
        ASSERT_EQ(raw.Kerning(U'a', U'b'), 0);
    }
    // Takes the width in columns. Most callers pass 10.5, which fits ten characters with half a
    // column to spare, so that float rounding can't decide where a line breaks.
    TextLayout Wrap(std::string_view text, float columns, HorizontalAlign align = HorizontalAlign::Left) {
        TextSettings s = Settings("DejaVuSansMono", 20, columns * advance);
        s.horizontalAlign = align;
        return TextLayout::Build(text, s, fonts);
    }
};

TEST_F(MonoWrapTest, BreaksAfterTheLastWordThatFits) {
    // Ten columns: "aaaa bbbb " | "cccc " | ten d | "dddd ee".
    const TextLayout layout = Wrap("aaaa bbbb cccc dddddddddddddd ee", 10.5f);
    // A wrap point is the index of the first character on the new line. The fourteen d's start at
    // 15 and don't fit in ten columns, so the word is cut at 25 and the last line keeps four d's,
    // a space and "ee".
    EXPECT_EQ(layout.WrapPoints(), (std::vector<int>{10, 15, 25}));
    ASSERT_EQ(layout.LineCount(), 4);
    EXPECT_TRUE(layout.BrokeWord());
    // Spaces at a wrap hang: they do not count for the line's width.
    EXPECT_FLOAT_EQ(layout.Lines()[0].width, 9 * advance);
    EXPECT_FLOAT_EQ(layout.Lines()[2].width, 10 * advance);
    // The layout width is that of the widest wrapped line. The preferred width is what the text
    // would need without wrapping: all 32 characters, spaces included.
    EXPECT_FLOAT_EQ(layout.LayoutWidth(), 10 * advance);
    EXPECT_FLOAT_EQ(layout.PreferredWidth(), 32 * advance);

    // The first character of a wrapped line sits at the line's start, one line further down.
    const CaretPosition c = layout.CursorPosition(10);
    EXPECT_FLOAT_EQ(c.x, 0);
    EXPECT_EQ(c.line, 1);
    EXPECT_FLOAT_EQ(c.top, layout.Lines()[1].top);
    EXPECT_GT(c.top, 0);
    EXPECT_FLOAT_EQ(layout.CursorX(9), 9 * advance);  // the hanging space, at the end of line 0
    EXPECT_FLOAT_EQ(layout.CursorX(layout.CharCount()), 7 * advance);
}

TEST_F(MonoWrapTest, LineBreaksCountAndAreNoWrapPoints) {
    struct Case {
        const char* text;
        int lines;
        // Only breaks forced by the width belong here. In "aaaa bbbb cccc\nx" the wrap before
        // "cccc" is listed as 10, while the newline adds a third line but no entry.
        std::vector<int> wraps;
    } cases[] = {
        {"", 0, {}},
        {"kurz", 1, {}},
        {"a\nb<br>c", 3, {}},
        {"ende\n", 2, {}},      // the empty last line counts
        {"\n\n", 3, {}},
        {"aaaa bbbb cccc\nx", 3, {10}},
        {"      eingerueckt", 2, {10}},  // an indent is no break opportunity
        {"aaaa     bbbb", 2, {9}},       // all spaces at a wrap hang on the first line
    };
    // The indented case has 6 spaces and 11 letters. As the indent offers no break, the word is
    // cut after 4 letters, at index 10, and not moved down whole.
    for (const Case& c : cases) {
        const TextLayout layout = Wrap(c.text, 10.5f);
        EXPECT_EQ(layout.LineCount(), c.lines) << c.text;
        EXPECT_EQ(layout.WrapPoints(), c.wraps) << c.text;
    }
}

TEST_F(MonoWrapTest, NoWrapKeepsLongLines) {
    TextSettings s = Settings("DejaVuSansMono", 20, 5 * advance);
    // The rectangle is 5 columns wide and the text 14, so the layout width may exceed the width in
    // the settings.
    s.wordWrap = false;
    const TextLayout layout = TextLayout::Build("aaaa bbbb cccc", s, fonts);
    EXPECT_EQ(layout.LineCount(), 1);
    EXPECT_FLOAT_EQ(layout.LayoutWidth(), 14 * advance);
}

TEST_F(MonoWrapTest, HorizontalAlignmentOffsetsEachLine) {
    const float width = 10.5f * advance;
    struct Case {
        HorizontalAlign align;
        float firstLineX;  // "aaaa bbbb", 9 columns
        float lastLineX;   // "cc", 2 columns
    } cases[] = {
        {HorizontalAlign::Left, 0, 0},
        {HorizontalAlign::Center, (width - 9 * advance) / 2, (width - 2 * advance) / 2},
        {HorizontalAlign::Right, width - 9 * advance, width - 2 * advance},
    };
    // The hanging space after "bbbb" is left out of the alignment. Centred in 10.5 columns, the
    // first line starts at (10.5 - 9) / 2 = 0.75 columns and the second at (10.5 - 2) / 2 = 4.25.
    // Index 10 is the first "c" of the second line.
    for (const Case& c : cases) {
        const TextLayout layout = Wrap("aaaa bbbb cc", 10.5f, c.align);
        ASSERT_EQ(layout.LineCount(), 2);
        EXPECT_FLOAT_EQ(layout.Lines()[0].x, c.firstLineX);
        EXPECT_FLOAT_EQ(layout.CursorX(0), c.firstLineX);
        EXPECT_FLOAT_EQ(layout.CursorX(10), c.lastLineX);
    }
}

TEST_F(MonoWrapTest, JustifiedStretchesWrappedLinesButNotTheLast) {
    const float width = 12 * advance;
    // With "dddd" the first line would need 13 columns, one more than there are, so the wrap falls
    // before it.
    const TextLayout layout = Wrap("aa bb cc dddd ee", 12, HorizontalAlign::Justified);
    ASSERT_EQ(layout.LineCount(), 2);  // "aa bb cc " | "dddd ee"
    // Two inner gaps share the 4 spare columns; the last glyph ends at the right edge.
    EXPECT_FLOAT_EQ(layout.CursorX(3), 2 * advance + advance + 2 * advance);
    // In columns, "cc" starts after three pairs of word and widened gap would be too far: two
    // words of 2 and two gaps of 3 put it at 10, and its own 2 columns reach 12.
    EXPECT_FLOAT_EQ(layout.CursorX(6) + 2 * advance, width);
    EXPECT_FLOAT_EQ(layout.CursorX(9), 0);
    // "dddd" and one space of normal width: the last line is set as if aligned left.
    EXPECT_FLOAT_EQ(layout.CursorX(14), 5 * advance);
}

TEST_F(TextLayoutTest, VerticalAlignmentAndLineSpacing) {
    TextSettings s = Settings("DejaVuSans", 30, 0, 300);
    const TextLayout top = TextLayout::Build("eins\nzwei", s, fonts);
    ASSERT_EQ(top.LineCount(), 2);
    // The line skip is read from the layout, so the checks below hold whatever the font's own
    // value is.
    const float skip = top.Lines()[0].lineSkip;
    EXPECT_FLOAT_EQ(top.Lines()[0].top, 0);
    EXPECT_FLOAT_EQ(top.Lines()[1].top, skip);
    EXPECT_FLOAT_EQ(top.PreferredHeight(), 2 * skip);
    // The baseline lies one ascent below the line's top, which is 0 here.
    EXPECT_FLOAT_EQ(top.Lines()[0].baseline, top.Lines()[0].ascent);

    s.verticalAlign = VerticalAlign::Middle;
    // With a skip of 35, for example, the two lines take 70 of the 300, so the block starts at 115
    // in the middle and at 230 at the bottom.
    EXPECT_FLOAT_EQ(TextLayout::Build("eins\nzwei", s, fonts).Lines()[0].top, (300 - 2 * skip) / 2);
    s.verticalAlign = VerticalAlign::Bottom;
    EXPECT_FLOAT_EQ(TextLayout::Build("eins\nzwei", s, fonts).Lines()[0].top, 300 - 2 * skip);

    s.verticalAlign = VerticalAlign::Top;
    s.lineSpacing = 1.5f;
    const TextLayout spaced = TextLayout::Build("eins\nzwei", s, fonts);
    // Spacing stretches the step from one line to the next but not the last line's own height. Two
    // lines therefore need 1.5 + 1 = 2.5 skips, not 3.
    EXPECT_FLOAT_EQ(spaced.Lines()[1].top, 1.5f * skip);
    EXPECT_FLOAT_EQ(spaced.PreferredHeight(), 2.5f * skip);
}

TEST_F(TextLayoutTest, TruncateHidesLinesBelowTheRectangle) {
    TextSettings s = Settings("DejaVuSans", 30);
    const float skip = TextLayout::Build("x", s, fonts).Lines()[0].lineSkip;
    // The extra unit keeps the second line clear of the edge, while the third, which ends at three
    // skips, still sticks out.
    s.height = 2 * skip + 1;
    s.verticalOverflow = VerticalOverflow::Truncate;
    const TextLayout layout = TextLayout::Build("eins\nzwei\ndrei", s, fonts);
    // Truncating only clears the shown flag. The hidden line stays in the list, so indices and
    // measurements keep working.
    ASSERT_EQ(layout.LineCount(), 3);
    EXPECT_TRUE(layout.Lines()[0].shown);
    EXPECT_TRUE(layout.Lines()[1].shown);
    EXPECT_FALSE(layout.Lines()[2].shown);
    EXPECT_FLOAT_EQ(layout.PreferredHeight(), 3 * skip);  // still measured

    s.verticalOverflow = VerticalOverflow::Overflow;
    EXPECT_TRUE(TextLayout::Build("eins\nzwei\ndrei", s, fonts).Lines()[2].shown);
}

class BestFitTest : public TextLayoutTest {
protected:
    static constexpr const char* kText = "Ein langer Satz, der in ein kleines Feld passen muss, und zwar ganz.";
    // The size of 32 is not the one that gets used: with bestFit on, the size is searched for
    // between 8 and 60.
    TextSettings FitSettings(float width, float height) {
        TextSettings s = Settings("DejaVuSans", 32, width, height);
        s.bestFit = true;
        s.minSize = 8;
        s.maxSize = 60;
        return s;
    }
    // Judges one size without the search, by laying the text out with bestFit off. A broken word
    // counts as not fitting, even though its pieces stay within the width.
    bool FitsAt(int size, const TextSettings& fit) {
        TextSettings s = fit;
        s.bestFit = false;
        s.size = size;
        const TextLayout l = TextLayout::Build(kText, s, fonts);
        return l.PreferredHeight() <= fit.height && !l.BrokeWord() && l.LayoutWidth() <= fit.width;
    }
};

TEST_F(BestFitTest, PicksTheLargestSizeThatFits) {
    for (auto [w, h] : {std::pair{300.0f, 100.0f}, {500.0f, 60.0f}, {200.0f, 400.0f}}) {
        const TextSettings s = FitSettings(w, h);
        const TextLayout layout = TextLayout::Build(kText, s, fonts);
        const int size = layout.FontSize();
        // The size must lie strictly between the limits, so that the rectangle decided it and not
        // a clamp. It also keeps size + 1 within the permitted range.
        ASSERT_GT(size, s.minSize) << w << "x" << h;
        ASSERT_LT(size, s.maxSize) << w << "x" << h;
        EXPECT_TRUE(FitsAt(size, s)) << w << "x" << h;
        EXPECT_FALSE(FitsAt(size + 1, s)) << w << "x" << h;
        EXPECT_LE(layout.PreferredHeight(), h);
    }
}

TEST_F(BestFitTest, StaysWithinMinAndMax) {
    EXPECT_EQ(TextLayout::Build("Hi", FitSettings(2000, 2000), fonts).FontSize(), 60);
    // Not even size 8 fits in 20 by 5; the minimum is then used all the same.
    EXPECT_EQ(TextLayout::Build(kText, FitSettings(20, 5), fonts).FontSize(), 8);
    // A maximum of 0 means the label's own size.
    TextSettings s = FitSettings(2000, 2000);
    s.maxSize = 0;
    EXPECT_EQ(TextLayout::Build("Hi", s, fonts).FontSize(), 32);
}

TEST_F(BestFitTest, ScalesSizeTagsAlong) {
    TextSettings s = FitSettings(2000, 2000);
    s.maxSize = 64;  // twice the label's size of 32
    const TextLayout layout = TextLayout::Build("a<size=20>b</size>", s, fonts);
    ASSERT_EQ(layout.FontSize(), 64);
    ASSERT_EQ(layout.Lines()[0].runs.size(), 2u);
    // The tag's 20 grows by the same factor as the label, 64 / 32 = 2, which gives 40.
    EXPECT_EQ(layout.Lines()[0].runs[1].size, 40);
}

TEST_F(TextLayoutTest, CaretOfEmptyTextFollowsAlignment) {
    TextSettings s = Settings("DejaVuSans", 30, 200, 100);
    s.horizontalAlign = HorizontalAlign::Center;
    s.verticalAlign = VerticalAlign::Middle;
    const TextLayout layout = TextLayout::Build("", s, fonts);
    EXPECT_EQ(layout.LineCount(), 0);
    EXPECT_EQ(layout.CharCount(), 0);
    EXPECT_FLOAT_EQ(layout.PreferredHeight(), 0);
    // There are no lines to take a position from, so alignment alone places the caret: 200 / 2
    // across and 100 / 2 down, with a text height of 0.
    EXPECT_FLOAT_EQ(layout.CursorX(0), 100);
    EXPECT_FLOAT_EQ(layout.CursorX(5), 100);  // clamped
    EXPECT_FLOAT_EQ(layout.CursorPosition(0).top, 50);
}

TEST_F(TextLayoutTest, BrokenSettingsAreCleanedNotFatal) {
    TextSettings s = Settings("DejaVuSans", -5, std::nanf(""), -10);
    s.lineSpacing = std::numeric_limits<float>::infinity();
    // The NaN width becomes 0, which means no wrapping, so the newline is the only thing that
    // splits the text. The huge size tag just has to be survived.
    const TextLayout layout = TextLayout::Build("eins\nzwei <size=99999>x</size>", s, fonts);
    EXPECT_EQ(layout.FontSize(), 1);
    EXPECT_EQ(layout.LineCount(), 2);
    EXPECT_FLOAT_EQ(layout.Settings().lineSpacing, 1);
    EXPECT_FLOAT_EQ(layout.Settings().width, 0);
}

TEST(FontLibraryTest, ResolvesVariantsByStyle) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.HasFontFiles());
    struct Case {
        // The name may already carry a style, which is combined with the flags: "DejaVuSans-Bold"
        // plus italic gives the bold oblique file. Upper and lower case and a ".ttf" ending make
        // no difference, and the slanted file may be called Oblique or Italic.
        const char* name;
        bool bold, italic;
        const char* file;
    } cases[] = {
        {"DejaVuSans", false, false, "DejaVuSans.ttf"},
        {"DejaVuSans", true, false, "DejaVuSans-Bold.ttf"},
        {"DejaVuSans", true, true, "DejaVuSans-BoldOblique.ttf"},
        {"DejaVuSans-Bold", false, true, "DejaVuSans-BoldOblique.ttf"},
        {"DejaVuSerif", false, true, "DejaVuSerif-Italic.ttf"},
        {"DejaVuSerif-Bold", false, false, "DejaVuSerif-Bold.ttf"},
        {"DejaVuSansMono", false, true, "DejaVuSansMono-Oblique.ttf"},
        {"DejaVuSansCondensed", true, false, "DejaVuSansCondensed-Bold.ttf"},
        {"dejavusans", false, false, "DejaVuSans.ttf"},
        {"DejaVuSans.ttf", false, false, "DejaVuSans.ttf"},
        // Variants that have no file get SDL_ttf's synthetic style on the plain face.
        {"DejaVuSans-ExtraLight", true, false, "DejaVuSans-ExtraLight.ttf"},
    };
    for (const Case& c : cases) {
        const std::string path = fonts.FacePath(fonts.Face(c.name, c.bold, c.italic));
        // The slash in front makes the whole file name count, not just its ending.
        EXPECT_TRUE(path.ends_with(std::string("/") + c.file)) << c.name << " -> " << path;
    }
    // Both lead to the same file, so the face number has to tell the synthetic bold from the plain
    // one.
    EXPECT_NE(fonts.Face("DejaVuSans-ExtraLight", true, false), fonts.Face("DejaVuSans-ExtraLight", false, false));
    // The same face and size is opened once.
    EXPECT_EQ(fonts.Get("DejaVuSans", false, false, 24), fonts.Get("DejaVuSans", false, false, 24));
}

TEST(FontLibraryTest, UnknownNamesFallBackToTheDefaultWithAWarning) {
    FontLibrary fonts;
    // The capture starts before the lookup, because that is when the warning is logged.
    LogCapture log;
    const int face = fonts.Face("Arial Rounded", false, false);
    EXPECT_TRUE(fonts.FacePath(face).ends_with("/DejaVuSans.ttf"));
    EXPECT_TRUE(log.Contains("Arial Rounded"));
    // A name is a file stem only: folders in it lead nowhere else.
    EXPECT_TRUE(fonts.FacePath(fonts.Face("../../../etc/passwd", false, false)).ends_with("/DejaVuSans.ttf"));
    EXPECT_TRUE(fonts.FacePath(fonts.Face("/usr/share/fonts/truetype/dejavu/DejaVuSerif", false, false))
                    .ends_with("/DejaVuSerif.ttf"));
}

TEST(FontLibraryTest, WithoutFontFilesLayoutUsesFixedAdvances) {
    LogCapture log;
    // Declared after the log capture, so a message from the constructor would be caught as well.
    FontLibrary fonts(FontLibraryOptions{false, {}, "DejaVuSans", 8});
    TextSettings s = Settings("DejaVuSans", 20, 100);
    const TextLayout layout = TextLayout::Build("abc defgh ijk", s, fonts);
    EXPECT_TRUE(log.Contains("no font files"));
    EXPECT_FALSE(fonts.HasFontFiles());
    const float advance = layout.CursorX(1);
    EXPECT_GT(advance, 0);
    // With one fixed advance, caret 3 is exactly three times caret 1.
    EXPECT_FLOAT_EQ(layout.CursorX(3), 3 * advance);
    EXPECT_GE(layout.LineCount(), 2);
    EXPECT_TRUE(fonts.Get(layout.Lines()[0].runs[0].face, 20)->IsFallback());
}

} // namespace
} // namespace kap
