/*
 * Pins the reader's behaviour to hand-written expectations, from whole texts down to single cells
 * and back to text. The first part is table-driven: a case struct, an empty fixture and one
 * parameterised test per function, with the case's name field becoming the test's name, so a new
 * case needs just a new table entry. The standalone tests after the tables chain several calls,
 * feed in very long lines and read files from the fixtures directory. Whenever parsing yields
 * rows, entry 0 is empty and data starts at index 1. No test depends on another.
 */
#include "story/CSVReader.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace kap {
namespace {

using Rows = std::vector<StoryRow>;
using Pieces = std::vector<std::string_view>;

// The name ends up in the test name, so it must be unique within its table and use only characters
// valid in an identifier. expected includes the empty entry 0.
struct ParseCase {
    const char* name;
    std::string text;
    Rows expected;
};
// GoogleTest finds this overload through the argument's namespace and prints the short name in
// place of a dump of the struct, whose text may contain raw breaks.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, GivesTheExpectedRows) {
    const ParseCase& c = GetParam();
    // Rows compare by column and by typed value, so an expected 2 is not met by the text "2" or
    // the float 2.
    EXPECT_EQ(CSVReader::Parse(c.text), c.expected);
}

// The leading {} in each expected list is entry 0. Hence {{}} means a header with a break but no
// data, while {} means no rows at all, as for a text without any break. Skipped lines leave no
// gap: in the case with ";3", "dritte" sits at index 2, not 3. In the byte order mark case the
// text after the escapes must not begin with a hex digit, since \xBF would swallow it; the T of
// Typ ends the escape.
INSTANTIATE_TEST_SUITE_P(
    CSVReader, ParseTable,
    ::testing::Values(
        ParseCase{"TrailingBreakGivesNoExtraRow", "Typ;Folgetext\nstandard;2\n",
                  {{}, {{"Typ", "standard"}, {"Folgetext", 2}}}},
        ParseCase{"NoTrailingBreak", "Typ;Folgetext\nstandard;2",
                  {{}, {{"Typ", "standard"}, {"Folgetext", 2}}}},
        ParseCase{"OneCellTwoCellsThreeCells", "A;B\nx\nx;y\nx;y;z",
                  {{}, {{"A", "x"}}, {{"A", "x"}, {"B", "y"}}, {{"A", "x"}, {"B", "y"}}}},
        ParseCase{"QuotedSemicolonStaysOneCell", "A;B\n\"eins; zwei\";drei",
                  {{}, {{"A", "eins; zwei"}, {"B", "drei"}}}},
        ParseCase{"QuotedTwelveIsAnInteger", "A\n\"12\"", {{}, {{"A", 12}}}},
        ParseCase{"DecimalIsAFloat", "A\n1.5", {{}, {{"A", 1.5f}}}},
        // Quotes are trimmed before backslashes go, so an escaped closing quote is trimmed too.
        ParseCase{"BackslashIsRemoved", "A;B\nzwei\\nZeilen;\\\"x\\\"",
                  {{}, {{"A", "zweinZeilen"}, {"B", "\"x"}}}},
        ParseCase{"EmptyFirstCellSkipsTheRowAndShiftsLineNumbers",
                  "Typ;Folgetext\nerste;2\n;3\ndritte;4",
                  {{}, {{"Typ", "erste"}, {"Folgetext", 2}}, {{"Typ", "dritte"}, {"Folgetext", 4}}}},
        ParseCase{"EmptyLinesAreSkipped", "A\n\nx\n\n\ny\n\n", {{}, {{"A", "x"}}, {{"A", "y"}}}},
        // Two quotes are a non-empty first cell before trimming, so the row is kept.
        ParseCase{"QuotedEmptyFirstCellIsKept", "A;B\n\"\";x", {{}, {{"A", ""}, {"B", "x"}}}},
        ParseCase{"BlankFirstCellIsKept", "A\n ", {{}, {{"A", " "}}}},
        ParseCase{"CarriageReturnBreaks", "A\rx\ry\r", {{}, {{"A", "x"}}, {{"A", "y"}}}},
        ParseCase{"LineFeedBreaks", "A\nx\ny\n", {{}, {{"A", "x"}}, {{"A", "y"}}}},
        ParseCase{"CrLfBreaks", "A\r\nx\r\ny\r\n", {{}, {{"A", "x"}}, {{"A", "y"}}}},
        ParseCase{"LfCrBreaks", "A\n\rx\n\ry\n\r", {{}, {{"A", "x"}}, {{"A", "y"}}}},
        ParseCase{"MixedBreaks", "A\r\nx\ny\rz\n\rw",
                  {{}, {{"A", "x"}}, {{"A", "y"}}, {{"A", "z"}}, {{"A", "w"}}}},
        ParseCase{"LeadingZerosNormalise", "A\n007", {{}, {{"A", 7}}}},
        ParseCase{"LaterDuplicateColumnWins", "A;B;A\nx;y;z", {{}, {{"A", "z"}, {"B", "y"}}}},
        ParseCase{"DuplicateColumnBeyondTheCellsKeepsTheFirst", "A;B;A\nx;y",
                  {{}, {{"A", "x"}, {"B", "y"}}}},
        ParseCase{"HeaderCellsAreNotCleaned", "\"A\";B\\C; D \nx;y;z",
                  {{}, {{"\"A\"", "x"}, {"B\\C", "y"}, {" D ", "z"}}}},
        ParseCase{"HeaderIsSplitOutsideQuotesOnly", "\"A;B\";C\nx;y",
                  {{}, {{"\"A;B\"", "x"}, {"C", "y"}}}},
        ParseCase{"EmptyHeaderCellNamesAColumn", "A;;B\nx;y;z",
                  {{}, {{"A", "x"}, {"", "y"}, {"B", "z"}}}},
        ParseCase{"EmptyCellsAreEmptyText", "A;B;C\nx;;", {{}, {{"A", "x"}, {"B", ""}, {"C", ""}}}},
        ParseCase{"HeaderOnlyWithBreakGivesJustEntryZero", "A;B\n", {{}}},
        ParseCase{"OnePieceGivesNothing", "A;B", {}},
        ParseCase{"EmptyTextGivesNothing", "", {}},
        ParseCase{"ByteOrderMarkIsDropped", "\xEF\xBB\xBFTyp\nstandard", {{}, {{"Typ", "standard"}}}},
        ParseCase{"Utf8TextIsKept", "Text;Text_EN\n\"Grüße; Jörg\";Greetings",
                  {{}, {{"Text", "Grüße; Jörg"}, {"Text_EN", "Greetings"}}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Views suffice because the table passes string literals, which live for the whole program. A
// temporary std::string here would leave text and expected dangling.
struct LineCase {
    const char* name;
    std::string_view text;
    Pieces expected;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class SplitLinesTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(SplitLinesTable, SplitsLikeTheBreakExpression) {
    // Views compare by content, not by address, so the literals in the table can stand for slices
    // of the input.
    EXPECT_EQ(CSVReader::SplitLines(GetParam().text), GetParam().expected);
}

// Breaks pair up from the left. In "a\n\r\nb" the \n\r is taken first and the remaining \n is a
// second break, leaving an empty line between "a" and "b". A text always gives one piece more than
// it has breaks, so "" gives one empty piece and "\n" gives two.
INSTANTIATE_TEST_SUITE_P(
    CSVReader, SplitLinesTable,
    ::testing::Values(LineCase{"Empty", "", {""}}, LineCase{"NoBreak", "ab", {"ab"}},
                      LineCase{"OnlyABreak", "\n", {"", ""}},
                      LineCase{"LineFeed", "a\nb", {"a", "b"}},
                      LineCase{"CarriageReturn", "a\rb", {"a", "b"}},
                      LineCase{"CrLfIsOneBreak", "a\r\nb", {"a", "b"}},
                      LineCase{"LfCrIsOneBreak", "a\n\rb", {"a", "b"}},
                      LineCase{"CrLfThenCr", "a\r\n\rb", {"a", "", "b"}},
                      LineCase{"LfCrThenLf", "a\n\r\nb", {"a", "", "b"}},
                      LineCase{"TwoCarriageReturns", "a\r\rb", {"a", "", "b"}},
                      LineCase{"TwoLineFeeds", "a\n\nb", {"a", "", "b"}},
                      LineCase{"CrLfCrLf", "a\r\n\r\nb", {"a", "", "b"}},
                      LineCase{"TrailingBreak", "a\r\n", {"a", ""}},
                      LineCase{"LeadingBreak", "\rab", {"", "ab"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// line is a single line without breaks. The expected pieces keep their quotes and backslashes,
// since cleaning happens later, in ReadCell.
struct CellCase {
    const char* name;
    std::string_view line;
    Pieces expected;
};
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class SplitCellsTable : public ::testing::TestWithParam<CellCase> {};

TEST_P(SplitCellsTable, SplitsOutsideQuotes) {
    EXPECT_EQ(CSVReader::SplitCells(GetParam().line), GetParam().expected);
}

// Each result follows from counting the quotes after a semicolon. In "a"";""b";c the first
// semicolon has three after it and stays, the last has none and splits. In \";a\";b the counts are
// one and none, because a backslash does not take a quote out of the count.
INSTANTIATE_TEST_SUITE_P(
    CSVReader, SplitCellsTable,
    ::testing::Values(
        CellCase{"Empty", "", {""}}, CellCase{"Plain", "a;b;c", {"a", "b", "c"}},
        CellCase{"EmptyCellsKept", ";a;;", {"", "a", "", ""}},
        CellCase{"QuotedSemicolon", "\"a;b\";c", {"\"a;b\"", "c"}},
        CellCase{"EscapedQuotesInsideQuotes", "\"a\"\";\"\"b\";c", {"\"a\"\";\"\"b\"", "c"}},
        // A semicolon splits when an even number of quotes follows it, so a lone quote keeps the
        // semicolons before it together and none after it.
        CellCase{"LoneQuoteJoinsOnlyTheSemicolonsBeforeIt", "a;b\"c;d", {"a;b\"c", "d"}},
        CellCase{"LoneQuoteAtStartJoinsNothing", "\"a;b;c", {"\"a", "b", "c"}},
        CellCase{"BackslashDoesNotEscape", "\\\";a\\\";b", {"\\\";a\\\"", "b"}},
        CellCase{"OnlySemicolons", ";;", {"", "", ""}}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// The C++ type of expected matters as much as its value: 5 asks for an integer, 5.0f for a float
// and "5" for text.
struct CellValueCase {
    const char* name;
    std::string_view raw;
    StoryValue expected;
};
void PrintTo(const CellValueCase& c, std::ostream* os) { *os << c.name; }

class ReadCellTable : public ::testing::TestWithParam<CellValueCase> {};

TEST_P(ReadCellTable, TrimsCleansAndTypes) {
    EXPECT_EQ(CSVReader::ReadCell(GetParam().raw), GetParam().expected);
}

// Typing sees the cell after trimming and backslash removal: """1.5"" loses three quotes in front
// and two behind, and 1\2 becomes 12. Only outer quotes go, so "a"b" keeps its middle one. Beyond
// the 32-bit range integers turn into floats, and what a float cannot hold stays text: 1e39 is
// above its maximum of about 3.4e38, and 1e-50 is below its smallest positive value. The minimum
// is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int before the minus
// applies.
INSTANTIATE_TEST_SUITE_P(
    CSVReader, ReadCellTable,
    ::testing::Values(
        CellValueCase{"Integer", "42", 42}, CellValueCase{"NegativeInteger", "-3", -3},
        CellValueCase{"PlusSign", "+5", 5}, CellValueCase{"MinusZero", "-0", 0},
        CellValueCase{"LeadingZeros", "007", 7},
        CellValueCase{"Int32Max", "2147483647", 2147483647},
        CellValueCase{"Int32Min", "-2147483648", std::int32_t{-2147483647 - 1}},
        CellValueCase{"AboveInt32IsAFloat", "2147483648", 2147483648.0f},
        CellValueCase{"LongDigitsAreAFloat", "99999999999", 99999999999.0f},
        CellValueCase{"Decimal", "1.5", 1.5f}, CellValueCase{"NegativeDecimal", "-0.25", -0.25f},
        CellValueCase{"LeadingDot", ".5", 0.5f}, CellValueCase{"TrailingDot", "5.", 5.0f},
        CellValueCase{"Exponent", "1e3", 1000.0f}, CellValueCase{"SignedExponent", "2.5E-2", 0.025f},
        CellValueCase{"QuotedInteger", "\"12\"", 12},
        CellValueCase{"ManyQuotesTrimmed", "\"\"\"1.5\"\"", 1.5f},
        CellValueCase{"BackslashRemovedBeforeTyping", "1\\2", 12},
        CellValueCase{"QuoteThenBackslashStaysAQuote", "\\\"x", "\"x"},
        CellValueCase{"InnerQuotesStay", "\"a\"b\"", "a\"b"},
        CellValueCase{"OnlyQuotes", "\"\"\"", ""}, CellValueCase{"Empty", "", ""},
        CellValueCase{"CommaDecimalIsText", "1,5", "1,5"},
        CellValueCase{"LeadingBlankIsText", " 12", " 12"},
        CellValueCase{"TrailingBlankIsText", "12 ", "12 "},
        CellValueCase{"InfinityIsText", "inf", "inf"}, CellValueCase{"NanIsText", "nan", "nan"},
        CellValueCase{"HexIsText", "0x10", "0x10"}, CellValueCase{"HexFloatIsText", "0x1p3", "0x1p3"},
        CellValueCase{"OverflowIsText", "1e39", "1e39"},
        CellValueCase{"UnderflowIsText", "1e-50", "1e-50"},
        CellValueCase{"BareExponentIsText", "1e", "1e"}, CellValueCase{"SignOnlyIsText", "-", "-"},
        CellValueCase{"DoubleSignIsText", "+-1", "+-1"},
        CellValueCase{"TwoDotsIsText", "1.2.3", "1.2.3"},
        CellValueCase{"DigitsThenLettersIsText", "12abc", "12abc"},
        CellValueCase{"FullWidthDigitsAreText", "\xEF\xBC\x91", "\xEF\xBC\x91"}),
    [](const ::testing::TestParamInfo<CellValueCase>& info) { return std::string(info.param.name); });

// The s suffix on the text values in the table builds a std::string directly.
struct TextCase {
    const char* name;
    StoryValue value;
    std::string expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ToTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ToTextTable, WritesTheCellBack) {
    EXPECT_EQ(CSVReader::ToText(GetParam().value), GetParam().expected);
}

// Floats are expected with up to seven significant digits, trailing zeros dropped. 12345678 needs
// eight, so it is rounded and takes the exponent form, while 1234567 still fits. Small values stay
// in fixed form down to 0.0001. The text does not preserve the type: 3.0f is written as "3", which
// ReadCell would type as an integer.
INSTANTIATE_TEST_SUITE_P(
    CSVReader, ToTextTable,
    ::testing::Values(TextCase{"Integer", 7, "7"}, TextCase{"NegativeInteger", -12, "-12"},
                      TextCase{"Int32Min", std::int32_t{-2147483647 - 1}, "-2147483648"},
                      TextCase{"Half", 1.5f, "1.5"}, TextCase{"Tenth", 0.1f, "0.1"},
                      TextCase{"WholeFloat", 3.0f, "3"}, TextCase{"SevenDigits", 1234567.0f, "1234567"},
                      TextCase{"EightDigitsUseExponent", 12345678.0f, "1.234568e+07"},
                      TextCase{"Huge", 1e10f, "1e+10"}, TextCase{"Pi", 3.14159265f, "3.141593"},
                      TextCase{"SmallFixed", 0.0001f, "0.0001"},
                      TextCase{"SmallExponent", 1.5e-7f, "1.5e-07"},
                      TextCase{"Text", "abc"s, "abc"}, TextCase{"EmptyText", ""s, ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// ToText writes the stored value, not the original spelling. 007 and -0 were stored as the
// integers 7 and 0, and the quoted 1.50 as the float 1.5, so zeros, sign and quotes do not come
// back.
TEST(CSVReader, CellsReadBackNormalised) {
    const Rows rows = CSVReader::Parse("A;B;C;D\n007;\"1.50\";-0;\\\"x\\\"");
    // Stops the test before rows[1] is indexed if the data line was not kept.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(CSVReader::ToText(rows[1].at("A")), "7");
    EXPECT_EQ(CSVReader::ToText(rows[1].at("B")), "1.5");
    EXPECT_EQ(CSVReader::ToText(rows[1].at("C")), "0");
    EXPECT_EQ(CSVReader::ToText(rows[1].at("D")), "\"x");
}

TEST(CSVReader, EveryFloatTextReadsBackToTheSameFloat) {
    // What the interpreter does with a float cell: text, then a float again.
    for (float value : {0.1f, 1.5f, 0.75f, 2.25f, 1e10f, 1.5e-7f, -3.5f, 100.0f}) {
        // Restoring an arbitrary float can take nine significant digits, more than ToText writes.
        // The listed values have short decimal forms that survive. 12345678.0f would not belong
        // here: its text 1.234568e+07 reads back as 12345680.
        const auto text = CSVReader::ToText(value);
        const auto back = CSVReader::ParseFloat(text);
        // Has to be an assertion, because the optional is dereferenced below.
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, value) << text;
    }
}

TEST(CSVReader, ParsesAHundredThousandCharacterLine) {
    std::string line;
    while (line.size() < 100000) {
        // The first pass sees an empty line, so the first cell is "zelle0", which the row check
        // below relies on. The loop ends on a semicolon, leaving "ende" as the last cell.
        line += "zelle" + std::to_string(line.size() % 97) + ";";
    }
    line += "ende";
    const auto cells = CSVReader::SplitCells(line);
    // There are no quotes in the line, so every semicolon splits and the pieces number one more
    // than the semicolons.
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(std::count(line.begin(), line.end(), ';')) + 1);
    EXPECT_EQ(cells.back(), "ende");

    const Rows rows = CSVReader::Parse("A;B\n" + line + "\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at("A"), StoryValue("zelle0"));
    // The header names two columns, so the thousands of further cells are dropped.
    EXPECT_EQ(rows[1].size(), 2u);
}

TEST(CSVReader, ParsesAHundredThousandCharacterCellFullOfQuotes) {
    // Doubled quotes inside a quoted cell keep every inner semicolon on the quoted side.
    std::string inner;
    while (inner.size() < 100000) {
        // Each unit adds two quotes. A semicolon inside therefore has an even number from later
        // units plus the one closing quote after it, an odd total, and stays in the cell. The one
        // before "rest" has none after it and splits.
        inner += "ab\"\";c";
    }
    const std::string line = "\"" + inner + "\";rest";
    const auto cells = CSVReader::SplitCells(line);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1], "rest");

    const Rows rows = CSVReader::Parse("A;B\r\n" + line);
    ASSERT_EQ(rows.size(), 2u);
    // Only the outer quotes are trimmed and the doubled ones stay doubled. The comparison works
    // because inner begins with "a" and ends with "c"; a quote at either end would be trimmed as
    // well.
    EXPECT_EQ(rows[1].at("A"), StoryValue(inner));
    EXPECT_EQ(rows[1].at("B"), StoryValue("rest"));
}

TEST(CSVReader, ReadFileParsesAScript) {
    // The fixtures directory comes from a macro that must expand to a string literal or another
    // path source.
    const auto rows = CSVReader::ReadFile(std::filesystem::path(KAPITEL_TEST_FIXTURES) / "story" /
                                          "csv_reader_sample.csv");
    ASSERT_TRUE(rows.has_value());
    // Entry 0 plus three kept lines, so index 2 below is the second data row.
    ASSERT_EQ(rows->size(), 4u);
    EXPECT_TRUE((*rows)[0].empty());
    const StoryRow& decision = (*rows)[2];
    EXPECT_EQ(decision.at("Typ"), StoryValue("entscheidung"));
    // The semicolon inside the text shows that a quoted cell from the file survives the split
    // whole.
    EXPECT_EQ(decision.at("Text"), StoryValue("Was tust du; jetzt?"));
    EXPECT_EQ(decision.at("Text_EN"), StoryValue("What do you do; now?"));
    EXPECT_EQ(decision.at("Folgetext1"), StoryValue(3));
    EXPECT_EQ(decision.at("Verzoegerung"), StoryValue(0.5f));
    // An empty cell is still stored, as empty text; were the column absent, at() would throw.
    EXPECT_EQ(decision.at("Folgetext"), StoryValue(""));
    EXPECT_EQ((*rows)[3].at("Typ"), StoryValue("kapitelende"));
}

TEST(CSVReader, ReadFileLogsAMissingScript) {
    // Must exist before the call whose messages it is to collect.
    LogCapture log;
    const auto missing = std::filesystem::path(KAPITEL_TEST_FIXTURES) / "story" / "keine_datei.csv";
    EXPECT_FALSE(CSVReader::ReadFile(missing).has_value());
    EXPECT_TRUE(log.Contains("keine_datei.csv")) << log.Text();

    // Without this, the message about the missing file would satisfy the last check on its own.
    log.Clear();
    // Here the path exists but is a directory, so a mere existence check would not catch it. Only
    // the presence of some message is required, not its wording.
    EXPECT_FALSE(CSVReader::ReadFile(std::filesystem::path(KAPITEL_TEST_FIXTURES) / "story").has_value());
    EXPECT_FALSE(log.Text().empty());
}

} // namespace
} // namespace kap
