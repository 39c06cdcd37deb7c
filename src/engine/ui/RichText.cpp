/*
 * Turns marked-up text into runs of one style each, and parses the colour values used in tags.
 * Scan does the walking: it keeps a stack of open tags, derives the current style from it, and
 * flushes the collected text before that style changes. Parse and StripTags use its runs, while
 * VisibleLength and VisibleIndexAt use the byte offsets it records. Brackets that ReadTag does not
 * accept stay in the output as ordinary text. No state is kept between calls.
 */
#include "engine/ui/RichText.h"

#include "engine/ui/Utf8.h"

#include <algorithm>
#include <charconv>

namespace kap {

namespace {

enum class TagKind { Color, Size, Bold, Italic };

// Only the field that belongs to the kind carries meaning: color for Color, size for Size. Closing
// tags are matched by kind alone.
struct OpenTag {
    TagKind kind;
    Color32 color;
    int size = 0;
};

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of
// multi-byte UTF-8 characters pass through untouched.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (Lower(a[k]) != Lower(b[k])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Returns -1 for a character that is no hex digit, which makes ParseColor reject the whole value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Strips one pair of quotes, and only when both ends carry the same one. The length check keeps a
// lone quote from counting as both ends.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Sizes above this are taken as a typing error rather than a wish for glyphs as tall as a house.
constexpr int kMaxTagSize = 1000;

// The whole value must be a number: from_chars stops at the first character it can't use, so
// "20px" fails the end test, and a number too large for int fails through ec. 1000 is accepted,
// 1001 is not.
std::optional<int> ParseSize(std::string_view value) {
    value = Unquote(value);
    int n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size() || n <= 0 || n > kMaxTagSize) return std::nullopt;
    return n;
}

// The style that a stack of open tags gives, innermost last.
RunStyle StyleOf(const std::vector<OpenTag>& stack) {
    // Replayed from the default style each time, so closing an inner tag brings back the outer
    // value: with size 20 around size 30, removing the inner tag gives 20 again.
    RunStyle style;
    for (const OpenTag& tag : stack) {
        switch (tag.kind) {
        case TagKind::Color: style.color = tag.color; break;
        case TagKind::Size: style.size = tag.size; break;
        case TagKind::Bold: style.bold = true; break;
        case TagKind::Italic: style.italic = true; break;
        }
    }
    return style;
}

// What one tag does, if it is one we understand.
struct TagAction {
    enum class Type { Open, Close, LineBreak } type;
    OpenTag tag;
};

// Takes the text between the brackets without trimming it, so "b " is no tag. An unusable colour
// or size gives nullopt, and Scan then shows the tag as typed.
std::optional<TagAction> ReadTag(std::string_view body) {
    using T = TagAction::Type;
    if (EqualsNoCase(body, "b")) return TagAction{T::Open, {TagKind::Bold, {}, 0}};
    if (EqualsNoCase(body, "i")) return TagAction{T::Open, {TagKind::Italic, {}, 0}};
    if (EqualsNoCase(body, "/b")) return TagAction{T::Close, {TagKind::Bold, {}, 0}};
    if (EqualsNoCase(body, "/i")) return TagAction{T::Close, {TagKind::Italic, {}, 0}};
    if (EqualsNoCase(body, "/color")) return TagAction{T::Close, {TagKind::Color, {}, 0}};
    if (EqualsNoCase(body, "/size")) return TagAction{T::Close, {TagKind::Size, {}, 0}};
    if (EqualsNoCase(body, "br") || EqualsNoCase(body, "br/") || EqualsNoCase(body, "br /"))
        return TagAction{T::LineBreak, {}};
    if (StartsWithNoCase(body, "color=")) {
        if (auto color = RichText::ParseColor(Unquote(body.substr(6))))
            return TagAction{T::Open, {TagKind::Color, *color, 0}};
        return std::nullopt;
    }
    if (StartsWithNoCase(body, "size=")) {
        if (auto size = ParseSize(body.substr(5))) return TagAction{T::Open, {TagKind::Size, {}, *size}};
        return std::nullopt;
    }
    return std::nullopt;
}

// The one walk over marked-up text behind every public function. rawOffsets, when given,
// receives the byte offset in `text` of every visible character, in order.
std::vector<TextRun> Scan(std::string_view text, Markup markup, std::vector<size_t>* rawOffsets) {
    std::vector<TextRun> runs;
    std::vector<OpenTag> stack;
    RunStyle style;
    std::string pending;

    auto flush = [&] {
        // Adjacent tags have no text between them and must not produce empty runs.
        if (pending.empty()) return;
        // Tags that end up changing nothing leave no split: "a<b></b>c" gives the single run "ac".
        if (!runs.empty() && runs.back().style == style)
            runs.back().text += pending;
        else
            runs.push_back({pending, style});
        pending.clear();
    };
    // Records the offset where each character starts, not one per byte, so the offset count is the
    // count of visible characters.
    auto emitChars = [&](size_t from, size_t to) {
        if (rawOffsets) {
            for (size_t pos = from; pos < to;) {
                rawOffsets->push_back(pos);
                Utf8::Next(text, pos);
            }
        }
        pending.append(text.substr(from, to - from));
    };

    size_t pos = 0;
    while (pos < text.size()) {
        if (markup == Markup::Rich && text[pos] == '<') {
            const size_t close = text.find('>', pos + 1);
            if (close != std::string_view::npos) {
                const auto action = ReadTag(text.substr(pos + 1, close - pos - 1));
                bool taken = false;
                if (action) {
                    switch (action->type) {
                    case TagAction::Type::LineBreak:
                        // A line break counts as one visible character, placed at the '<' of its
                        // tag. The style stays the same, so no flush is needed.
                        if (rawOffsets) rawOffsets->push_back(pos);
                        pending.push_back('\n');
                        taken = true;
                        break;
                    case TagAction::Type::Open:
                        // Must come before the style changes, or the text collected so far would
                        // take on the new tag's style.
                        flush();
                        stack.push_back(action->tag);
                        style = StyleOf(stack);
                        taken = true;
                        break;
                    case TagAction::Type::Close: {
                        // Searches from the innermost tag outwards, so tags may close out of
                        // order: after "<b><i></b>" the text is still italic.
                        auto it = std::find_if(stack.rbegin(), stack.rend(),
                                               [&](const OpenTag& t) { return t.kind == action->tag.kind; });
                        if (it != stack.rend()) {
                            flush();
                            // A reverse iterator's base points one element past it, so stepping on
                            // once first yields the forward iterator to the matched tag itself.
                            stack.erase(std::next(it).base());
                            style = StyleOf(stack);
                            taken = true;
                        }
                        break;
                    }
                    }
                }
                // A closing tag with no open partner is not taken either, so it appears in the
                // output as text.
                if (taken) {
                    pos = close + 1;
                    continue;
                }
            }
            // Not a tag we act on: the '<' is an ordinary character and scanning goes on after
            // it, so a real tag later in the same bracket pair still counts.
            emitChars(pos, pos + 1);
            ++pos;
            continue;
        }
        // Copy a stretch of ordinary text up to the next '<' in one go.
        size_t next = markup == Markup::Rich ? text.find('<', pos) : std::string_view::npos;
        if (next == std::string_view::npos) next = text.size();
        // Here the text at pos does not start a tag, so next lies beyond pos and the loop always
        // advances.
        emitChars(pos, next);
        pos = next;
    }
    // Emits the text after the last tag. Tags still open need no closing and apply up to the end.
    flush();
    return runs;
}

struct NamedColor {
    std::string_view name;
    Color32 color;
};

constexpr NamedColor kNamedColors[] = {
    {"aqua", {0, 255, 255, 255}},      {"black", {0, 0, 0, 255}},         {"blue", {0, 0, 255, 255}},
    {"brown", {165, 42, 42, 255}},     {"cyan", {0, 255, 255, 255}},      {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}},   {"green", {0, 128, 0, 255}},       {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},    {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},
    {"magenta", {255, 0, 255, 255}},   {"maroon", {128, 0, 0, 255}},      {"navy", {0, 0, 128, 255}},
    {"olive", {128, 128, 0, 255}},     {"orange", {255, 165, 0, 255}},    {"purple", {128, 0, 128, 255}},
    {"red", {255, 0, 0, 255}},         {"silver", {192, 192, 192, 255}},  {"teal", {0, 128, 128, 255}},
    {"white", {255, 255, 255, 255}},   {"yellow", {255, 255, 0, 255}},
};

} // namespace

std::optional<Color32> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
        // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" becomes 255, 128, 0,
        // 255.
        uint8_t channels[4] = {0, 0, 0, 255};
        // The length is 6 or 8 by now, so reading digits in pairs stays in range.
        for (size_t k = 0; k < digits.size(); k += 2) {
            const int hi = HexValue(digits[k]), lo = HexValue(digits[k + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[k / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return Color32{channels[0], channels[1], channels[2], channels[3]};
    }
    for (const NamedColor& named : kNamedColors)
        if (EqualsNoCase(value, named.name)) return named.color;
    return std::nullopt;
}

std::vector<TextRun> RichText::Parse(std::string_view text, Markup markup) {
    return Scan(text, markup, nullptr);
}

// Line break tags come out as newlines, and brackets that are no valid tag are kept.
std::string RichText::StripTags(std::string_view text) {
    std::string out;
    for (const TextRun& run : Scan(text, Markup::Rich, nullptr)) out += run.text;
    return out;
}

// Counts characters, with a line break as one: "a<b>b</b><br>c" gives 4.
int RichText::VisibleLength(std::string_view text) {
    std::vector<size_t> offsets;
    Scan(text, Markup::Rich, &offsets);
    return static_cast<int>(offsets.size());
}

// Relies on Scan recording offsets in ascending order. In "a<b>bc</b>" the characters start at 0,
// 4 and 5, so byte 2, inside the tag, gives index 1, the next visible character. An offset past
// the last character gives the visible length.
int RichText::VisibleIndexAt(std::string_view text, size_t byteOffset) {
    std::vector<size_t> offsets;
    Scan(text, Markup::Rich, &offsets);
    return static_cast<int>(std::lower_bound(offsets.begin(), offsets.end(), byteOffset) - offsets.begin());
}

} // namespace kap
