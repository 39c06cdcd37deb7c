// Checks the reader's linear splitters against a real regex engine running the two expressions the
// story scripts were written against, on exhaustive short inputs and a seeded generated corpus.

#include "story/CSVReader.h"

// pcre2.h needs this defined before it is included. With 8 the unsuffixed names map to the 8-bit
// functions, so subjects are plain bytes and match offsets count bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kap {
namespace {

// Alternatives are tried from the left, so the two-character breaks must come before the single
// ones. With \n first, "a\n\rb" would split at both characters and gain an empty line.
constexpr const char* kLinePattern = "\\r\\n|\\n\\r|\\n|\\r";
// The lookahead consumes quotes in pairs and then insists that none is left, so a semicolon splits
// only with an even number of quotes after it. In a;"b;c" the first semicolon has two quotes after
// it and splits; the second has one and stays.
constexpr const char* kCellPattern = R"(;(?=(?:[^"]*"[^"]*")*(?![^"]*")))";

using Pieces = std::vector<std::string_view>;
using Rows = std::vector<StoryRow>;

// A regex split that keeps every empty piece, the last one included (std::regex's token iterator
// drops a final empty piece, so it cannot serve here).
class RegexSplitter {
public:
    explicit RegexSplitter(const char* pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &error,
                              &offset, nullptr);
        if (code_ == nullptr) {
            // A throwing constructor skips the destructor, but code_ is null here and nothing is
            // owned yet.
            throw std::runtime_error("pattern does not compile");
        }
        match_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~RegexSplitter() {
        pcre2_match_data_free(match_);
        pcre2_code_free(code_);
    }
    // Both raw pointers are owned, so a copy would free them twice.
    RegexSplitter(const RegexSplitter&) = delete;
    RegexSplitter& operator=(const RegexSplitter&) = delete;

    // The pieces are views into subject, which must outlive them. Each pcre2_match call overwrites
    // match_, so the offsets are used before the next round.
    Pieces Split(std::string_view subject) const {
        // An empty view may carry a null data pointer; this byte gives the engine a valid address
        // to go with length zero.
        static const char empty = 0;
        const auto* data = reinterpret_cast<PCRE2_SPTR>(subject.empty() ? &empty : subject.data());
        Pieces pieces;
        std::size_t start = 0;
        for (;;) {
            const int rc = pcre2_match(code_, data, subject.size(), start, 0, match_, nullptr);
            if (rc == PCRE2_ERROR_NOMATCH) {
                break;
            }
            // Other negative codes are real errors, such as a match limit being hit. Treating them
            // as "no match" would silently return too few pieces.
            if (rc < 0) {
                throw std::runtime_error("pcre2_match failed");
            }
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_);
            // An empty match would leave start where it is and loop forever. Both patterns consume
            // at least one character, so this only guards a changed pattern.
            if (ovector[1] == ovector[0]) {
                throw std::runtime_error("empty match");
            }
            // For "a\r\nb" the match covers offsets 1 to 3: "a" is stored, start becomes 3, and
            // the tail below adds "b".
            pieces.push_back(subject.substr(start, ovector[0] - start));
            start = ovector[1];
        }
        // Runs even when start equals the size, so "a\n" gives "a" and "", and the result has at
        // least one piece.
        pieces.push_back(subject.substr(start));
        return pieces;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* match_ = nullptr;
};

const RegexSplitter& LineRegex() {
    static const RegexSplitter splitter(kLinePattern);
    return splitter;
}

const RegexSplitter& CellRegex() {
    static const RegexSplitter splitter(kCellPattern);
    return splitter;
}

// Typing written independently of the reader, straight from the number convention.
StoryValue ReferenceType(const std::string& text) {
    // regex_match must cover the whole text, so " 12" and "12abc" fail both patterns and stay
    // text.
    static const std::regex integer("[+-]?[0-9]+");
    // Screens out forms that strtof itself would accept, such as inf, nan and 0x10. "5." and ".5"
    // pass; "." and "1e" do not.
    static const std::regex decimal(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    if (std::regex_match(text, integer)) {
        // strtoll reports overflow through errno but does not clear it on success, so an old value
        // has to be reset first.
        errno = 0;
        const long long value = std::strtoll(text.c_str(), nullptr, 10);
        // An integer outside the 32-bit range is not rejected but falls through to the decimal
        // pattern: 2147483648 becomes a float.
        if (errno == 0 && value >= INT32_MIN && value <= INT32_MAX) {
            return static_cast<std::int32_t>(value);
        }
    }
    if (std::regex_match(text, decimal)) {
        errno = 0;
        const float value = std::strtof(text.c_str(), nullptr);
        if (errno == 0 && std::isfinite(value)) {
            return value;
        }
    }
    return text;
}

// The order matters. \"x\" starts with a backslash, so only its closing quote is trimmed, and
// removing the backslashes then leaves "x with its leading quote.
StoryValue ReferenceCell(std::string cell) {
    while (!cell.empty() && cell.front() == '"') {
        cell.erase(cell.begin());
    }
    while (!cell.empty() && cell.back() == '"') {
        cell.pop_back();
    }
    std::erase(cell, '\\');
    return ReferenceType(cell);
}

// Nothing here handles a leading byte order mark, and none of the texts these tests pass in starts
// with one.
Rows ReferenceParse(std::string_view text) {
    const Pieces lines = LineRegex().Split(text);
    // A single piece means the text had no break at all, which gives no rows, not even the empty
    // entry 0.
    if (lines.size() < 2) {
        return {};
    }
    std::vector<std::string> header;
    for (auto cell : CellRegex().Split(lines[0])) {
        header.emplace_back(cell);
    }
    // Entry 0 stays empty, so the first kept data line lands at index 1.
    Rows rows(1);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const Pieces cells = CellRegex().Split(lines[i]);
        // Tests the raw cell, before quotes are trimmed: a first cell of two quotes keeps its
        // line. This also drops the empty piece after a trailing break, and a skipped line takes
        // no index.
        if (cells.empty() || cells[0].empty()) {
            continue;
        }
        StoryRow row;
        // Stops at the shorter side: surplus cells are dropped, and columns without a cell are
        // absent from the row instead of empty.
        for (std::size_t j = 0; j < cells.size() && j < header.size(); ++j) {
            // Assigning through the index lets a later column of the same name overwrite an
            // earlier one.
            row[header[j]] = ReferenceCell(std::string(cells[j]));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Every string of length up to maxLength over the alphabet.
std::vector<std::string> AllStrings(std::string_view alphabet, std::size_t maxLength) {
    std::vector<std::string> all{""};
    std::size_t from = 0;
    for (std::size_t length = 1; length <= maxLength; ++length) {
        const std::size_t to = all.size();
        // Extends just the strings of the previous length, found between from and to. Three
        // letters up to length 8 give 1 + 3 + 9 + ... + 6561 = 9841 strings.
        for (std::size_t k = from; k < to; ++k) {
            for (char c : alphabet) {
                all.push_back(all[k] + c);
            }
        }
        from = to;
    }
    return all;
}

// Seeded script generator. Uses only the raw engine output so the corpus is the same everywhere.
class CorpusGenerator {
public:
    explicit CorpusGenerator(std::uint32_t seed) : engine_(seed) {}

    std::string Document(int lines) {
        std::string text = Header();
        for (int i = 0; i < lines; ++i) {
            text += Break();
            text += Line();
        }
        if (Below(2) == 0) {
            text += Break();
        }
        return text;
    }

private:
    // The results of standard distributions vary between library implementations, while mt19937's
    // sequence is fixed. n must not be zero, and an added or removed draw changes everything
    // generated after it.
    std::uint32_t Below(std::uint32_t n) { return engine_() % n; }

    template <std::size_t N>
    const char* Pick(const char* const (&list)[N]) {
        return list[Below(N)];
    }

    std::string Header() {
        // Raw header text: the unquoted Ein;schub turns into two columns, and picks may repeat,
        // which yields duplicate names.
        static const char* const names[] = {"Typ", "Text", "Text_EN", "Folgetext", "Folgetext1",
                                            "Variable1", "Weiter", "\"Ton\"", "Ein;schub", "",
                                            "Te\\xt", "Typ"};
        std::string header;
        const std::uint32_t count = 1 + Below(10);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i > 0) {
                header += ';';
            }
            header += Pick(names);
        }
        return header;
    }

    const char* Break() {
        static const char* const breaks[] = {"\n", "\r\n", "\r", "\n\r"};
        return Pick(breaks);
    }

    std::string Line() {
        // Some empty lines, so that breaks meet and form new pairs.
        if (Below(12) == 0) {
            return "";
        }
        std::string line;
        const std::uint32_t count = 1 + Below(12);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i > 0) {
                line += ';';
            }
            line += Cell();
        }
        return line;
    }

    std::string Number() {
        std::string text;
        if (Below(3) == 0) {
            text += Below(2) == 0 ? '-' : '+';
        }
        // Zero digits are allowed, giving texts such as "-" or "."; ten or more can exceed the
        // 32-bit range.
        const std::uint32_t digits = Below(13);
        for (std::uint32_t i = 0; i < digits; ++i) {
            text += static_cast<char>('0' + Below(10));
        }
        if (Below(2) == 0) {
            text += '.';
            const std::uint32_t fraction = Below(5);
            for (std::uint32_t i = 0; i < fraction; ++i) {
                text += static_cast<char>('0' + Below(10));
            }
        }
        if (Below(4) == 0) {
            text += Below(2) == 0 ? 'e' : 'E';
            if (Below(2) == 0) {
                text += Below(2) == 0 ? '-' : '+';
            }
            // One exponent in eight is left without digits, so that "1e" and "1e-" occur too.
            if (Below(8) != 0) {
                text += std::to_string(Below(13));
            }
        }
        return text;
    }

    std::string Soup() {
        // Single quotes are listed twice to make them likelier, and nothing balances them, so
        // lines with an odd quote count are common.
        static const char* const tokens[] = {"a", "b", ";", "\"", "\"", "\\", " ", "1", ".", "e",
                                             "-", "ü", "\"\"", ";\"", "7"};
        std::string text;
        const std::uint32_t length = Below(14);
        for (std::uint32_t i = 0; i < length; ++i) {
            text += Pick(tokens);
        }
        return text;
    }

    std::string Cell() {
        static const char* const words[] = {"standard", "weiter", "Hallo Welt", "Grüße, Jörg",
                                            "entscheidung", "Kapitel03", "pause", "1,5", "inf",
                                            "nan", "0x10", " 12", "12 ", "2147483648",
                                            "-2147483648", "007", "\\\"x\\\"", "1\\2", "\"12\""};
        // Two of nine draws give an empty cell; as the first cell of a line it makes the parser
        // skip that line. Case 6 guarantees a semicolon between quotes.
        switch (Below(9)) {
        case 0:
        case 1: return "";
        case 2: return Pick(words);
        case 3:
        case 4: return Number();
        case 5: return "\"" + Number() + "\"";
        case 6: return "\"" + Soup() + ";" + Soup() + "\"";
        default: return Soup();
        }
    }

    std::mt19937 engine_;
};

class CSVReaderRegex : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CorpusGenerator generator(20240601u);
        // Documents have 30 to 60 lines, about 11,600 in total, which leaves some room above the
        // minimum of 10,000 checked below.
        for (int i = 0; i < 260; ++i) {
            corpus_.push_back(generator.Document(30 + i % 31));
        }
    }

    static std::vector<std::string> corpus_;
};

std::vector<std::string> CSVReaderRegex::corpus_;

// Counts with the regexes alone, without the reader. If a generator change drops a count below its
// minimum, the comparisons that follow no longer exercise that shape enough.
TEST_F(CSVReaderRegex, CorpusCoversTheTrickyShapes) {
    std::size_t lines = 0, lfcrBreaks = 0, finalEmptyCells = 0, quotedSemicolons = 0,
                oddQuoteLines = 0, backslashes = 0;
    for (const auto& text : corpus_) {
        // Adds at most one per document, so this counts documents, not breaks.
        lfcrBreaks += text.find("\n\r") != std::string::npos;
        for (auto line : LineRegex().Split(text)) {
            ++lines;
            const Pieces cells = CellRegex().Split(line);
            finalEmptyCells += cells.size() > 1 && cells.back().empty();
            for (auto cell : cells) {
                quotedSemicolons += cell.find(';') != std::string_view::npos;
            }
            oddQuoteLines += std::count(line.begin(), line.end(), '"') % 2;
            backslashes += line.find('\\') != std::string_view::npos;
        }
    }
    EXPECT_GE(lines, 10000u);
    EXPECT_GE(lfcrBreaks, 100u);
    EXPECT_GE(finalEmptyCells, 500u);
    EXPECT_GE(quotedSemicolons, 2000u);
    EXPECT_GE(oddQuoteLines, 1000u);
    EXPECT_GE(backslashes, 1000u);
}

TEST_F(CSVReaderRegex, LineSplitMatchesOnTheCorpus) {
    for (std::size_t i = 0; i < corpus_.size(); ++i) {
        ASSERT_EQ(CSVReader::SplitLines(corpus_[i]), LineRegex().Split(corpus_[i])) << "document " << i;
    }
}

TEST_F(CSVReaderRegex, CellSplitMatchesOnTheCorpus) {
    for (std::size_t i = 0; i < corpus_.size(); ++i) {
        // Lines come from the regex, so a fault in SplitLines cannot show up here as a cell
        // mismatch.
        for (auto line : LineRegex().Split(corpus_[i])) {
            ASSERT_EQ(CSVReader::SplitCells(line), CellRegex().Split(line))
                << "document " << i << " line " << ::testing::PrintToString(line);
        }
    }
}

TEST_F(CSVReaderRegex, ParseMatchesAReferenceBuiltOnTheRegexSplits) {
    std::size_t rows = 0, integers = 0, floats = 0;
    for (std::size_t i = 0; i < corpus_.size(); ++i) {
        const Rows expected = ReferenceParse(corpus_[i]);
        const Rows actual = CSVReader::Parse(corpus_[i]);
        ASSERT_EQ(actual.size(), expected.size()) << "document " << i;
        for (std::size_t r = 0; r < actual.size(); ++r) {
            // Variant equality compares the held type first, so an integer 3 and a float 3 count
            // as different.
            ASSERT_EQ(actual[r], expected[r]) << "document " << i << " row " << r;
            for (const auto& [column, value] : actual[r]) {
                integers += std::holds_alternative<std::int32_t>(value);
                floats += std::holds_alternative<float>(value);
            }
        }
        rows += actual.size();
    }
    EXPECT_GE(rows, 8000u);
    EXPECT_GE(integers, 1000u);
    EXPECT_GE(floats, 1000u);
}

TEST(CSVReaderRegexExhaustive, LineSplitMatchesOnEveryShortText) {
    for (const auto& text : AllStrings("\r\na", 8)) {
        ASSERT_EQ(CSVReader::SplitLines(text), LineRegex().Split(text)) << ::testing::PrintToString(text);
    }
}

TEST(CSVReaderRegexExhaustive, CellSplitMatchesOnEveryShortLine) {
    for (const auto& line : AllStrings(";\"a\\", 7)) {
        ASSERT_EQ(CSVReader::SplitCells(line), CellRegex().Split(line)) << ::testing::PrintToString(line);
    }
}

TEST(CSVReaderRegexExhaustive, ParseMatchesOnEveryShortText) {
    // Breaks, quotes and semicolons meeting at every position, chunk edges of the reader included.
    for (const auto& text : AllStrings("\r\n;\"a", 6)) {
        ASSERT_EQ(CSVReader::Parse(text), ReferenceParse(text)) << ::testing::PrintToString(text);
    }
    // The same across the reader's 16- and 32-byte block edges, after a quote or not.
    for (const char* lead : {"0123456789ab;", "\"0123456789a;", "0123456789abcdef0123456789;",
                             "\"123456789abcdef0123456789;"}) {
        for (const auto& tail : AllStrings("\r\n;\"", 5)) {
            // Within its line the tail starts at offset 13 or 27, so tails of five bytes cover 13
            // to 17 and 27 to 31, and the suffix runs on past 32. The closing quote flips the
            // parity for every semicolon before it.
            const std::string text = std::string("A;B;C\n") + lead + tail + ";x\"";
            ASSERT_EQ(CSVReader::Parse(text), ReferenceParse(text)) << ::testing::PrintToString(text);
        }
    }
}

TEST(CSVReaderRegexExhaustive, CellsTypeLikeTheReference) {
    // Five characters are enough for "1e111", which overflows a float and stays text, and for
    // "1\1", which becomes the integer 11.
    for (const auto& cell : AllStrings("1-+.e\"\\", 5)) {
        ASSERT_EQ(CSVReader::ReadCell(cell), ReferenceCell(std::string(cell))) << cell;
    }
}

} // namespace
} // namespace kap
