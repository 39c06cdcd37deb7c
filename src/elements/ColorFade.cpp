/*
 * Rewrites colour tags in label texts so that words fade step by step. WrapInColor puts tags
 * around the visible occurrences of a word, the two button steps shift the digits of such tags,
 * and InsertTextStep fills placeholders in a source text. The button steps build on the text the
 * previous step returned, so they must run in order without gaps; the insert step starts from the
 * source each time and can be called for any step alone.
 */
#include "elements/ColorFade.h"

#include "engine/ui/RichText.h"
#include "story/GameSystem.h"

namespace kap {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether text[open..close] ('<' .. '>') is markup: the parser shows nothing of a tag ("<br>"
// shows one line break), while literal text shows every character.
bool IsTag(const std::string& text, std::size_t open, std::size_t close) {
    // "<>" has nothing between its brackets and counts as literal text.
    if (close < open + 2)
        return false;
    // The difference counts the characters the reader sees from '<' to '>': none for "<b>", one
    // for "<br>", but three for a literal "<3>".
    const int shown = RichText::VisibleIndexAt(text, close + 1) - RichText::VisibleIndexAt(text, open);
    return shown <= 1;
}

// Whether an occurrence at pos starts strictly inside a tag.
bool StartsInsideTag(const std::string& text, std::size_t pos) {
    if (pos == 0)
        return false;
    // The search starts before pos, so a match that itself begins with '<' is not taken as lying
    // inside that tag.
    const std::size_t open = text.rfind('<', pos - 1);
    if (open == std::string::npos)
        return false;
    const std::size_t close = text.find('>', open);
    return close != std::string::npos && close >= pos && IsTag(text, open, close);
}

// The digit at index (0 to 15) of hex; a digit list that is not sixteen long is not used.
char Digit(std::string_view hex, int index) {
    // The fallback keeps the index within bounds for a list of another length; callers keep index
    // between 0 and 15.
    if (hex.size() != kFadeDigits.size())
        hex = kFadeDigits;
    return hex[static_cast<std::size_t>(index)];
}

} // namespace

std::size_t FindVisible(const std::string& text, const std::string& word, std::size_t from) {
    if (word.empty())
        return from <= text.size() ? from : std::string::npos;
    // Moves on by one byte after a skipped match. For "ff" in "<color=#ff00ff>ff" the hits at 8
    // and 12 lie in the tag, and 15 is returned.
    for (std::size_t pos = text.find(word, from); pos != std::string::npos; pos = text.find(word, pos + 1))
        if (!StartsInsideTag(text, pos))
            return pos;
    return std::string::npos;
}

std::string WrapInColor(const std::string& text, const std::string& word, const std::string& digits) {
    // An empty word would be found at pos again and again, and the loop would never end.
    if (word.empty())
        return text;
    const std::string open = "<color=#" + digits + ">";
    std::string out;
    std::size_t pos = 0;
    // The search runs over the original text, so inserted tags are never matched. Occurrences do
    // not overlap: "aa" in "aaa" is wrapped once and the last "a" is left.
    for (std::size_t hit = FindVisible(text, word, 0); hit != std::string::npos; hit = FindVisible(text, word, pos)) {
        out.append(text, pos, hit - pos);
        out += open;
        out += word;
        out += "</color>";
        pos = hit + word.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string StepWrappedTagDigits(const std::string& text, const std::string& piece, char from, char to) {
    static const std::string kOpen = "<color=#";
    static const std::string kClose = "</color>";
    const std::string run(3, from), replacement(3, to);
    std::string out = text;
    for (std::size_t at = out.find(kOpen); at != std::string::npos; at = out.find(kOpen, at + 1)) {
        const std::size_t digits = at + kOpen.size();
        // Any later tag would lie even closer to the end, so the search can stop.
        if (digits + 9 > out.size())
            break;
        bool hex = true;
        for (std::size_t i = 0; i < 8; ++i)
            hex = hex && IsHexDigit(out[digits + i]);
        // A six-digit tag fails here, because its '>' stands where the seventh digit would be.
        if (!hex || out[digits + 8] != '>')
            continue;
        const std::size_t body = digits + 9;
        // The piece must match first: only then is the offset behind it sure to lie within the
        // text, as compare requires.
        if (out.compare(body, piece.size(), piece) != 0 || out.compare(body + piece.size(), kClose.size(), kClose) != 0)
            continue;
        // Three characters replace three, so the length and the offsets found so far stay valid.
        out.replace(digits, 8, ReplaceAll(out.substr(digits, 8), run, replacement));
    }
    return out;
}

std::string ButtonTextFadeOutStep(const std::string& text, const std::string& buttonText, int k, std::string_view hex) {
    // Step 14 turns 'f' into 'e' and step 0 turns '1' into '0', so ffffffff ends as 000000ff.
    if (k < 0 || k >= 15)
        return text;
    return StepWrappedTagDigits(text, buttonText, Digit(hex, k + 1), Digit(hex, k));
}

std::string ButtonTextFadeInStep(const std::string& text, const std::string& buttonText, int k, std::string_view hex) {
    if (k <= 0 || k > 15)
        return text;
    std::string out = StepWrappedTagDigits(text, buttonText, Digit(hex, k - 1), Digit(hex, k));
    // Only step 15 produces the full white tag, from eeeeeeff; dropping it leaves the label as it
    // was before wrapping.
    return ReplaceAll(out, "<color=#ffffffff>" + buttonText + "</color>", buttonText);
}

std::string InsertTextStep(const std::string& source, int i, std::string_view hex) {
    if (i < 0 || i > 15)
        return source;
    std::string out = ReplaceAll(source, "<br>", "\n");
    // The two placeholders run against each other: step 0 gives "00" and "ff", step 5 "55" and
    // "aa", step 15 "ff" and "00".
    out = ReplaceAll(out, "alphazz", std::string(2, Digit(hex, i)));
    out = ReplaceAll(out, "alphayy", std::string(2, Digit(hex, 15 - i)));
    // The removal has to follow the replacements: "<color=#ffffffalphazz>" matches the list only
    // after it has become "<color=#ffffffff>".
    if (i == 15)
        for (std::string_view tag : kInsertTagsRemovedAtEnd)
            out = ReplaceAll(out, std::string(tag), "");
    return out;
}

} // namespace kap
