#pragma once
// The text rewrites behind the story elements' fades. A fade never touches a colour's value as a
// number: it rewrites the hexadecimal digits of a colour tag in the label text one step at a
// time through kFadeDigits, so every step is a plain text transformation. They are free
// functions so that the steps can be checked one by one.
//
// Occurrences of a word are looked for in what the reader sees: a match that starts inside a
// rich-text tag (a word such as "ff" or "color") is skipped, so that wrapping a word can never
// break the markup around it.

#include <cstddef>
#include <string>
#include <string_view>

namespace kap {

// Step k of a fade uses the digit at index k.
inline constexpr std::string_view kFadeDigits = "0123456789abcdef";

// The byte offset of the first occurrence of word at or after from that does not start inside
// a rich-text tag; npos when there is none. An empty word is found at from.
std::size_t FindVisible(const std::string& text, const std::string& word, std::size_t from = 0);

// Every such occurrence of word becomes "<color=#" + digits + ">" + word + "</color>". An empty
// word changes nothing.
std::string WrapInColor(const std::string& text, const std::string& word, const std::string& digits);

// Inside every eight-digit colour tag that directly wraps piece ("<color=#XXXXXXXX>" + piece +
// "</color>"), every run of three `from` digits becomes three `to` digits: ffffffff -> eeeeeeff
// for 'f' -> 'e'; the alpha pair is never a run of three. Text outside those tags stays as it is.
std::string StepWrappedTagDigits(const std::string& text, const std::string& piece, char from, char to);

// Step k (15 down to 0) of the button-text fade-out: nothing at 15, otherwise the digits of the
// tag wrapping buttonText step from hex[k+1] to hex[k].
std::string ButtonTextFadeOutStep(const std::string& text, const std::string& buttonText, int k,
                                  std::string_view hex = kFadeDigits);

// Step k (0 up to 15) of the button-text fade-in: nothing at 0, otherwise the digits step from
// hex[k-1] to hex[k], and a piece that has become "<color=#ffffffff>" + buttonText + "</color>"
// is replaced by the bare buttonText.
std::string ButtonTextFadeInStep(const std::string& text, const std::string& buttonText, int k,
                                 std::string_view hex = kFadeDigits);

// Step i (0 to 15) of the insert text's writing, always from the source text: every "<br>"
// becomes a line break, every "alphazz" two copies of hex[i], every "alphayy" two copies of
// hex[15 - i]; at step 15 the white and yellow colour tags and every "</color>" are removed.
std::string InsertTextStep(const std::string& source, int i, std::string_view hex = kFadeDigits);

// The colour tags the last writing step removes.
inline constexpr std::string_view kInsertTagsRemovedAtEnd[] = {"<color=#ffffff>", "<color=#ffffffff>",
                                                                "<color=#ffff00ff>", "<color=#FFffffff>",
                                                                "</color>"};

} // namespace kap
