/*
 * Turns a script's bytes into the rows the interpreter's own parser gives, with a parallel record
 * of where each row stands in the file. ReadScriptFile loads the bytes and hands them to
 * ParseScriptText, which parses them for the rows and splits them again for the positions. The
 * lookups take story line numbers from 1 and answer empty or false outside the range.
 */
#include "authoring/ScriptFile.h"

#include "story/CSVReader.h"

#include <fstream>
#include <sstream>

namespace kap::authoring {

bool ScriptFile::HasColumn(const std::string& column) const {
    for (const std::string& h : header)
        if (h == column)
            return true;
    return false;
}

std::string ScriptFile::Cell(int line, const std::string& column) const {
    if (!Exists(line))
        return {};
    const StoryValue* v = rows[static_cast<std::size_t>(line)].Get(column);
    return v ? CSVReader::ToText(*v) : std::string();
}

bool ScriptFile::HasCell(int line, const std::string& column) const {
    return Exists(line) && rows[static_cast<std::size_t>(line)].Get(column) != nullptr;
}

ScriptFile ParseScriptText(const std::string& name, const std::filesystem::path& path, const std::string& text) {
    ScriptFile f;
    f.name = name;
    f.path = path;
    f.rows = CSVReader::Parse(text);
    std::string_view body = text;
    // Left in place, the byte order mark would become part of the first column's name.
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    const std::vector<std::string_view> pieces = CSVReader::SplitLines(body);
    if (pieces.size() < 2 || f.rows.empty())
        return f;
    for (std::string_view cell : CSVReader::SplitCells(pieces[0]))
        f.header.emplace_back(cell);
    f.fileLine.push_back(1);
    f.cellCount.push_back(static_cast<int>(f.header.size()));
    // A file line is counted at every break the reader splits at, so "\r\n" is one line.
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::vector<std::string_view> cells = CSVReader::SplitCells(pieces[i]);
        if (cells.empty() || cells.front().empty())
            continue;
        f.fileLine.push_back(static_cast<int>(i) + 1);
        f.cellCount.push_back(static_cast<int>(cells.size()));
    }
    // The reader and this count agree by construction; should they ever not, the rows win.
    f.fileLine.resize(f.rows.size(), f.fileLine.empty() ? 1 : f.fileLine.back());
    f.cellCount.resize(f.rows.size(), static_cast<int>(f.header.size()));
    return f;
}

std::optional<ScriptFile> ReadScriptFile(const std::string& name, const std::filesystem::path& path, std::string* error) {
    // Binary mode keeps "\r\n" as written, so the splitter sees the file's real line breaks.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return ParseScriptText(name, path, buf.str());
}

} // namespace kap::authoring
