#pragma once
// Reading a story script by resource name ("CSV/" + script name) through the engine's resources.

#include "story/StoryValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kap {

class ResourceLoader;

// The script's rows (entry 0 empty, index = line number), or nullopt when no text resource of
// that name exists. A text of fewer than two lines gives an empty list.
// Each line with an unmatched double quote (whose cells before the quote run together) is
// logged as a script error.
std::optional<std::vector<StoryRow>> ReadStoryScript(const ResourceLoader& resources, const std::string& resourceName);

// The line numbers (as rows are numbered) of the lines with an odd number of double quotes.
std::vector<int> UnmatchedQuoteLines(std::string_view text);

// The text of one cell before it was typed (quotes at its ends and backslashes removed), as the
// author wrote it: an error message shows "99999999999" where the typed cell reads "1e+11".
// nullopt when the line or the column is not there.
std::optional<std::string> ScriptCellText(std::string_view text, int line, std::string_view column);

} // namespace kap
