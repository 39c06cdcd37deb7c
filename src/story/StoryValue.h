#pragma once
// A story row: one line of a story script, column name to cell value.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

namespace kap {

using StoryValue = std::variant<std::int32_t, float, std::string>;
using StoryRow = std::unordered_map<std::string, StoryValue>;

} // namespace kap
