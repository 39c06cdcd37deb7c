#pragma once
// The rich-text markup of labels: parsing into styled runs, and the plain visible text.
//
// Tags understood (tag names in any letter case):
//   <color=#rrggbb> <color=#rrggbbaa> <color=name> ... </color>   (hex digits in any case,
//                                                                   the value may be quoted)
//   <size=N> ... </size>     N a positive integer, an absolute size in canvas units
//   <b> ... </b>   <i> ... </i>
//   <br>                     a line break, the same as "\n"
// Opening tags nest on a stack; a closing tag ends the most recent open tag of its kind, so
// "<b><i>x</b>y</i>" shows x bold italic and y italic. A tag left open runs to the end of the
// text. Everything else that starts with '<' is shown literally: unknown tags ("<colour=red>"),
// malformed values ("<color=#12>", "<size=big>"), a closing tag with no open tag of its kind,
// and a '<' without a '>' after it.
//
// Character indices. Everything that asks about a character by index (cursor positions, wrap
// points, glyph indices of a layout) counts the characters of the VISIBLE text, the text that
// StripTags returns: one index per Unicode code point, tags count nothing, "<br>" counts as one
// newline character like "\n" does. VisibleIndexAt turns a byte offset into the marked-up text
// (for example from std::string::find) into such an index.

#include "engine/gfx/Color32.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kap {

// What markup says about a piece of text. Fields that markup left alone come from the label's
// own settings when the text is laid out.
struct RunStyle {
    std::optional<Color32> color;
    int size = 0;  // 0: the label's size
    bool bold = false;
    bool italic = false;
    friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

struct TextRun {
    std::string text;  // UTF-8, visible characters only ("<br>" already turned into "\n")
    RunStyle style;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

enum class Markup { Rich, Plain };

class RichText {
public:
    // Adjacent pieces of equal style are merged into one run; empty runs are never returned.
    // With Markup::Plain the whole text is one unstyled run, tags and all.
    static std::vector<TextRun> Parse(std::string_view text, Markup markup = Markup::Rich);

    // The visible text: tags removed, "<br>" as "\n", literal tags kept as they are shown.
    static std::string StripTags(std::string_view text);

    // Number of visible characters (code points of StripTags).
    static int VisibleLength(std::string_view text);

    // Visible index of the character that starts at byte offset `byteOffset` of the marked-up
    // text. An offset inside a tag gives the index of the next visible character; an offset at
    // or past the end gives VisibleLength.
    static int VisibleIndexAt(std::string_view text, size_t byteOffset);

    // "#rrggbb", "#rrggbbaa" (any case) or a colour name ("red", "white", "black", "yellow",
    // "blue", "green", "grey"/"gray", "orange", "purple", "cyan"/"aqua", "magenta"/"fuchsia",
    // "brown", "lime", "maroon", "navy", "olive", "silver", "teal", "lightblue", "darkblue").
    static std::optional<Color32> ParseColor(std::string_view value);
};

} // namespace kap
