// The text rewrites of the fades: the button-text fade of the continue and insert texts, the
// word hiding of the continue text and the writing steps of the insert text.
#include "elements/ColorFade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kap {
namespace {

// Builds the expected tags by hand, so that the functions under test are not checked against
// themselves.
std::string Wrapped(const std::string& digits, const std::string& piece) {
    return "<color=#" + digits + ">" + piece + "</color>";
}

TEST(ButtonTextFade, FadeOutStepsTheColourDigitsDownFromWhiteToBlack) {
    std::string text = "Tippe " + Wrapped("ffffffff", "weiter") + "!";
    std::vector<std::string> seen;
    // Each step works on the result of the one before, and the piece has to be wrapped already.
    // Entry i of seen belongs to digit 15 - i: seen[6] is step 9 and so shows 999999.
    for (int k = 15; k >= 0; --k) {
        text = ButtonTextFadeOutStep(text, "weiter", k);
        seen.push_back(text);
    }
    // Step 15 changes nothing; then e, d, ... 0 for red, green and blue; alpha stays ff.
    EXPECT_EQ(seen[0], "Tippe " + Wrapped("ffffffff", "weiter") + "!");
    EXPECT_EQ(seen[1], "Tippe " + Wrapped("eeeeeeff", "weiter") + "!");
    EXPECT_EQ(seen[2], "Tippe " + Wrapped("ddddddff", "weiter") + "!");
    EXPECT_EQ(seen[6], "Tippe " + Wrapped("999999ff", "weiter") + "!");
    EXPECT_EQ(seen[15], "Tippe " + Wrapped("000000ff", "weiter") + "!");
}

TEST(ButtonTextFade, FadeInStepsUpAndRemovesTheTagAtWhite) {
    std::string text = "Tippe " + Wrapped("000000ff", "weiter") + "!";
    std::vector<std::string> seen;
    // Here the index is the step itself, so seen[10] shows the digit a. Step 15 would give ffffff,
    // but the tag is dropped there and the plain text is back.
    for (int k = 0; k <= 15; ++k) {
        text = ButtonTextFadeInStep(text, "weiter", k);
        seen.push_back(text);
    }
    EXPECT_EQ(seen[0], "Tippe " + Wrapped("000000ff", "weiter") + "!");
    EXPECT_EQ(seen[1], "Tippe " + Wrapped("111111ff", "weiter") + "!");
    EXPECT_EQ(seen[10], "Tippe " + Wrapped("aaaaaaff", "weiter") + "!");
    EXPECT_EQ(seen[14], "Tippe " + Wrapped("eeeeeeff", "weiter") + "!");
    EXPECT_EQ(seen[15], "Tippe weiter!");
}

// Hiding the button text, 16 steps out and 16 steps in give back the text exactly.
TEST(ButtonTextFade, OutAndInRestoresTheTextExactly) {
    struct Case {
        const char* name;
        std::string text;
        std::string buttonText;
    };
    // The texts hold what a careless replace would hit: loose 000 and fff, and a foreign tag of
    // 000000ff, the very colour that the faded piece reaches at step 0.
    const std::vector<Case> cases = {
        {"plain text", "Tippe auf weiter.", "weiter"},
        {"numbers with 000 and fff elsewhere", "Raum 000, Code fff und ffffffff: weiter", "weiter"},
        {"the piece twice", "weiter und weiter", "weiter"},
        {"other colour tags stay", "<color=#ff0000ff>Rot</color> und weiter <color=#000000ff>schwarz</color>", "weiter"},
        {"the piece is not there", "Nichts zu sehen", "weiter"},
        {"umlauts and line breaks", "Zurück\nweiter über <i>Brücken</i>", "weiter"},
    };
    for (const Case& c : cases) {
        // Wraps each occurrence in white first, since the steps only change a tag that is there.
        // If the piece does not occur, nothing is wrapped and the 32 steps leave the text alone.
        std::string text = WrapInColor(c.text, c.buttonText, "ffffffff");
        for (int k = 15; k >= 0; --k)
            text = ButtonTextFadeOutStep(text, c.buttonText, k);
        for (int k = 0; k <= 15; ++k)
            text = ButtonTextFadeInStep(text, c.buttonText, k);
        EXPECT_EQ(text, c.text) << c.name;
    }
}

// Only the tag that wraps the button text changes; "000" and "fff" elsewhere never do.
TEST(ButtonTextFade, DigitsOutsideTheWrappingTagAreUntouched) {
    struct Case {
        const char* name;
        std::string text;
        int k;
        bool fadeIn;
        std::string expected;
    };
    // A tag counts as the fade's own only if it has eight digits, encloses exactly the piece and
    // closes right after it. So "weiterlesen" keeps its colour, and so does "rot" in the same
    // white, even at step 15, where the tag around the piece is removed.
    const std::vector<Case> cases = {
        {"number fff beside the tag, fade-out", "fff " + Wrapped("ffffffff", "weiter") + " fff", 14, false,
         "fff " + Wrapped("eeeeeeff", "weiter") + " fff"},
        {"number 000 beside the tag, fade-in", "000 " + Wrapped("000000ff", "weiter") + " 000", 1, true,
         "000 " + Wrapped("111111ff", "weiter") + " 000"},
        {"another tag of the same colour", Wrapped("ffffffff", "rot") + Wrapped("ffffffff", "weiter"), 14, false,
         Wrapped("ffffffff", "rot") + Wrapped("eeeeeeff", "weiter")},
        {"a tag that does not end after the piece", "<color=#ffffffff>weiterlesen</color>", 14, false,
         "<color=#ffffffff>weiterlesen</color>"},
        {"white everywhere else stays at the end of the fade-in", Wrapped("ffffffff", "rot") + " " + Wrapped("eeeeeeff", "weiter"),
         15, true, Wrapped("ffffffff", "rot") + " weiter"},
        {"a six-digit tag is not a fade tag", "<color=#ffffff>weiter</color>", 14, false, "<color=#ffffff>weiter</color>"},
    };
    for (const Case& c : cases) {
        const std::string got =
            c.fadeIn ? ButtonTextFadeInStep(c.text, "weiter", c.k) : ButtonTextFadeOutStep(c.text, "weiter", c.k);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(ButtonTextFade, ADigitListOfTheWrongLengthFallsBackToTheSixteenDigits) {
    // A list of four digits has no entry 14, so the standard sixteen are used and give e.
    EXPECT_EQ(ButtonTextFadeOutStep(Wrapped("ffffffff", "x"), "x", 14, "0123"), Wrapped("eeeeeeff", "x"));
    // A step outside 0 to 15 leaves the text as it is.
    EXPECT_EQ(ButtonTextFadeOutStep(Wrapped("ffffffff", "x"), "x", 99), Wrapped("ffffffff", "x"));
}

// The continue text hides its word in a fully transparent tag and shows it again in a white one.
TEST(WordHiding, WrapsEveryVisibleOccurrence) {
    struct Case {
        const char* name;
        std::string text;
        std::string word;
        std::string expected;
    };
    // The last two digits are the alpha: the word keeps its place in the layout but cannot be
    // seen.
    const std::string h = "00000000";
    // Matching goes by characters and not by whole words, and text between a tag's brackets is
    // skipped. "3 < 4 > 2" shows that a bracket alone does not open a tag. An existing tag is not
    // replaced: hiding a hidden word puts a second tag inside the first.
    const std::vector<Case> cases = {
        {"one word", "Dann weiter.", "weiter", "Dann " + Wrapped(h, "weiter") + "."},
        {"every occurrence", "weiter, weiter", "weiter", Wrapped(h, "weiter") + ", " + Wrapped(h, "weiter")},
        {"inside a longer word too", "weiterlesen", "weiter", Wrapped(h, "weiter") + "lesen"},
        {"an empty word changes nothing", "Dann weiter.", "", "Dann weiter."},
        {"a word that is not there", "Dann weiter.", "Ende", "Dann weiter."},
        {"never inside a tag", "<color=#ff0000ff>ff</color> ff", "ff",
         "<color=#ff0000ff>" + Wrapped(h, "ff") + "</color> " + Wrapped(h, "ff")},
        {"a tag name is not a word", "<i>i</i>", "i", "<i>" + Wrapped(h, "i") + "</i>"},
        {"a literal angle bracket is text", "3 < 4 > 2", "4", "3 < " + Wrapped(h, "4") + " > 2"},
        {"a hidden word shown again nests the tags", Wrapped(h, "weiter"), "weiter",
         Wrapped(h, Wrapped(h, "weiter"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapInColor(c.text, c.word, h), c.expected) << c.name;
}

TEST(WordHiding, FindVisibleSkipsMatchesInsideTags) {
    // The opening tag is 8 + 8 + 1 = 17 characters long. The ff among its digits is passed over,
    // and the first visible one stands right behind it.
    EXPECT_EQ(FindVisible("<color=#ffffffff>ff</color>", "ff"), 17u);
    EXPECT_EQ(FindVisible("abc", "c"), 2u);
    // An empty piece is found at 0, not reported as missing, so a caller that loops over matches
    // has to deal with it first.
    EXPECT_EQ(FindVisible("abc", ""), 0u);
    EXPECT_EQ(FindVisible("abc", "x"), std::string::npos);
    EXPECT_EQ(FindVisible("<size=40>size</size>", "size"), 9u);
}

// Every writing step starts again from the source text.
TEST(InsertTextWriting, StepsFadeTheInsertInAndRemoveTheMarkupAtTheEnd) {
    // Each alphazz stands for two hex digits, the step's digit doubled: step 9 turns the pair into
    // 9999, which is blue and alpha behind the fixed ffff. <br> becomes a line break at every
    // step.
    const std::string source = "Vorher<br>      <color=#ffffalphazzalphazz>Einschub</color>";
    struct Case {
        int step;
        std::string expected;
    };
    // At step 15 the colour would be ffffffff, one of the tags removed at the end, so only the
    // plain text is left.
    const std::vector<Case> cases = {
        {0, "Vorher\n      <color=#ffff0000>Einschub</color>"},
        {1, "Vorher\n      <color=#ffff1111>Einschub</color>"},
        {9, "Vorher\n      <color=#ffff9999>Einschub</color>"},
        {14, "Vorher\n      <color=#ffffeeee>Einschub</color>"},
        {15, "Vorher\n      Einschub"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsertTextStep(source, c.step), c.expected) << "step " << c.step;
}

TEST(InsertTextWriting, MarkerCasesAndTheTagsRemovedAtTheEnd) {
    struct Case {
        const char* name;
        std::string source;
        int step;
        std::string expected;
    };
    // alphayy runs the other way, from ff at step 0 to 00 at step 15. The last step removes white
    // and yellow opening tags, in six or eight digits and in either letter case, but closing tags
    // of any colour. That is why "alt" and "rot" keep an opening tag alone. Step 16 is out of
    // range, so even the marker stays in the text.
    const std::vector<Case> cases = {
        {"alphayy fades out", "<color=#000000alphayy>alt</color>", 0, "<color=#000000ff>alt</color>"},
        {"alphayy at the last step", "<color=#000000alphayy>alt</color>", 15, "<color=#00000000>alt"},
        {"no markers: the text as it is", "Nur Text<br>zwei", 0, "Nur Text\nzwei"},
        {"no markers: unchanged later", "Nur Text<br>zwei", 7, "Nur Text\nzwei"},
        {"white, yellow and mixed-case white tags go at the end",
         "<color=#ffffff>a</color><color=#ffff00ff>b</color><color=#FFffffff>c</color>", 15, "abc"},
        {"other colours lose only their closing tag", "<color=#ff0000ff>rot</color>", 15, "<color=#ff0000ff>rot"},
        {"before the end nothing is removed", "<color=#ffffff>a</color>", 14, "<color=#ffffff>a</color>"},
        {"a step out of range writes the source", "alphazz", 16, "alphazz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsertTextStep(c.source, c.step), c.expected) << c.name;
}

} // namespace
} // namespace kap
