#pragma once
// UTF-8 decoding and encoding for the text code. Broken input never stops decoding: every byte
// that does not start a well-formed sequence stands for one U+FFFD, so a corrupt label still
// shows (and counts) something for each bad byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace kap {

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // Decodes the code point starting at text[pos] and moves pos past it. pos must be < size.
    static char32_t Next(std::string_view text, size_t& pos);
    static void Append(std::string& out, char32_t codePoint);
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
    // Number of code points, counted as Next() counts them.
    static size_t Length(std::string_view text);
    // The text itself when it has at most maxBytes bytes; else its start up to a code point
    // boundary within maxBytes, followed by "…".
    static std::string Shortened(std::string_view text, size_t maxBytes);
};

} // namespace kap
