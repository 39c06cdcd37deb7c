#pragma once
// The columns of the story's scripts, for tests that write a script of their own.

#include <cstddef>
#include <string>
#include <vector>

namespace kap::test {

// Every column the story's scripts know, in the order the scripts write them.
inline const std::vector<std::string>& ScriptColumns() {
    static const std::vector<std::string> columns = {
        "Typ",           "Text",          "Text_EN",          "Folgetext",     "Folgetext1",       "Folgetext2",
        "Folgetext3",    "Variable1",     "Variable2",        "Variable3",     "Variable4",        "Antwort1",
        "Antwort1_EN",   "Antwort2",      "Antwort2_EN",      "Antwort3",      "Antwort3_EN",      "Antwort4",
        "Antwort4_EN",   "Entscheidung1", "Entscheidung1_EN", "Entscheidung2", "Entscheidung2_EN", "Sound1",
        "Sound2",        "Einschub",      "Einschub_EN",      "Weiter",        "Ton",              "Verzoegerung",
        "Prefabname"};
    return columns;
}

// A script's header line of those columns, with its line break.
inline std::string ScriptHeader(const std::vector<std::string>& columns = ScriptColumns()) {
    std::string out;
    for (std::size_t j = 0; j < columns.size(); ++j)
        out += (j ? ";" : "") + columns[j];
    return out + "\n";
}

} // namespace kap::test
