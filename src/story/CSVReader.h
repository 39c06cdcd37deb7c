#pragma once
// Reads story scripts: semicolon-separated UTF-8 text, a header line of column names, then one
// story row per line. Entry 0 of the result is an empty row, so a row's index is its line number.
//
// The splitting rules are those of two regular expressions the authored scripts were written
// against:
//   lines: "\r\n|\n\r|\n|\r"  (tried in that order, leftmost match)
//   cells: ";(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))"
// The cell expression matches a semicolon when the number of double quotes after it, up to the end
// of the line, is even: quote pairs are taken greedily and then no further quote may follow. Both
// splits are done here by linear scans (32 bytes at a time where SSE2 is there); no regex runs:
// a backtracking engine is quadratic on long lines, and std::regex overflows the stack on them.
// Like a regex split, empty pieces are kept, the first and the last one included.
//
// Number convention, shared by the reader and every reader of a cell (locale-independent):
//   integer: an optional '+' or '-' followed by one or more ASCII decimal digits, nothing else,
//            within the 32-bit range ("007" is 7; "2147483648" is not an integer).
//   float:   an optional sign, then digits with an optional '.' and fraction digits, or '.' and
//            fraction digits, then an optional exponent ('e' or 'E', optional sign, digits); the
//            value must lie in the 32-bit float range. "1.5", "-2.", ".5", "1e3" read as floats;
//            "1,5", " 1.5", "inf", "nan", "0x1p3", "1e39" and "1e-50" (which would round to
//            zero) stay text.
// Turning a cell back into text writes an integer in plain decimal digits and a float like C's
// "%.7g" in the "C" locale: at most seven significant digits, no trailing zeros, exponent form
// ("1e+10", "1.5e-07") when the decimal exponent is below -4 or at least 7.

#include "story/StoryValue.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kap {

class CSVReader {
public:
    CSVReader() = delete;

    // The whole read on a script's text. A text of one line piece (no line break) gives an empty
    // list, not even entry 0. A leading UTF-8 byte order mark is dropped so that the first column
    // keeps its plain name.
    static std::vector<StoryRow> Parse(std::string_view text);

    // Reads the file whole and parses it; nullopt (and an error log line) when it cannot be read.
    static std::optional<std::vector<StoryRow>> ReadFile(const std::filesystem::path& file);

    // Line pieces of a text, split at "\r\n", "\n\r", "\n" or "\r". Always at least one piece; a
    // break at the end gives a final empty piece.
    static std::vector<std::string_view> SplitLines(std::string_view text);

    // Cell pieces of one line, split at the semicolons that have an even number of double quotes
    // after them. Always at least one piece; empty cells are kept.
    static std::vector<std::string_view> SplitCells(std::string_view line);

    // Builds the rows of one script from pieces split elsewhere; Parse is this on its own splits.
    // The rows share one sheet of column names and values (see StoryRow).
    class RowBuilder {
    public:
        // Adds the empty entry 0. Header cells are column names exactly as split.
        explicit RowBuilder(const std::vector<std::string_view>& headerCells);
        // One further line piece, split into cells. Skipped when it has no cell or its first cell
        // is empty before trimming; otherwise a row of the cells the header names.
        void AddLine(const std::vector<std::string_view>& cells);
        std::vector<StoryRow> TakeRows() { return std::move(rows_); }

    private:
        friend class CSVReader;
        void AddLine(const std::vector<std::string_view>& cells, bool mayHaveBackslash);
        void StartSheet(std::size_t minValues);

        std::vector<StoryRow> rows_;
        // The distinct column names in first-occurrence order.
        std::vector<std::string> names_;
        // For header cell j, the position of its column among a row's cells.
        std::vector<std::size_t> position_;
        // For n header cells, how many distinct columns they name.
        std::vector<std::size_t> distinct_;
        std::shared_ptr<StoryRow::Sheet> sheet_;
    };

    // One data cell as split: strip double quotes at both ends, remove every backslash, then type.
    static StoryValue ReadCell(std::string_view rawCell);

    // The number convention described above, for any text read from a cell.
    static std::optional<std::int32_t> ParseInt32(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);

    static std::string ToText(const StoryValue& value);
};

} // namespace kap
