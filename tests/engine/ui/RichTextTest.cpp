/*
 * Checks how tagged text turns into styled runs, stripped text, visible character indices and
 * colours, along with UTF-8 decoding, encoding and shortening. The broad rules are held in tables:
 * a loop feeds one row at a time to the function and puts the row's name or input into the failure
 * message. Expected runs come from small style builders, and a printer for runs makes a mismatch
 * readable. The tests share no state, so their order does not matter.
 */
#include "engine/ui/RichText.h"

#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace kap {

// Readable failures for the table below.
void PrintTo(const TextRun& run, std::ostream* os) {
    *os << "{\"" << run.text << "\"";
    // An unset colour prints nothing, while a set but fully transparent one prints as 0,0,0,0, so
    // a failure shows which of the two it was.
    if (run.style.color) {
        // The casts to int below print numbers even where a channel is a byte type, which a stream
        // would write as a character.
        const Color32 c = *run.style.color;
        *os << " color=" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
    }
    // Size 0 means that no size was given, so it is left out like the flags that are false.
    if (run.style.size) *os << " size=" << run.style.size;
    if (run.style.bold) *os << " b";
    if (run.style.italic) *os << " i";
    *os << "}";
}

namespace {

RunStyle Plain() { return {}; }
// The values are positional: colour, size, bold, italic. Swapping the two flags in RunStyle would
// still compile and quietly exchange Bold and Italic here.
RunStyle Colored(Color32 c) { return {c, 0, false, false}; }
// nullopt leaves the colour unset, which is not the same as a colour of 0,0,0,0.
RunStyle Sized(int size) { return {std::nullopt, size, false, false}; }
RunStyle Bold() { return {std::nullopt, 0, true, false}; }
RunStyle Italic() { return {std::nullopt, 0, false, true}; }
RunStyle BoldItalic() { return {std::nullopt, 0, true, true}; }

struct ParseCase {
    const char* name;
    const char* input;
    // In reading order. An empty list means the input yields no run at all, not one empty run.
    std::vector<TextRun> expected;
};

TEST(RichTextTest, ParsesTable) {
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
    // Neighbouring pieces of equal style are expected as one run, and a rejected tag stays in the
    // text together with its closer. Hex pairs become channel values: 80 is 128 and 88 is 136.
    const ParseCase cases[] = {
        {"plain text is one run", "Hallo Welt", {{"Hallo Welt", Plain()}}},
        {"empty text has no runs", "", {}},
        {"eight hex digits carry alpha", "a<color=#ff000080>b</color>c",
         {{"a", Plain()}, {"b", Colored({255, 0, 0, 128})}, {"c", Plain()}}},
        {"six upper-case digits are opaque", "<color=#FF8800>x</color>", {{"x", Colored({255, 136, 0, 255})}}},
        {"mixed-case digits as the fades leave them", "<color=#FFffffff>x</color>",
         {{"x", Colored({255, 255, 255, 255})}}},
        {"named colour", "<color=red>x</color>", {{"x", Colored(red)}}},
        {"quoted colour value", "<color=\"#00ff00\">x</color>", {{"x", Colored(green)}}},
        {"fully transparent word", "Ein <color=#00000000>Wort</color> fehlt",
         {{"Ein ", Plain()}, {"Wort", Colored({0, 0, 0, 0})}, {" fehlt", Plain()}}},
        {"size tag", "<size=40>Gross</size> klein", {{"Gross", Sized(40)}, {" klein", Plain()}}},
        {"nested b, i and color",
         "<b>a<i>b<color=#ff0000>c</color></i></b>d",
         {{"a", Bold()}, {"b", BoldItalic()}, {"c", {red, 0, true, true}}, {"d", Plain()}}},
        {"closing tag ends the latest of its kind, not the innermost", "<b><i>x</b>y</i>",
         {{"x", BoldItalic()}, {"y", Italic()}}},
        {"inner colour wins and the outer returns", "<color=red>a<color=#00ff00>b</color>c</color>",
         {{"a", Colored(red)}, {"b", Colored(green)}, {"c", Colored(red)}}},
        {"open tag runs to the end", "<i>abc", {{"abc", Italic()}}},
        {"tag names in any case", "<B>x</B><I>y</I>", {{"x", Bold()}, {"y", Italic()}}},
        {"br is a line break", "eins<br>zwei<BR>drei", {{"eins\nzwei\ndrei", Plain()}}},
        {"unknown tag is text", "<colour=#ff0000>x</colour>", {{"<colour=#ff0000>x</colour>", Plain()}}},
        {"short hex is text, and so is its closer", "<color=#12>x</color>", {{"<color=#12>x</color>", Plain()}}},
        {"game placeholder digits are text", "<color=#ffffalphazzalphazz>x</color>",
         {{"<color=#ffffalphazzalphazz>x</color>", Plain()}}},
        {"zero and non-numeric sizes are text", "<size=0>a<size=big>b",
         {{"<size=0>a<size=big>b", Plain()}}},
        {"closer without opener is text", "x</b>y</color>", {{"x</b>y</color>", Plain()}}},
        {"lone angle brackets are text", "a < b > c", {{"a < b > c", Plain()}}},
        {"unclosed angle bracket before a real tag", "5 <3 und <b>fett</b>",
         {{"5 <3 und ", Plain()}, {"fett", Bold()}}},
        {"unclosed angle bracket at the end", "Ende <", {{"Ende <", Plain()}}},
        {"umlauts pass through", "Größe <i>ß</i>", {{"Größe ", Plain()}, {"ß", Italic()}}},
        {"empty pairs leave no run and merge neighbours", "a<b></b>b", {{"ab", Plain()}}},
    };
    // EXPECT goes on after a mismatch, so one pass reports all failing rows.
    for (const ParseCase& c : cases) EXPECT_EQ(RichText::Parse(c.input), c.expected) << c.name;
}

TEST(RichTextTest, PlainMarkupKeepsTags) {
    const auto runs = RichText::Parse("<b>x</b>", Markup::Plain);
    // Must be an ASSERT: with no runs, the runs[0] below would read past the end of the vector.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_EQ(runs[0].style, RunStyle{});
}

// A break tag turns into a newline instead of vanishing, and an unknown tag stays visible, in line
// with what Parse is expected to do.
TEST(RichTextTest, StripTagsGivesTheVisibleText) {
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"<color=#ff0000ff>Rot</color> und <i>schräg</i>", "Rot und schräg"},
        {"Zeile<br>zwei", "Zeile\nzwei"},
        {"<colour=red>bleibt</colour>", "<colour=red>bleibt</colour>"},
        {"<size=30><b>Größe</b></size>", "Größe"},
        {"a < b", "a < b"},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::StripTags(c.input), c.expected) << c.input;
}

TEST(RichTextTest, VisibleIndicesCountCodePointsAndBreaks) {
    // Five letters, one break and the x make 7, although the word alone takes 7 bytes, as ö and ß
    // have two each.
    EXPECT_EQ(RichText::VisibleLength("Größe<br>x"), 7);
    EXPECT_EQ(RichText::VisibleLength("<b></b>"), 0);

    const std::string label = "<b>Größe</b> und Welt";
    // Byte offsets from std::string::find map to visible indices: tags and multi-byte
    // characters do not shift them.
    EXPECT_EQ(RichText::VisibleIndexAt(label, label.find("und")), 6);
    // The byte offset here is 19: 3 for the opening tag, 7 for the word, 4 for the closer, 5 for "
    // und ". Visible are 5 letters and those 5, hence 10.
    EXPECT_EQ(RichText::VisibleIndexAt(label, label.find("Welt")), 10);
    EXPECT_EQ(RichText::VisibleIndexAt(label, 0), 0);          // inside a tag: the next character
    EXPECT_EQ(RichText::VisibleIndexAt(label, label.size()), 14);  // the end
    // Byte 5 is the b. The a has index 0 and the break index 1.
    EXPECT_EQ(RichText::VisibleIndexAt("a<br>b", 5), 2);
}

TEST(RichTextTest, BrokenUtf8CountsOneCharacterPerBadByte) {
    // C3 opens a two-byte character, but the bracket after it cannot continue one, so C3 is
    // replaced alone and the bracket survives. The literal is split because a b right after FF
    // would be read as another hex digit.
    const std::string broken = "a\xC3(\xFF" "b";
    EXPECT_EQ(Utf8::Decode(broken), (std::u32string{U'a', Utf8::kReplacement, U'(', Utf8::kReplacement, U'b'}));
    EXPECT_EQ(RichText::VisibleLength(broken), 5);
    // These are the first two bytes of the three-byte euro sign. Each gives its own replacement,
    // not one for the pair.
    EXPECT_EQ(Utf8::Decode("\xE2\x82"), (std::u32string{Utf8::kReplacement, Utf8::kReplacement}));  // cut short
    // Covers encoded lengths of one to four bytes: plain letters, umlauts, the euro sign and the
    // emoji.
    EXPECT_EQ(Utf8::Encode(U"Größe€😀"), "Größe€😀");
}

// A shortened text never ends inside a character: "ö" is two bytes, "€" three.
TEST(RichTextTest, ShortenedCutsOnACharacterBoundary) {
    struct Case {
        const char* text;
        size_t maxBytes;
        const char* shortened;
    };
    // maxBytes limits the text that is kept, and the ellipsis comes on top. With "Größe" and 3,
    // the ö would end at byte 4, so the cut falls back to 2 bytes. A first character that does not
    // fit leaves just the ellipsis.
    for (const Case& c : {Case{"Tor", 3, "Tor"}, Case{"Toor", 3, "Too\u2026"}, Case{"Größe", 3, "Gr\u2026"},
                          Case{"Grö", 4, "Grö"}, Case{"a€b", 3, "a\u2026"}, Case{"€", 2, "\u2026"}, Case{"", 0, ""}})
        EXPECT_EQ(Utf8::Shortened(c.text, c.maxBytes), c.shortened) << c.text << " to " << c.maxBytes;
}

TEST(RichTextTest, ParseColorAcceptsOnlySixOrEightHexDigits) {
    // Six digits give alpha 255. With eight, as in the next check, the last pair is alpha: 0d is
    // 13.
    EXPECT_EQ(RichText::ParseColor("#0a0B0c"), (Color32{10, 11, 12, 255}));
    EXPECT_EQ(RichText::ParseColor("#0a0b0c0d"), (Color32{10, 11, 12, 13}));
    EXPECT_EQ(RichText::ParseColor("yellow"), (Color32{255, 255, 0, 255}));
    // Lengths on either side of six and eight, a digit beyond f, a missing hash sign and an
    // unknown name must all give no value.
    for (const char* bad : {"#fff", "#12345", "#1234567", "#123456789", "#gggggg", "ff0000", "", "#", "rot"})
        EXPECT_FALSE(RichText::ParseColor(bad).has_value()) << bad;
}

} // namespace
} // namespace kap
