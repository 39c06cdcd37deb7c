/*
 * Checks story scripts for mistakes without playing them and turns the findings into plain text or
 * JSON. LintScripts hands each script it finds to its own Linter, and all of them append to one
 * shared LintReport, which is sorted at the end. Within a script the order matters: the header
 * comes first, then the graph of where lines lead is built, then the lines are checked one by one
 * while missing columns are collected. The checks on fixed lines, cycles and unreachable lines
 * come last and read that graph rather than the cells.
 */
#include "authoring/Lint.h"

#include "authoring/StoryGraph.h"
#include "engine/platform/Files.h"
#include "story/CSVReader.h"
#include "story/StoryDesign.h"
#include "story/StoryElements.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace kap::authoring {
namespace fs = std::filesystem;
namespace SD = StoryDesign;

int LintReport::Count(Severity severity) const {
    return static_cast<int>(std::count_if(diagnostics.begin(), diagnostics.end(),
                                          [severity](const Diagnostic& d) { return d.severity == severity; }));
}

namespace {

// The columns a line reads, as the interpreter's cell reads do: `plain` without the language
// suffix, `both` in German and in English ("Text" and "Text_EN").
struct Reads {
    // `both` holds only the base names; Linter::Line adds "_EN" itself, so a name already ending
    // in "_EN" must not be put here.
    std::vector<std::string> plain, both;
};

// Whatever is not a known control word counts as an element, a misspelled Typ included.
// Linter::Line tells the two apart by looking for a template.
bool IsElement(const std::string& typ) { return !IsControlTyp(typ); }

// Both kinds have two answers, each with its own target, so they go on at "Folgetext1" or
// "Folgetext2" and not at "Folgetext".
bool IsDecision(const std::string& typ) { return typ == "entscheidung" || typ == "entscheidunginvertiert"; }

// Collects the columns by Typ alone, except for the choice lines, whose cells decide how many
// answers count. A control Typ that no branch names gets empty lists, so no column is demanded for
// it. A new Typ that reads cells needs its entry here, or a missing column goes unreported.
Reads ReadsOf(const ScriptFile& s, int line, const std::string& t) {
    Reads r;
    auto plain = [&](std::initializer_list<const char*> cols) { r.plain.insert(r.plain.end(), cols.begin(), cols.end()); };
    auto both = [&](std::initializer_list<const char*> cols) { r.both.insert(r.both.end(), cols.begin(), cols.end()); };
    // Every element shares these columns; the conditions below only add to them, and several can
    // apply to one Typ. "weiter", for example, gets "Prefabname" from one and the two-language
    // "Einschub" from another.
    if (IsElement(t)) {
        both({"Text"});
        plain({"Verzoegerung", "Weiter", "Ton", "Folgetext"});
        if (t == "weiter" || t == "einschub" || t == "artikel")
            plain({"Prefabname"});
        if (t == "zeit" || t == "zeit_dusche")
            plain({"Einschub"});
        if (t == "gamespeichern")
            plain({"Variable1", "Variable2", "Variable3", "Folgetext1", "Folgetext2", "Folgetext3"});
        if (t == "einschub" || t == "weiter")
            both({"Einschub"});
        if (IsDecision(t)) {
            both({"Entscheidung1", "Entscheidung2", "Antwort1", "Antwort2"});
            plain({"Variable1", "Variable2", "Folgetext1", "Folgetext2", "Sound1", "Sound2", "Einschub"});
        }
        // The four variables are always read, but answers 2 to 4 count only where their variable
        // is filled. With "Variable2" filled and "Variable3" and "Variable4" empty, the line needs
        // "Antwort1" and "Antwort2" with their English columns, and nothing is asked of "Antwort3"
        // and "Antwort4".
        if (t == "auswahl" || t == "auswahlinvertiert") {
            plain({"Variable1", "Variable2", "Variable3", "Variable4"});
            both({"Antwort1"});
            for (int k = 2; k <= 4; ++k)
                if (!s.Cell(line, "Variable" + std::to_string(k)).empty())
                    r.both.push_back("Antwort" + std::to_string(k));
        }
        if (t == "einfuege")
            plain({"Variable1", "Variable2"});
        return r;
    }
    // Control lines take exactly one branch. Where a branch fills both lists, the comma operator
    // makes the two calls one statement, so the chain holds together without braces.
    if (t == "verzweigung")
        plain({"Variable1", "Variable2", "Variable3", "Folgetext1", "Folgetext2", "Folgetext3"});
    else if (t == "timing")
        plain({"Folgetext1", "Folgetext2"});
    else if (t == "kapitel" || t == "kapitelohnepling" || t == "kapitelergebnis" || t == "farbwechsel")
        both({"Text"}), plain({"Folgetext"});
    else if (t == "kapitelende")
        both({"Text", "Einschub"}), plain({"Weiter"});
    else if (t == "zukunft" || t == "level" || t == "prototype")
        both({"Text"});
    else if (t == "ende")
        plain({"Text", "Folgetext"});
    else if (t == "atmostart" || t == "atmoende" || t == "blackout" || t == "blackoutende" || t == "zufall")
        plain({"Folgetext"});
    else if (t == "zeichenbrett")
        both({"Text"}), plain({"Einschub", "Ton", "Weiter", "Folgetext"});
    else if (t == "aufnahme")
        both({"Text"}), plain({"Folgetext"});
    return r;
}

// Whether the line's story goes on at its "Folgetext".
bool FollowsFolgetext(const std::string& t) {
    // This test has to come before the one for elements: these types are elements too, but they
    // leave by numbered targets, and an empty "Folgetext" is no mistake on them.
    if (IsDecision(t) || t == "gamespeichern")
        return false;
    if (IsElement(t))
        return true;
    // The control lines missing from this set leave in another way, by numbered targets, by a
    // script or screen named in "Text", or by edges the graph works out.
    static const std::set<std::string> follow = {"kapitel", "kapitelohnepling", "kapitelergebnis", "ende",
                                                 "atmostart", "atmoende", "blackout", "blackoutende",
                                                 "farbwechsel", "zeichenbrett", "aufnahme", "zufall"};
    return follow.count(t) != 0;
}

std::string Trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks gives an empty string. Past this point there is at least one
    // other character, so the search from the end must succeed.
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Checks one script, in one call of Run. It keeps references to the content, the script and the
// report, so all three must outlive it, and it only ever adds to the report.
class Linter {
public:
    Linter(Content& content, const ScriptFile& script, LintReport& report)
        : content_(content), s_(script), report_(report) {}

    // Runs the checks from the header inwards. A script without "Typ" or without lines stops early
    // with a single finding, since everything after depends on lines that have a type.
    void Run() {
        if (!s_.HasColumn("Typ")) {
            Say(0, Severity::Error, "the header has no column \"Typ\"; no line can be read");
            return;
        }
        if (s_.LineCount() == 0) {
            Say(0, Severity::Warning, "the script has no lines below its header");
            return;
        }
        // insert reports false for a name already in the set, so each repetition after the first
        // occurrence gives its own warning.
        std::set<std::string> seen;
        for (const std::string& h : s_.header)
            if (!seen.insert(h).second)
                Say(0, Severity::Warning, "the header names the column \"" + h + "\" twice; the later cells win");
        // Must be built before the loop: the checks for story variants and endings in Line already
        // read the edges.
        graph_ = BuildScriptGraph(s_, content_);
        for (int l = 1; l <= s_.LineCount(); ++l)
            Line(l);
        // Has to follow the loop, because only then is it known which columns the script's lines
        // read.
        ReportMissingColumns();
        FixedLines();
        Cycles();
        Unreachable();
    }

private:
    void Say(int line, Severity severity, std::string message) {
        Diagnostic d;
        d.file = s_.path;
        d.fileLine = line > 0 ? s_.FileLineOf(line) : 1;
        d.line = line;
        d.script = s_.name;
        d.severity = severity;
        d.message = line > 0 ? "line " + std::to_string(line) + " (" + s_.Typ(line) + "): " + std::move(message)
                             : std::move(message);
        report_.diagnostics.push_back(std::move(d));
    }
    void Error(int line, std::string m) { Say(line, Severity::Error, std::move(m)); }
    void Warn(int line, std::string m) { Say(line, Severity::Warning, std::move(m)); }
    void Note(int line, std::string m) { Say(line, Severity::Note, std::move(m)); }

    // A column the line reads that the header lacks; reported once per column, at the header.
    void Needs(int line, const std::string& column) {
        if (!s_.HasColumn(column) && !missing_.count(column))
            missing_[column] = line;
    }
    void ReportMissingColumns() {
        for (auto& [column, line] : missing_)
            Say(0, Severity::Error,
                "the header has no column \"" + column + "\", which line " + std::to_string(line) + " (" +
                    s_.Typ(line) + ") reads");
    }

    enum class Target { Required, Optional };
    // A line number in a cell: a whole number of an existing line.
    void CheckTarget(int line, const std::string& column, Target mode, const std::string& what = {}) {
        // A missing column is already collected by Needs; going on would repeat that one mistake
        // on every line that uses the column.
        if (!s_.HasColumn(column))
            return;
        const std::string text = s_.Cell(line, column);
        const std::string name = column + (what.empty() ? "" : " (" + what + ")");
        // Empty and 0 mean the same here, no target. That is an error for a required target and
        // passes without a word for an optional one.
        if (text.empty()) {
            if (mode == Target::Required)
                Error(line, name + " is empty: the story would go on at line 0, which does not exist");
            return;
        }
        auto v = CSVReader::ParseInt32(text);
        if (!v) {
            Error(line, name + " \"" + text + "\" is not a line number");
            return;
        }
        if (*v == 0) {
            if (mode == Target::Required)
                Error(line, name + " is 0: there is no line 0");
            return;
        }
        // Targets count from 1 to the number of lines: in a script of 40 lines, 40 passes and 41
        // is an error. An optional target that is filled must meet this as well.
        if (*v < 0 || *v > s_.LineCount())
            Error(line, name + " " + text + " lies past the end (the script has " + std::to_string(s_.LineCount()) +
                            " lines)");
    }
    // Empty cells pass, so a caller that needs a value has to check for that itself.
    void CheckInt(int line, const std::string& column, const std::string& what) {
        const std::string text = s_.Cell(line, column);
        if (!text.empty() && !CSVReader::ParseInt32(text))
            Error(line, column + " \"" + text + "\" must be a whole number (" + what + ")");
    }

    // Checks a single line by its cells. Two things end it early, an empty Typ and an unknown one,
    // because without a type it is unclear which columns the line should fill. A wrong number of
    // cells does not end it, so one pass can report several mistakes on the same line.
    void Line(int l) {
        const std::string t = s_.Typ(l);
        const int cells = s_.cellCount[static_cast<std::size_t>(l)];
        const int columns = static_cast<int>(s_.header.size());
        // Too few cells is the graver case, as the values of the last columns are lost. Surplus
        // cells lose nothing that a column name could reach, so they only give a warning.
        if (cells < columns)
            Error(l, "the line has " + std::to_string(cells) + " cells, the header " + std::to_string(columns) +
                         ": it is cut short (a missing \";\"?), and the columns after it are missing");
        else if (cells > columns)
            Warn(l, "the line has " + std::to_string(cells) + " cells, the header names " + std::to_string(columns) +
                        "; the cells after the last column are ignored");
        if (t.empty()) {
            Error(l, "the line has no Typ");
            return;
        }
        // An element is unknown only if neither language has a template for it. "weiter",
        // "einschub" and "artikel" are left out because their template depends on "Prefabname"; a
        // missing one is reported by Templates with that name. Returning here keeps a misspelled
        // control word from being blamed for lacking all the columns of an element.
        const bool element = IsElement(t);
        if (element && !content_.Template(TemplateOf(s_, l, false)).exists &&
            !content_.Template(TemplateOf(s_, l, true)).exists && t != "weiter" && t != "einschub" && t != "artikel") {
            Error(l, "unknown Typ \"" + t + "\": no control line has that name and there is no template \"UI/" + t + "\"");
            return;
        }

        const Reads reads = ReadsOf(s_, l, t);
        for (const std::string& c : reads.plain)
            Needs(l, c);
        for (const std::string& c : reads.both) {
            Needs(l, c);
            Needs(l, c + "_EN");
            // With either column missing from the header there is no pair to compare, and Needs
            // has already noted the gap.
            if (!s_.HasColumn(c) || !s_.HasColumn(c + "_EN"))
                continue;
            // Both cells empty is accepted, since many texts are optional. Filled German with
            // empty English is an error, the reverse just a warning.
            const bool de = !s_.Cell(l, c).empty(), en = !s_.Cell(l, c + "_EN").empty();
            if (de && !en)
                Error(l, c + "_EN is empty where " + c + " is filled: English readers see nothing there");
            else if (en && !de)
                Warn(l, c + " is empty where " + c + "_EN is filled: German readers see nothing there");
        }

        if (FollowsFolgetext(t))
            CheckTarget(l, "Folgetext", Target::Required);
        // These cells belong to every element, whatever its Typ. An empty delay or sound is fine;
        // a filled one must parse as a number or name a sound the content has.
        if (element) {
            Templates(l, t);
            const std::string delay = s_.Cell(l, "Verzoegerung");
            if (!delay.empty() && !CSVReader::ParseFloat(delay))
                Error(l, "Verzoegerung \"" + delay + "\" must be a number of seconds (with a point: 1.5)");
            if (const std::string ton = s_.Cell(l, "Ton"); !ton.empty() && !content_.HasSound(ton))
                Error(l, "Ton: no sound \"fx/" + ton + "\" (content/fx/" + ton + ".wav, .ogg or a recipe)");
        }
        if (IsDecision(t)) {
            for (int k = 1; k <= 2; ++k) {
                const std::string kk = std::to_string(k);
                CheckTarget(l, "Folgetext" + kk, Target::Required, "answer " + kk);
                if (const std::string snd = s_.Cell(l, "Sound" + kk); !snd.empty() && !content_.HasSound(snd))
                    Error(l, "Sound" + kk + ": no sound \"fx/" + snd + "\"");
                // Warns only if the label is empty in both languages. A label missing in one of
                // them was already caught by the comparison of the language pairs above.
                if (s_.Cell(l, "Entscheidung" + kk).empty() && s_.Cell(l, "Entscheidung" + kk + "_EN").empty())
                    Warn(l, "answer " + kk + " has no button label (Entscheidung" + kk + ")");
            }
        }
        // The words "beenden" and "einreichen" send the story to fixed lines instead of a target
        // cell. With either present "Folgetext1" may stay empty, but the fixed line must exist in
        // this script.
        if (t == "verzweigung" || t == "gamespeichern") {
            const bool exit2 = s_.Cell(l, "Variable2") == "beenden", exit3 = s_.Cell(l, "Variable3") == "einreichen";
            CheckTarget(l, "Folgetext1", exit2 || exit3 ? Target::Optional : Target::Required);
            CheckTarget(l, "Folgetext2", Target::Optional);
            CheckTarget(l, "Folgetext3", Target::Optional);
            if (exit2 && !s_.Exists(SD::kGiveUpLine))
                Error(l, "Variable2 \"beenden\" leads to line " + std::to_string(SD::kGiveUpLine) + ", which the script lacks");
            else if (exit3 && !s_.Exists(SD::kSubmitLine))
                Error(l, "Variable3 \"einreichen\" leads to line " + std::to_string(SD::kSubmitLine) +
                             ", which the script lacks");
        }
        // Both targets are required because the story time decides between them, and either can be
        // the one taken.
        if (t == "timing") {
            CheckTarget(l, "Folgetext1", Target::Required, "story time up to 240");
            CheckTarget(l, "Folgetext2", Target::Required, "story time over 240");
        }
        // The two cells are compared as text, not as numbers, so "5" and "05" count as different
        // although both pass the check for a whole number.
        if (t == "zeit" || t == "zeit_dusche") {
            CheckInt(l, "Einschub", "the minutes of story time the clock adds");
            if (s_.Cell(l, "Einschub") != s_.Cell(l, "Einschub_EN"))
                Error(l, "Einschub \"" + s_.Cell(l, "Einschub") + "\" and Einschub_EN \"" + s_.Cell(l, "Einschub_EN") +
                             "\" differ: the chapter title takes the time out again by the column of the reader's "
                             "language, so a chapter played again would count it twice");
        }
        if (t == "ende")
            CheckInt(l, "Text", "the number of the ending");
        // The length test comes first because substr would otherwise start before the beginning of
        // a one-character name. A name ending in "07" passes, one ending in "x7" does not.
        if (t == "kapitel" || t == "kapitelohnepling") {
            const std::string& n = s_.name;
            if (n.size() < 2 || !CSVReader::ParseInt32(n.substr(n.size() - 2)))
                Error(l, "a chapter title line needs a script whose name ends in its two-digit chapter number (" + n + ")");
        }
        // Both language cells are checked, since each can name a file of its own. A column that is
        // absent is left to Needs.
        if (t == "zeichenbrett" || t == "aufnahme")
            for (const char* col : {"Text", "Text_EN"})
                if (const std::string file = s_.Cell(l, col); s_.HasColumn(col) && !IsPlainFileName(file))
                    Error(l, std::string(col) + " \"" + file + "\" must be a plain file name in the reader's folder");
        // The resume line is not checked with CheckTarget because leaving it out is allowed: empty
        // or "0" gives a warning, a number outside the script an error. Text that is no number
        // matches neither branch below, as CheckInt has already reported it.
        if (t == "zeichenbrett") {
            CheckInt(l, "Einschub", "the line a reader who stops while drawing resumes at");
            const std::string resume = s_.Cell(l, "Einschub");
            if (auto v = CSVReader::ParseInt32(resume); v && (*v < 0 || *v > s_.LineCount()))
                Error(l, "Einschub (the resume line) " + resume + " lies past the end");
            else if (resume.empty() || resume == "0")
                Warn(l, "Einschub names no resume line: a reader who stops while drawing resumes where the slot last "
                        "turned a page");
        }
        if (t == "aufnahme" && !s_.Exists(SD::kNoMicrophoneLine))
            Error(l, "a reader who refuses the microphone goes on at line " + std::to_string(SD::kNoMicrophoneLine) +
                         ", which the script lacks");
        // The graph has worked out which lines this one can jump to, with a label for each; here
        // it only remains to see that those lines exist.
        if (t == "ZeigeDieStory")
            for (const Edge& e : graph_[l].edges)
                if (!s_.Exists(e.line))
                    Error(l, "the story variant \"" + e.label + "\" is line " + std::to_string(e.line) +
                                 ", which the script lacks");
        if (t == "BeendeDasSpiel")
            for (const Edge& e : graph_[l].edges)
                if (!s_.Exists(e.line))
                    Error(l, "the ending \"" + e.label + "\" is line " + std::to_string(e.line) + ", which the script lacks");
        if (t == "kapitelende" || t == "zukunft") {
            // A set, so that a script named alike in both languages is looked up and reported
            // once. If only one language is filled, the empty name and the filled one are judged
            // separately.
            std::set<std::string> named = {s_.Cell(l, "Text"), s_.Cell(l, "Text_EN")};
            for (const std::string& next : named)
                if (next.empty())
                    Error(l, "Text names no script to go on with");
                else if (!content_.ScriptPath(next))
                    Note(l, "the script \"" + next + "\" that follows is not there (yet)");
        }
        if (t == "level" || t == "prototype")
            for (const char* col : {"Text", "Text_EN"})
                if (const std::string screen = s_.Cell(l, col); s_.HasColumn(col) && !content_.Resources().ScenePath(screen))
                    Error(l, std::string(col) + ": no screen \"" + screen + "\" (scenes/" + screen + ".json)");
        // Only the presence of the other script is looked at here. Whether it has the line to
        // return to is checked by FixedLines when that script itself is linted.
        if (t == "prototype") {
            const ScriptFile* final = content_.Script(std::string(SD::kFinalScript));
            if (!final)
                Note(l, "the story comes back from the game at line " + std::to_string(SD::kPrototypeReturnLine) +
                            " of " + std::string(SD::kFinalScript) + ", which is not there (yet)");
        }
        if (t == "weiter")
            CoveredWord(l);
    }

    // Looks up the template for each language and checks that it can be read and contains the
    // element class the Typ relies on. A failure moves on to the other language, because its
    // template may be a different one with mistakes of its own.
    void Templates(int l, const std::string& t) {
        std::set<std::string> names;
        for (bool english : {false, true}) {
            const std::string name = TemplateOf(s_, l, english);
            // Where both languages use the same template, the second round is skipped, so its
            // mistakes are not listed twice.
            if (!names.insert(name).second)
                continue;
            const TemplateFacts& facts = content_.Template(name);
            const std::string lang = english ? " (English)" : " (German)";
            const bool variant = t == "weiter" || t == "einschub" || t == "artikel";
            if (!facts.exists) {
                Error(l, "no template \"" + name + "\"" + (variant ? " for Prefabname \"" + s_.Cell(l, "Prefabname") + "\"" + lang : ""));
                continue;
            }
            if (!facts.parseError.empty()) {
                Error(l, "the template \"" + name + "\" cannot be read: " + facts.parseError);
                continue;
            }
            auto need = [&](bool ok, const char* cls) {
                if (!ok)
                    Error(l, "the template \"" + name + "\" has no " + cls + ", which a line of Typ \"" + t + "\" needs");
            };
            if (t == "tippfeld")
                need(content_.Implements<TypingFieldElement>(facts), "typing field (Tippfeld)");
            if (t == "gamespeichern")
                need(content_.Implements<GameSavingElement>(facts), "game-saving element (GameSpeichern)");
            if (t == "einschub")
                need(content_.Implements<InsertTextElement>(facts), "insert text (einschubtext)");
            if (IsDecision(t))
                need(content_.Implements<DecisionElement>(facts), "decision (entscheidung)");
        }
    }

    // Compares the covered word with the text in each language. The three warnings exclude one
    // another and go from worst to mildest. For the text "du und du", the word "und" is found but
    // is not last; "du" is last, but it first occurs at 0 and last at 7, so the button would cover
    // the wrong one.
    void CoveredWord(int l) {
        for (const char* suffix : {"", "_EN"}) {
            const std::string word = s_.Cell(l, std::string("Einschub") + suffix);
            const std::string text = s_.Cell(l, std::string("Text") + suffix);
            if (word.empty() || text.empty())
                continue;
            const std::string where = std::string("Einschub") + suffix;
            const auto first = text.find(word);
            // Blanks after the last word are ignored here, but punctuation is not: "weiter" is not
            // the end of "Lies weiter."
            if (first == std::string::npos)
                Warn(l, where + ": the covered word \"" + word + "\" is not in the text; the button stays at its start");
            else if (!Trimmed(text).ends_with(word))
                Warn(l, where + ": the covered word \"" + word + "\" is not the text's last word; the button sits on its last line");
            else if (first != text.rfind(word))
                Warn(l, where + ": the covered word \"" + word + "\" occurs earlier in the text; the button covers the first one");
        }
    }

    // What the interpreter expects at its fixed lines.
    void FixedLines() {
        // True if some edge goes to another script or to an existing line, or if the story
        // finishes here. It reads the graph at `line`, so the caller must first make sure that the
        // line exists.
        auto leadsOn = [&](int line) {
            for (const Edge& e : graph_[line].edges)
                if (!e.script.empty() || s_.Exists(e.line))
                    return true;
            return graph_[line].stop == Stop::Finished;
        };
        // The lines below are jumped to by number, so inserting or deleting a line in this script
        // shifts them. The check can tell that a line is missing or leads nowhere, not that it
        // holds the right text.
        if (s_.name == SD::kFinalScript) {
            const int endings[] = {SD::kEndingLateSpaceMoney, SD::kEndingLateSpaceStory, SD::kEndingLateTreeMoney,
                                   SD::kEndingLateTreeStory,  SD::kEndingNextYear,       SD::kEndingSpaceMoney,
                                   SD::kEndingSpaceStory,     SD::kEndingTreeMoney,      SD::kEndingTreeStory,
                                   SD::kEndingStolen,         SD::kEndingProven};
            const int variants[] = {SD::kVariantAttack, SD::kVariantAttackPineapple, SD::kVariantAttackPizza,
                                    SD::kVariantPlain,  SD::kVariantPineapple,       SD::kVariantPizza};
            // A missing line is reported against the whole script, because it has no Typ or place
            // in the file that Say could look up.
            auto check = [&](int line, const std::string& what) {
                if (!s_.Exists(line))
                    Error(0, "line " + std::to_string(line) + " (" + what + ") is missing: the script has " +
                                 std::to_string(s_.LineCount()) + " lines");
                else if (!leadsOn(line))
                    Error(line, "this line is " + what + "; it must lead on, but its Folgetext goes nowhere");
            };
            for (int e : endings)
                check(e, "an ending the story selects");
            for (int v : variants)
                check(v, "a story variant the story selects");
            if (!s_.Exists(SD::kPrototypeReturnLine))
                Error(0, "line " + std::to_string(SD::kPrototypeReturnLine) +
                             " (where the story comes back from the prototype game) is missing");
        }
        if (s_.name == SD::kThemeScript) {
            if (!s_.Exists(SD::kThemeResetLine))
                Error(0, "line " + std::to_string(SD::kThemeResetLine) + " (a standard text that forgets the toppings) is missing");
            else if (s_.Typ(SD::kThemeResetLine) != "standard")
                Error(SD::kThemeResetLine, "this line must be a standard text: the interpreter forgets \"ananas\" and "
                                           "\"pizza\" when it places it");
        }
    }

    // Control lines that go on at once must not form a cycle: the story would hang in it.
    void Cycles() {
        // Finds groups of lines that can reach one another, using Tarjan's algorithm for strongly
        // connected components. The arrays have n + 1 entries so that line numbers serve as
        // indices; an index of -1 marks a line not yet visited.
        const int n = s_.LineCount();
        std::vector<int> index(n + 1, -1), low(n + 1, 0);
        std::vector<bool> onStack(n + 1, false);
        std::vector<int> stack;
        int counter = 0;
        std::function<void(int)> visit = [&](int v) {
            index[v] = low[v] = counter++;
            stack.push_back(v);
            onStack[v] = true;
            // Edges out of the script, to missing lines or to lines that do not go on at once are
            // left out, since none of them can keep the story turning inside this cycle.
            for (const Edge& e : graph_[v].edges) {
                const int w = e.line;
                if (!e.script.empty() || !s_.Exists(w) || !graph_[w].instant)
                    continue;
                if (index[w] < 0) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack[w]) {
                    // Only lines still on the stack belong to an open group. A line already taken
                    // off is part of a finished one and must not pull this line into it.
                    low[v] = std::min(low[v], index[w]);
                }
            }
            // Another line further down the stack is the entry to this group, so the lines stay
            // there until that one is done.
            if (low[v] != index[v])
                return;
            std::vector<int> component;
            int w = 0;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[w] = false;
                component.push_back(w);
            } while (w != v);
            // A line on its own forms a group of one, which is harmless unless it leads to itself;
            // that case needs a look at its edges.
            const bool selfLoop = std::any_of(graph_[v].edges.begin(), graph_[v].edges.end(),
                                              [&](const Edge& e) { return e.script.empty() && e.line == v; });
            if (component.size() < 2 && !selfLoop)
                return;
            std::sort(component.begin(), component.end());
            std::string lines;
            for (int c : component)
                lines += (lines.empty() ? "" : ", ") + std::to_string(c);
            Error(component.front(), "the control lines " + lines +
                                         " can lead into one another in a cycle: a story that gets here never shows "
                                         "another line");
        };
        // A single start would miss groups it cannot reach, so each instant line not yet visited
        // begins a search of its own.
        for (int l = 1; l <= n; ++l)
            if (graph_[l].instant && index[l] < 0)
                visit(l);
    }

    void Unreachable() {
        const std::vector<bool> reached = graph_.Reachable();
        for (int l = 1; l <= s_.LineCount(); ++l) {
            if (reached[static_cast<std::size_t>(l)])
                continue;
            int last = l;
            while (last < s_.LineCount() && !reached[static_cast<std::size_t>(last + 1)])
                ++last;
            Warn(l, last == l ? "no line, answer or branch leads to this line"
                              : "no line, answer or branch leads to lines " + std::to_string(l) + " to " +
                                    std::to_string(last));
            // The loop's own increment then steps past the run, so none of its lines is reported
            // again.
            l = last;
        }
    }

    Content& content_;
    const ScriptFile& s_;
    LintReport& report_;
    // Empty until Run has built it; the checks that index it rely on that.
    ScriptGraph graph_;
    // Missing column to the first line that reads it. The map is ordered, so these errors come out
    // sorted by column name.
    std::map<std::string, int> missing_;
};

const char* SeverityName(Severity s) {
    return s == Severity::Error ? "error" : s == Severity::Warning ? "warning" : "note";
}

// Shortens a path to one relative to the working directory. If that fails or would climb out of
// the directory with "..", the path is given as it was; the error code keeps a failure from
// throwing.
std::string DisplayPath(const fs::path& p) {
    std::error_code ec;
    fs::path rel = fs::proximate(p, ec);
    if (ec || rel.empty() || rel.string().starts_with(".."))
        return p.string();
    return rel.string();
}

} // namespace

LintReport LintScripts(Content& content, const std::vector<std::string>& scripts) {
    LintReport report;
    for (const std::string& name : scripts) {
        const ScriptFile* s = content.Script(name);
        // A name without a script becomes a finding and the remaining scripts are still checked.
        // The path is made up from the name, so the finding has a place to be sorted and shown
        // under.
        if (!s) {
            Diagnostic d;
            d.file = "csv/" + name + ".csv";
            d.script = name;
            d.message = "no script \"" + name + "\" in the content folders";
            report.diagnostics.push_back(std::move(d));
            continue;
        }
        Linter(content, *s, report).Run();
    }
    std::stable_sort(report.diagnostics.begin(), report.diagnostics.end(), [](const Diagnostic& a, const Diagnostic& b) {
        if (a.file != b.file)
            return a.file < b.file;
        return a.fileLine < b.fileLine;
    });
    return report;
}

// One finding per line, in the "path:line: severity: message" form that many editors can jump
// from. The number is the line in the file, while the message itself gives the script's own count.
std::string FormatDiagnostics(const LintReport& report) {
    std::ostringstream out;
    for (const Diagnostic& d : report.diagnostics)
        out << DisplayPath(d.file) << ":" << d.fileLine << ": " << SeverityName(d.severity) << ": " << d.message << "\n";
    return out.str();
}

// Carries both line numbers: "line" is the script's own count, 0 for a finding about the whole
// script, and "fileLine" the position in the file. The totals stand beside the list, so a reader
// of the JSON need not count.
std::string DiagnosticsJson(const LintReport& report) {
    nlohmann::json all = nlohmann::json::array();
    for (const Diagnostic& d : report.diagnostics)
        all.push_back({{"file", DisplayPath(d.file)},
                       {"fileLine", d.fileLine},
                       {"script", d.script},
                       {"line", d.line},
                       {"severity", SeverityName(d.severity)},
                       {"message", d.message}});
    nlohmann::json out = {{"errors", report.Errors()},
                          {"warnings", report.Warnings()},
                          {"notes", report.Notes()},
                          {"diagnostics", all}};
    return out.dump(2) + "\n";
}

} // namespace kap::authoring
