/*
 * Turns marked-up text into positioned lines, glyph runs and caret positions. TextLayoutBuilder
 * decodes the text into characters with a style index each; Arrange measures them at one base
 * size, has BreakLines cut them into spans, and places the spans vertically and then horizontally.
 * With best fit, Build repeats Arrange at different sizes and keeps the largest one that Fits
 * accepts. The finished TextLayout answers caret and wrap queries from the arrays filled here,
 * which share one character index.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/FontLibrary.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace kap {

namespace {

// Fits are decided with a little slack, so a rectangle sized to a layout's preferred size still
// holds that layout despite float rounding.
constexpr float kEpsilon = 0.01f;
constexpr int kMaxSize = 1024;  // as in Sanitised()

// The range includes the zero-width space U+200B, which allows a break without showing a gap. A
// newline is not a space here; callers test for it themselves.
bool IsSpace(char32_t c) {
    // No-break spaces (U+00A0, U+2007, U+202F) are deliberately not break opportunities.
    return c == U' ' || c == U'\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200B && c != 0x2007);
}

// These characters get a caret position and an advance in Arrange, but no glyph.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The share of the free room that goes in front of the text. Justified takes the default and
// starts at the left.
float AlignFactor(HorizontalAlign align) {
    switch (align) {
    case HorizontalAlign::Center: return 0.5f;
    case HorizontalAlign::Right: return 1.0f;
    default: return 0.0f;
    }
}

float AlignFactor(VerticalAlign align) {
    switch (align) {
    case VerticalAlign::Middle: return 0.5f;
    case VerticalAlign::Bottom: return 1.0f;
    default: return 0.0f;
    }
}

// The range first..end leaves out end itself. It includes the newline or the spaces the line was
// broken at, but width does not count those. wrapped is true only for a break made for lack of
// width, not for a newline.
struct LineSpan {
    int first, end;
    float width;
    bool wrapped;
};

} // namespace

// Holds the decoded text for one build. Parsing happens once in the constructor, so best fit can
// call Arrange repeatedly without reading the markup again.
class TextLayoutBuilder {
public:
    TextLayoutBuilder(std::string_view text, const TextSettings& settings, FontLibrary& fonts)
        : settings_(Sanitised(settings)), fonts_(fonts) {
        const auto runs = RichText::Parse(text, settings_.richText ? Markup::Rich : Markup::Plain);
        styles_.push_back({RunStyle{}, 0});  // the label's own style, for empty lines
        for (const TextRun& run : runs) {
            const int index = static_cast<int>(styles_.size());
            styles_.push_back({run.style, 0});
            for (size_t pos = 0; pos < run.text.size();) {
                chars_.push_back(Utf8::Next(run.text, pos));
                styleOf_.push_back(index);
            }
        }
        // Faces depend on bold and italic but not on size, so one lookup serves each size that
        // best fit tries.
        for (StyleInfo& info : styles_)
            info.face = fonts_.Face(settings_.font, settings_.bold || info.style.bold, settings_.italic || info.style.italic);
    }

    TextLayout Build() {
        if (!settings_.bestFit) return Arrange(settings_.size);
        // The largest size that fits; sizes that fit are assumed to form one range from the
        // bottom, which holds for everything but freak kerning.
        int low = settings_.minSize, high = settings_.maxSize;
        TextLayout best;
        bool haveBest = false;
        while (low <= high) {
            // With sizes 10 to 40 the first try is 25, followed by 33 if it fits or 17 if it does
            // not.
            const int mid = low + (high - low) / 2;
            TextLayout candidate = Arrange(mid);
            if (Fits(candidate)) {
                best = std::move(candidate);
                haveBest = true;
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        // When no size fits, the smallest is used although it overflows.
        return haveBest ? best : Arrange(settings_.minSize);
    }

private:
    struct StyleInfo {
        RunStyle style;
        int face;
    };

    // A width or height of zero or less sets no limit. The height counts lines that truncation
    // would hide, and with wrapping a word broken in the middle counts as not fitting, so the
    // search prefers a smaller size to a split word.
    bool Fits(const TextLayout& layout) const {
        const float w = settings_.width, h = settings_.height;
        if (h > 0 && layout.preferredHeight_ > h + kEpsilon) return false;
        if (w > 0) {
            if (settings_.wordWrap && (layout.brokeWord_ || layout.layoutWidth_ > w + kEpsilon)) return false;
            if (!settings_.wordWrap && layout.preferredWidth_ > w + kEpsilon) return false;
        }
        return true;
    }

    int RunSize(const RunStyle& style, int baseSize) const {
        if (style.size <= 0) return baseSize;
        if (!settings_.bestFit) return std::clamp(style.size, 1, kMaxSize);
        // Best fit scales sizes set by markup along with the label's own size.
        const double scaled = double(style.size) * baseSize / settings_.size;
        return std::clamp(static_cast<int>(std::lround(scaled)), 1, kMaxSize);
    }

    // The order matters: advances and kerning feed BreakLines, the spans give the line heights,
    // and the baselines must be final before the glyph runs copy them.
    TextLayout Arrange(int baseSize) {
        TextLayout layout;
        layout.settings_ = settings_;
        layout.fontSize_ = baseSize;

        std::vector<std::shared_ptr<Font>> fontOf(styles_.size());
        for (size_t k = 0; k < styles_.size(); ++k) fontOf[k] = fonts_.Get(styles_[k].face, RunSize(styles_[k].style, baseSize));

        const int n = static_cast<int>(chars_.size());
        std::vector<float> advance(n), kerning(n);
        for (int i = 0; i < n; ++i) {
            Font& font = *fontOf[styleOf_[i]];
            advance[i] = chars_[i] == U'\n' ? 0.0f : float(font.Advance(chars_[i]));
            // Kerning is looked up only between neighbours from the same font object, so a change
            // of face or size has none, and neither does the start of a paragraph.
            if (i > 0 && chars_[i - 1] != U'\n' && fontOf[styleOf_[i - 1]] == fontOf[styleOf_[i]])
                kerning[i] = float(font.Kerning(chars_[i - 1], chars_[i]));
        }

        // Also sets preferredWidth_ and brokeWord_ on the layout, which Fits reads.
        std::vector<LineSpan> spans = BreakLines(layout, advance, kerning);

        // Vertical metrics and positions.
        const float spacing = settings_.lineSpacing;
        float y = 0;
        layout.lines_.reserve(spans.size());
        for (const LineSpan& span : spans) {
            TextLine line;
            line.firstChar = span.first;
            line.endChar = span.end;
            line.width = span.width;
            line.wrapped = span.wrapped;
            auto takeMetrics = [&](const Font& font) {
                line.ascent = std::max(line.ascent, float(font.Ascent()));
                line.descent = std::max(line.descent, float(font.Descent()));
                line.lineSkip = std::max(line.lineSkip, float(font.LineSkip()));
            };
            // An empty span comes only after a closing newline, so the last character is that
            // newline and lends the line its style.
            if (span.first == span.end)
                takeMetrics(*fontOf[n > 0 ? styleOf_[n - 1] : 0]);
            // Each metric is the largest on the line, so one big word makes room for itself.
            for (int i = span.first; i < span.end; ++i) takeMetrics(*fontOf[styleOf_[i]]);
            line.top = y;
            // Spacing scales the step to the next line, not the height of the last one: two lines
            // of 40 at spacing 1.5 start at 0 and 60 and need 100.
            y += line.lineSkip * spacing;
            layout.lines_.push_back(std::move(line));
        }
        if (!layout.lines_.empty()) layout.preferredHeight_ = layout.lines_.back().top + layout.lines_.back().lineSkip;

        float shownHeight = 0;
        for (TextLine& line : layout.lines_) {
            // A line shows only when it fits whole: in a height of 90, lines of 40 at 0 and 40
            // show and the one at 80 does not. Hidden lines stay in the layout and keep their
            // carets.
            if (settings_.verticalOverflow == VerticalOverflow::Truncate && settings_.height > 0)
                line.shown = line.top + line.lineSkip <= settings_.height + kEpsilon;
            if (line.shown) shownHeight = std::max(shownHeight, line.top + line.lineSkip);
        }
        // Aligned by the shown lines only. The offset is negative when they are taller than the
        // rectangle: 140 in 100, set in the middle, starts at -20 and overflows equally on both
        // sides.
        const float offsetY = (settings_.height - shownHeight) * AlignFactor(settings_.verticalAlign);
        for (TextLine& line : layout.lines_) {
            line.top += offsetY;
            line.baseline = line.top + line.ascent;
        }

        // Horizontal positions, caret positions and glyph runs.
        const float rectWidth = settings_.width;
        const bool justify = settings_.horizontalAlign == HorizontalAlign::Justified;
        // One entry more than there are characters, for the caret after the last one.
        layout.caretX_.assign(n + 1, 0.0f);
        layout.caretLine_.assign(n + 1, 0);
        layout.layoutWidth_ = 0;
        // Empty text has no lines to set this, so its caret goes where the alignment would put a
        // line without width.
        float endPen = rectWidth * AlignFactor(settings_.horizontalAlign);
        const float emptyOffsetY = settings_.height * AlignFactor(settings_.verticalAlign);
        for (size_t k = 0; k < layout.lines_.size(); ++k) {
            TextLine& line = layout.lines_[k];
            layout.layoutWidth_ = std::max(layout.layoutWidth_, line.width);
            line.x = (rectWidth - line.width) * AlignFactor(settings_.horizontalAlign);
            float extraPerSpace = 0;
            // Spaces at the end of the line must not take part in justification, or the last word
            // would miss the right edge.
            int inkEnd = line.endChar;
            while (inkEnd > line.firstChar && (IsSpace(chars_[inkEnd - 1]) || chars_[inkEnd - 1] == U'\n')) --inkEnd;
            // The last line of a paragraph is not wrapped and keeps its natural spacing. A line of
            // 170 in a width of 200 with three spaces gets 10 more at each.
            if (justify && line.wrapped && rectWidth > line.width) {
                int gaps = 0;
                for (int i = line.firstChar; i < inkEnd; ++i) gaps += IsSpace(chars_[i]) ? 1 : 0;
                if (gaps > 0) extraPerSpace = (rectWidth - line.width) / gaps;
            }
            float pen = line.x;
            GlyphRun* run = nullptr;
            for (int i = line.firstChar; i < line.endChar; ++i) {
                // The first character of a line has no kerning, just as BreakLines measured it.
                if (i > line.firstChar) pen += kerning[i];
                layout.caretX_[i] = pen;
                layout.caretLine_[i] = static_cast<int>(k);
                const char32_t c = chars_[i];
                if (c != U'\n' && !IsControl(c)) {
                    const Font& font = *fontOf[styleOf_[i]];
                    const Color32 color = ColorOf(styles_[styleOf_[i]].style);
                    // A run holds one face, size and colour, so a change in one of them starts a
                    // new run.
                    if (!run || run->face != font.FaceId() || run->size != font.PixelSize() || run->color != color) {
                        line.runs.push_back({font.FaceId(), font.PixelSize(), color, line.baseline, {}});
                        // Fetched again after the insertion, because growing the vector may move
                        // the runs.
                        run = &line.runs.back();
                    }
                    run->glyphs.push_back({c, pen, advance[i], i});
                }
                pen += advance[i];
                if (extraPerSpace > 0 && i < inkEnd && IsSpace(c)) pen += extraPerSpace;
            }
            // The last line's value remains after the loop and becomes the caret position at the
            // end of the text.
            endPen = line.firstChar == line.endChar ? line.x : pen;
        }
        layout.caretX_[n] = endPen;
        if (!layout.lines_.empty()) layout.caretLine_[n] = static_cast<int>(layout.lines_.size()) - 1;
        layout.emptyTop_ = emptyOffsetY;
        return layout;
    }

    // Fills lines greedily, one paragraph at a time. With characters 10 wide and room for 40, "aa
    // bb" overflows at the last b; the line is cut behind the space as 0..3 with width 20, and the
    // b already passed moves to the next line, 3..5.
    std::vector<LineSpan> BreakLines(TextLayout& layout, const std::vector<float>& advance, const std::vector<float>& kerning) {
        std::vector<LineSpan> spans;
        const int n = static_cast<int>(chars_.size());
        if (n == 0) return spans;
        // An infinite width turns wrapping off without a separate path.
        const float maxWidth =
            settings_.wordWrap && settings_.width > 0 ? settings_.width : std::numeric_limits<float>::infinity();
        auto widthOf = [&](int i, int lineStart) { return advance[i] + (i > lineStart ? kerning[i] : 0.0f); };

        int p0 = 0;
        while (true) {
            int p1 = p0;
            while (p1 < n && chars_[p1] != U'\n') ++p1;
            // A newline belongs to the line it ends, so the spans cover the characters without
            // gaps.
            const int end = p1 < n ? p1 + 1 : p1;

            // The paragraph's width before wrapping, so preferredWidth_ does not depend on the
            // rectangle.
            float full = 0;
            for (int i = p0; i < p1; ++i) full += widthOf(i, p0);
            layout.preferredWidth_ = std::max(layout.preferredWidth_, full);

            int lineStart = p0;
            float pen = 0;
            int breakAt = -1;
            float widthAtBreak = 0, widthBeforeSpaces = 0;
            bool ink = false;
            for (int i = p0; i < p1; ++i) {
                if (IsSpace(chars_[i])) {
                    // Noted at the first space of a group, so a break after several spaces leaves
                    // all of them out of the width.
                    if (ink && (i == lineStart || !IsSpace(chars_[i - 1]))) widthBeforeSpaces = pen;
                    // Spaces are added without the width test, so they may hang over the edge but
                    // do not start a new line.
                    pen += widthOf(i, lineStart);
                    // Leading spaces (an indent) are no break opportunity: breaking there would
                    // leave a line of nothing but spaces.
                    if (ink) {
                        breakAt = i + 1;
                        widthAtBreak = widthBeforeSpaces;
                    }
                    continue;
                }
                float w = widthOf(i, lineStart);
                // The test on i leaves at least one character on each line, even when the
                // rectangle is narrower than a glyph.
                if (pen + w > maxWidth + kEpsilon && i > lineStart) {
                    if (breakAt > lineStart) {
                        spans.push_back({lineStart, breakAt, widthAtBreak, true});
                        lineStart = breakAt;
                        pen = 0;
                        // The start of the word moves down and is measured anew, since its first
                        // character now has no kerning.
                        for (int j = lineStart; j < i; ++j) pen += widthOf(j, lineStart);
                        ink = i > lineStart;
                        breakAt = -1;
                        w = widthOf(i, lineStart);
                    }
                    // The word is too wide even for a line of its own and is cut before this
                    // character: "aaaa" with characters 10 wide and room for 25 gives lines of
                    // two.
                    if (pen + w > maxWidth + kEpsilon && i > lineStart) {
                        spans.push_back({lineStart, i, pen, true});
                        layout.brokeWord_ = true;
                        lineStart = i;
                        pen = 0;
                        breakAt = -1;
                        w = widthOf(i, lineStart);
                    }
                }
                pen += w;
                ink = true;
            }
            // A paragraph's last line counts its trailing spaces in the width, unlike a line
            // wrapped at spaces.
            spans.push_back({lineStart, end, pen, false});
            if (p1 >= n) break;
            p0 = p1 + 1;
            if (p0 == n) {
                // Text ending in a line break has an empty last line, as tall as its style.
                spans.push_back({n, n, 0, false});
                break;
            }
        }
        return spans;
    }

    Color32 ColorOf(const RunStyle& style) const {
        if (!style.color) return settings_.color;
        Color32 c = *style.color;
        // The label's alpha also fades coloured runs, rounded in integers: 128 over 128 gives 64,
        // and at 255 the markup's alpha is unchanged.
        c.a = static_cast<uint8_t>((int(c.a) * settings_.color.a + 127) / 255);
        return c;
    }

    TextSettings settings_;
    FontLibrary& fonts_;
    std::u32string chars_;
    // Runs parallel to chars_ and indexes styles_, where entry 0 is the label's own style.
    std::vector<int> styleOf_;
    std::vector<StyleInfo> styles_;
};

TextLayout TextLayout::Build(std::string_view text, const TextSettings& settings, FontLibrary& fonts) {
    return TextLayoutBuilder(text, settings, fonts).Build();
}

CaretPosition TextLayout::CursorPosition(int charIndex) const {
    // CharCount itself is a valid index and means the caret after the last character.
    charIndex = std::clamp(charIndex, 0, CharCount());
    // Empty text has no line to take a height from, so the stored top serves as the baseline too.
    if (lines_.empty()) return {caretX_[0], emptyTop_, emptyTop_, 0};
    const int line = caretLine_[charIndex];
    return {caretX_[charIndex], lines_[line].top, lines_[line].baseline, line};
}

int TextLayout::LineOfChar(int charIndex) const {
    charIndex = std::clamp(charIndex, 0, CharCount());
    return caretLine_[charIndex];
}

std::vector<int> TextLayout::WrapPoints() const {
    std::vector<int> points;
    // Each point is the index of the first character on the next line, 3 for "aa bb" cut behind
    // its space. Breaks made by a newline are not reported.
    for (const TextLine& line : lines_)
        if (line.wrapped) points.push_back(line.endChar);
    return points;
}

} // namespace kap
