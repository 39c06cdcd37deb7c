#pragma once
// kapitel lint: checks story scripts against what the interpreter will do with them, without
// playing them. Every finding names the file line an editor jumps to:
//
//   content/csv/Kapitel00.csv:13: error: line 12 (entscheidung): Folgetext2 71 lies past the end (the script has 69 lines)
//
// Errors are faults a reader would meet (the story stops, a text is missing in one language, a
// sound or template is not there); warnings are what is likely a mistake (a line no branch can
// reach, a covered word that is not in its text); notes say what is not there yet but is meant to
// come (the script that follows a chapter end, while it is being written).

#include "authoring/Content.h"

#include <string>
#include <vector>

namespace kap::authoring {

enum class Severity { Note, Warning, Error };

struct Diagnostic {
    std::filesystem::path file;
    int fileLine = 1;
    // The story line (0 for the header or the file as a whole).
    int line = 0;
    std::string script;
    Severity severity = Severity::Error;
    std::string message;
};

struct LintReport {
    std::vector<Diagnostic> diagnostics;
    int Errors() const { return Count(Severity::Error); }
    int Warnings() const { return Count(Severity::Warning); }
    int Notes() const { return Count(Severity::Note); }
    int Count(Severity severity) const;
};

// Checks the named scripts (each as the program loads it from the content folders). A name
// without a script is an error of its own.
LintReport LintScripts(Content& content, const std::vector<std::string>& scripts);

// "FILE:LINE: error: WHAT" lines, one per finding, in file and line order.
std::string FormatDiagnostics(const LintReport& report);
std::string DiagnosticsJson(const LintReport& report);

} // namespace kap::authoring
