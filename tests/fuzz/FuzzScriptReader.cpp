// The story script reader on any bytes: the read never fails, every number written back as text
// reads as the same text again (the interpreter reads cells as text), and the text of every cell
// as the author wrote it is found again where error messages look for it.

#include "story/CSVReader.h"
#include "story/StoryScript.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kap;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<StoryRow> rows = CSVReader::Parse(text);
    for (std::size_t line = 1; line < rows.size() && line < 64; ++line)
        for (const auto& [column, value] : rows[line]) {
            // A number written back as text (seven digits, so not always the same float) reads
            // as the same text again; only a negative zero, written "-0", comes back as 0.
            const std::string back = CSVReader::ToText(value);
            if (!std::holds_alternative<std::string>(value) &&
                CSVReader::ToText(CSVReader::ReadCell(back)) != (back == "-0" ? "0" : back))
                std::abort();
            // The cell's text as written types to the value the read gave.
            std::optional<std::string> raw = ScriptCellText(text, static_cast<int>(line), column);
            if (!raw)
                std::abort();
            if (const auto* s = std::get_if<std::string>(&value)) {
                if (*raw != *s)
                    std::abort();
            } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
                if (CSVReader::ParseInt32(*raw) != *i)
                    std::abort();
            } else if (CSVReader::ParseInt32(*raw) || CSVReader::ParseFloat(*raw) != std::get<float>(value)) {
                std::abort();
            }
        }
    UnmatchedQuoteLines(text);
    return 0;
}
