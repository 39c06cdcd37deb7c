#pragma once
// A story script as the authoring tools read it: the rows exactly as the interpreter reads them
// (CSVReader), and where each story line stands in its file, so that a message can name the
// file line an editor jumps to. Story lines count only the kept rows (a row whose first cell is
// empty is skipped), so story line N is file line N + 1 only while no row was skipped.

#include "story/StoryValue.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kap::authoring {

struct ScriptFile {
    std::string name;  // "Kapitel00", as loaded by "CSV/Kapitel00"
    std::filesystem::path path;
    // The header's column names as written.
    std::vector<std::string> header;
    // Entry 0 is empty; entry N is story line N.
    std::vector<StoryRow> rows;
    // For story line N, its line in the file (entry 0: the header, file line 1).
    std::vector<int> fileLine;
    // For story line N, how many cells the line has.
    std::vector<int> cellCount;

    int LineCount() const { return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1; }
    bool Exists(int line) const { return line >= 1 && line <= LineCount(); }
    int FileLineOf(int line) const { return Exists(line) ? fileLine[static_cast<std::size_t>(line)] : 1; }
    bool HasColumn(const std::string& column) const;
    // The cell as the interpreter reads it back as text; empty when the row lacks the column.
    std::string Cell(int line, const std::string& column) const;
    bool HasCell(int line, const std::string& column) const;
    std::string Typ(int line) const { return Cell(line, "Typ"); }
};

// Reads and splits the file; nullopt with the reason when it cannot be read.
std::optional<ScriptFile> ReadScriptFile(const std::string& name, const std::filesystem::path& path, std::string* error);
// The same on a text in hand.
ScriptFile ParseScriptText(const std::string& name, const std::filesystem::path& path, const std::string& text);

} // namespace kap::authoring
