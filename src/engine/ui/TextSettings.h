#pragma once
// Everything besides the text itself that decides how a label is laid out.

#include "engine/gfx/Color32.h"

#include <cstddef>
#include <string>

namespace kap {

enum class HorizontalAlign { Left, Center, Right, Justified };
enum class VerticalAlign { Top, Middle, Bottom };
// Truncate hides the lines that do not fit into the rectangle's height (they are still laid
// out and answer queries); Overflow shows them outside it.
enum class VerticalOverflow { Overflow, Truncate };

struct TextSettings {
    // Resource name of the font (see FontLibrary); bold and italic add to what markup asks for.
    std::string font = "DejaVuSans";
    int size = 32;  // canvas units; one unit is one pixel at scale 1
    bool bold = false;
    bool italic = false;
    // Colour of text that markup does not colour. Its alpha also scales the alpha of coloured
    // runs, so fading a label's colour fades all of it.
    Color32 color{255, 255, 255, 255};

    // The rectangle, in canvas units. A width of 0 or less means no width limit (no wrapping,
    // nothing to align against); a height of 0 or less means no height limit.
    float width = 0;
    float height = 0;
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    // Multiplies the distance between baselines.
    float lineSpacing = 1;
    bool wordWrap = true;
    VerticalOverflow verticalOverflow = VerticalOverflow::Overflow;

    // Best fit: the largest whole size from minSize to maxSize at which the text fits into the
    // rectangle (wrapped lines no wider than the width without breaking a word, all lines within
    // the height); minSize when none fits. Sizes set by markup scale along. A maxSize of 0 or
    // less means `size`.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;

    bool richText = true;

    friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

// The settings as layout uses them: sizes clamped to 1..1024, a maxSize of 0 or less replaced by
// `size`, minSize no larger than maxSize, non-finite numbers replaced (width and height by 0,
// line spacing by 1), negative width and height by 0.
TextSettings Sanitised(TextSettings settings);

// Hash of all settings, for layout caches.
size_t HashOf(const TextSettings& settings);

} // namespace kap
