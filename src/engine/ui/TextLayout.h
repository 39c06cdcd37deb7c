#pragma once
// A label's text laid out into lines of positioned glyph runs, and the questions asked of it.
//
// Coordinates are rect coordinates in canvas units: x to the right from the rectangle's left
// edge, y DOWNWARDS from its top edge (one unit is one pixel at scale 1). Callers that think in
// y-up canvas space flip y themselves. Character indices are visible-character indices, as
// RichText.h describes ("<br>" and "\n" count one each, tags nothing).
//
// Advances and kerning are the font's own (TTF_GlyphMetrics32, TTF_GetFontKerningSizeGlyphs32)
// at the whole-unit size of each run, so a caret position is the sum of the advances before it
// plus the kerning between them, plus the line's alignment offset. Layout does not depend on
// the scale that the text is later rasterised at, so the headless driver and the window agree.
//
// Line breaking: "\n" (or "<br>") always breaks. With word wrap, a line breaks after the spaces
// that follow the last word that still fits; spaces at such a break hang past the line's end and
// count nothing for alignment. A word wider than the whole line is broken between characters.

#include "engine/gfx/Color32.h"
#include "engine/ui/TextSettings.h"

#include <string_view>
#include <vector>

namespace kap {

class FontLibrary;

struct LayoutGlyph {
    char32_t codePoint = 0;
    float x = 0;        // pen position on the baseline, rect coordinates
    float advance = 0;  // the font's advance (kerning is in the next glyph's x)
    int charIndex = 0;  // visible-character index
};

// Neighbouring glyphs of one line with the same font, size and colour.
struct GlyphRun {
    int face = 0;    // FontLibrary face id
    int size = 0;    // canvas units
    Color32 color;   // final colour, the label's alpha already applied
    float baseline = 0;
    std::vector<LayoutGlyph> glyphs;
};

struct TextLine {
    int firstChar = 0;
    int endChar = 0;  // one past the last character, counting hanging spaces and the "\n"
    float x = 0;      // left edge after alignment
    float width = 0;  // without spaces hanging at a wrap
    float top = 0;
    float ascent = 0, descent = 0;
    float baseline = 0;
    float lineSkip = 0;  // the fonts' own distance between baselines, before line spacing
    bool wrapped = false;  // ended by word wrap rather than a line break or the text's end
    bool shown = true;     // false for lines cut off by VerticalOverflow::Truncate
    std::vector<GlyphRun> runs;
};

struct CaretPosition {
    float x = 0;
    float top = 0;       // top of the caret's line
    float baseline = 0;  // baseline of the caret's line
    int line = 0;
};

class TextLayout {
public:
    TextLayout() = default;
    static TextLayout Build(std::string_view text, const TextSettings& settings, FontLibrary& fonts);

    const TextSettings& Settings() const { return settings_; }
    // The size the text was laid out at: the settings' size, or the one best fit chose.
    int FontSize() const { return fontSize_; }

    int CharCount() const { return static_cast<int>(caretX_.size()) - 1; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    const std::vector<TextLine>& Lines() const { return lines_; }

    // Width of the widest line when only line breaks break lines (no wrapping), at FontSize().
    float PreferredWidth() const { return preferredWidth_; }
    // Width of the widest line as laid out (wrapped at the rectangle's width).
    float LayoutWidth() const { return layoutWidth_; }
    // Height of all lines as laid out, shown or not.
    float PreferredHeight() const { return preferredHeight_; }

    // The caret before visible character charIndex; CharCount() gives the caret after the last
    // character. Indices out of range are clamped.
    float CursorX(int charIndex) const { return CursorPosition(charIndex).x; }
    CaretPosition CursorPosition(int charIndex) const;
    int LineOfChar(int charIndex) const;

    // Visible index of the first character of every line that word wrap started (line breaks
    // in the text are not wrap points).
    std::vector<int> WrapPoints() const;
    // Whether word wrap had to break a word between characters.
    bool BrokeWord() const { return brokeWord_; }

private:
    TextSettings settings_;
    int fontSize_ = 0;
    std::vector<TextLine> lines_;
    std::vector<float> caretX_{0.0f};  // CharCount() + 1 entries
    std::vector<int> caretLine_{0};
    float preferredWidth_ = 0, layoutWidth_ = 0, preferredHeight_ = 0;
    bool brokeWord_ = false;
    float emptyTop_ = 0;  // where the caret of an empty text sits

    friend class TextLayoutBuilder;
};

} // namespace kap
