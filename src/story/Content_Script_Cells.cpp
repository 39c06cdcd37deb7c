/*
 * Turns a line number and a column name into text or a number for the interpreter, and tells the
 * reader when that fails. Each read goes through the same chain: the row is range-checked, the
 * column looked up, the stored value turned back into text and, for numbers, parsed. A failure at
 * any step is thrown as a ScriptError. Reporting logs the error, passes it to the launch hook and
 * raises the notice panel.
 */
#include "story/Content_Script.h"

#include "engine/content/ResourceLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "story/CSVReader.h"
#include "story/Content_ScriptParts.h"
#include "story/StoryScript.h"

#include <algorithm>

namespace kap {

using namespace content_script;

const StoryRow& Content_Script::Row(int line) const {
    const int count = static_cast<int>(meineCSVDaten.size());
    // Row 0 is not a story line, so with 40 rows the valid lines are 1 to 39 and the message says
    // 39. The max keeps an empty script from reporting -1 lines.
    if (line < 1 || line >= count)
        throw ScriptError{"no such line (the script has " + std::to_string(std::max(0, count - 1)) + " lines)"};
    return meineCSVDaten[static_cast<std::size_t>(line)];
}

std::string Content_Script::Cell(int line, const std::string& column) const {
    const StoryValue* value = Row(line).Get(column);
    if (!value)
        throw ScriptError{"missing column \"" + column + "\""};
    return CSVReader::ToText(*value);
}

std::string Content_Script::CellL(int line, const std::string& column) const {
    // With "_EN" set, "Text" reads "Text_EN". There is no fall back to the plain column, so a
    // missing translation column is a script error.
    return Cell(line, column + myTextField);
}

// The cell as the author wrote it, for error messages: a long number was read as a float and
// would show as "1e+11".
std::string Content_Script::AuthoredCell(int line, const std::string& column, const std::string& typed) const {
    // The parsed rows no longer hold the author's spelling, so the script text is loaded again. If
    // it or the cell cannot be found, the message shows the typed text.
    if (std::optional<std::string> text = GetEngine().resources.LoadText("CSV/" + meinCSV))
        if (std::optional<std::string> cell = ScriptCellText(*text, line, column))
            return *cell;
    return typed;
}

int Content_Script::IntCell(int line, const std::string& column) const {
    std::string text = Cell(line, column);
    if (text.empty())
        return 0;
    if (auto v = CSVReader::ParseInt32(text))
        return *v;
    throw ScriptError{"\"" + AuthoredCell(line, column, text) + "\" in column \"" + column + "\" is not an integer"};
}

int Content_Script::StrictIntCell(int line, const std::string& column) const {
    std::string text = Cell(line, column);
    if (auto v = CSVReader::ParseInt32(text))
        return *v;
    throw ScriptError{"\"" + AuthoredCell(line, column, text) + "\" in column \"" + column + "\" is not an integer"};
}

float Content_Script::FloatCell(int line, const std::string& column) const {
    std::string text = Cell(line, column);
    if (text.empty())
        return 0;
    if (auto v = CSVReader::ParseFloat(text))
        return *v;
    throw ScriptError{"\"" + text + "\" in column \"" + column + "\" is not a number"};
}

void Content_Script::ReportScriptError(int line, const std::string& what) {
    LogError("script error: " + meinCSV + " line " + std::to_string(line) + ": " + what);
    if (const StoryLaunch* launch = GetEngine().TryGet<StoryLaunch>(); launch && launch->onScriptError)
        launch->onScriptError(meinCSV, line, what);
    ZeigeSkriptFehlt();
}

void Content_Script::ZeigeSkriptFehlt() {
    Object* notice = SkriptFehlt.Get();
    // A notice already on screen keeps its text, so a script error does not overwrite what
    // ShowNotice put there.
    if (!notice || notice->ActiveSelf())
        return;
    if (Object* hint = notice->FindChild("Hinweis"))
        if (Text* label = FirstText(*hint))
            label->SetText(English() ? "\u201c" + meinCSV + "\u201d is missing or broken. Your saved game stays as it is."
                                     : "\u201e" + meinCSV + "\u201c fehlt oder ist fehlerhaft. Dein Spielstand bleibt, wie er ist.");
    notice->SetActive(true);
}

// Unlike ZeigeSkriptFehlt, this replaces the text even while the notice is showing.
void Content_Script::ShowNotice(const std::string& text) {
    Object* notice = SkriptFehlt.Get();
    if (!notice)
        return;
    if (Object* hint = notice->FindChild("Hinweis"))
        if (Text* label = FirstText(*hint))
            label->SetText(text);
    notice->SetActive(true);
}

void Content_Script::HideNotice() {
    if (Object* notice = SkriptFehlt.Get())
        notice->SetActive(false);
}

} // namespace kap
