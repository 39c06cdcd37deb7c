#include "story/StoryScript.h"

#include "engine/content/ResourceLoader.h"
#include "story/CSVReader.h"
#include "engine/platform/Log.h"

#include <algorithm>

namespace kap {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Calls f(lineNumber, piece, cells) for every kept row, numbered as CSVReader::Parse numbers
// them, after f(0, header, headerCells); f returns false to stop.
template <class F> void ForEachRow(std::string_view text, F f) {
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string_view> pieces = CSVReader::SplitLines(text);
    if (pieces.size() < 2)
        return;
    if (!f(0, pieces[0], CSVReader::SplitCells(pieces[0])))
        return;
    int line = 0;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        std::vector<std::string_view> cells = CSVReader::SplitCells(pieces[i]);
        if (cells.empty() || cells.front().empty())
            continue;
        if (!f(++line, pieces[i], cells))
            return;
    }
}

} // namespace

std::optional<std::vector<StoryRow>> ReadStoryScript(const ResourceLoader& resources, const std::string& resourceName) {
    std::optional<std::string> text = resources.LoadText(resourceName);
    if (!text)
        return std::nullopt;
    {
        std::vector<int> lines = UnmatchedQuoteLines(*text);
        constexpr std::size_t kShown = 10;
        for (std::size_t i = 0; i < lines.size() && i < kShown; ++i)
            LogError("script error: " + resourceName + " line " + std::to_string(lines[i]) +
                     ": an unmatched double quote; the cells before it run together");
        if (lines.size() > kShown)
            LogError("script error: " + resourceName + ": " + std::to_string(lines.size() - kShown) +
                     " more lines with an unmatched double quote");
    }
    return CSVReader::Parse(*text);
}

// One count of quotes per line, no cell split: a line is skipped by the read exactly when it is
// empty or its first semicolon, at the very start, splits (the quotes after it are even).
std::vector<int> UnmatchedQuoteLines(std::string_view text) {
    std::vector<int> lines;
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string_view> pieces = CSVReader::SplitLines(text);
    int line = 0;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        const bool odd = std::count(piece.begin(), piece.end(), '"') % 2 != 0;
        if (piece.empty() || (piece.front() == ';' && !odd))
            continue;
        ++line;
        if (odd)
            lines.push_back(line);
    }
    return lines;
}

std::optional<std::string> ScriptCellText(std::string_view text, int line, std::string_view column) {
    std::vector<std::string_view> header;
    std::optional<std::string> found;
    ForEachRow(text, [&](int at, std::string_view, const std::vector<std::string_view>& cells) {
        if (at == 0) {
            header = cells;
            return true;
        }
        if (at < line)
            return true;
        // The later of two cells for one column wins, as in the read.
        const std::size_t count = std::min(cells.size(), header.size());
        for (std::size_t j = count; j-- > 0;)
            if (header[j] == column) {
                std::string_view cell = cells[j];
                while (!cell.empty() && cell.front() == '"')
                    cell.remove_prefix(1);
                while (!cell.empty() && cell.back() == '"')
                    cell.remove_suffix(1);
                std::string cleaned;
                for (char c : cell)
                    if (c != '\\')
                        cleaned.push_back(c);
                found = std::move(cleaned);
                break;
            }
        return false;
    });
    return found;
}

} // namespace kap
