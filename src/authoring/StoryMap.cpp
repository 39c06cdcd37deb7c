/*
 * Turns a story script and its line graph into text for Graphviz, and can have the dot program
 * draw that text to a file. StoryMapDot works in three passes over shared tables: it counts how
 * many edges lead to each line, groups plain successions of lines into runs, then writes a box per
 * run and the arrows that leave each run's last line. The table from line to run is what lets an
 * arrow find the box its target line went into. RenderDot is independent of the graph: it feeds
 * the finished text to a child process through a pipe and judges success by the exit status.
 */
#include "authoring/StoryMap.h"

#include "engine/ui/Utf8.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The program has to declare this variable itself; it is passed on so that dot runs with the same
// environment as its parent.
extern char** environ;

namespace kap::authoring {

namespace {

// Text for a dot label in double quotes, one line.
std::string Escape(const std::string& s) {
    // Quotes and backslashes get a backslash in front, so cell text can neither end the quoted
    // string nor form one of dot's own escapes: a typed backslash followed by n shows as those two
    // characters. A line break becomes a space.
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n' || c == '\r')
            out += ' ';
        else
            out += c;
    }
    return out;
}

// A line's shown text for the map, without markup, cut to a length that keeps boxes narrow.
std::string Trimmed(const std::string& s) {
    // Cuts spaces only, at both ends; text of nothing but spaces comes back empty.
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string Shown(const ScriptFile& s, int line, bool english, std::size_t max = 42, const std::string& column = {}) {
    // A named column wins over the language choice, so the caller must pick the column of the
    // right language itself.
    std::string text = s.Cell(line, !column.empty() ? column : english ? "Text_EN" : "Text");
    std::string out;
    bool inTag = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            // "<br>" and the tags of rich text; "<wert>" stays, it says what is shown.
            if (text.compare(i, 6, "<wert>") == 0 || text.compare(i, 7, "<wert2>") == 0 ||
                text.compare(i, 10, "<einschub>") == 0) {
                // The bracket is copied without entering tag mode, so the rest of the placeholder
                // follows through the ordinary path below.
                out += c;
                continue;
            }
            inTag = true;
            // A break leaves a space so that words do not run together; other tags leave nothing.
            // "Hallo<br><b>du</b>" becomes "Hallo du". A tag that is not closed swallows the rest
            // of the text.
            out += text.compare(i, 4, "<br>") == 0 ? " " : "";
            continue;
        }
        if (inTag) {
            inTag = c != '>';
            continue;
        }
        out += c == '|' || c == '\n' ? ' ' : c;
    }
    // Shortening comes last, so the limit applies to the text without its tags rather than to the
    // raw cell.
    return Utf8::Shortened(out, max);
}

// Lines that are nodes of their own: what the reader does, where the story turns, titles and
// ends.
bool OwnNode(const LineNode& n) {
    static const std::set<std::string> own = {
        "entscheidung", "entscheidunginvertiert", "verzweigung", "timing", "ZeigeDieStory", "BeendeDasSpiel",
        "gamespeichern", "aufnahme", "tippfeld", "zufall", "zeichenbrett", "kapitel", "kapitelohnepling",
        "kapitelergebnis", "ende"};
    // A line with a stop counts whatever its typ, so a new typ needs an entry in the list only
    // when it has no stop.
    return own.count(n.typ) || n.stop != Stop::None;
}

// The one edge that runs on to the next line of a run, if the line has just that.
const Edge* OnlyNext(const LineNode& n) {
    // Exit edges are passed over, a second other edge gives null, and so does an edge into another
    // script. The kind of the one edge is not checked: a lone jump within the script can carry a
    // run on as well.
    const Edge* only = nullptr;
    for (const Edge& e : n.edges) {
        if (e.step == Step::Exit)
            continue;
        if (only)
            return nullptr;
        only = &e;
    }
    return only && only->script.empty() ? only : nullptr;
}

} // namespace

std::string StoryMapDot(const ScriptFile& s, const ScriptGraph& g, const MapOptions& options) {
    const int count = g.LineCount();
    const std::vector<bool> reached = g.Reachable();
    // Counts edges, not source lines: a line with two edges to the same target adds 2, which keeps
    // that target out of a run. Index is the line, entry 0 stays unused.
    std::vector<int> preds(static_cast<std::size_t>(count) + 1, 0);
    for (int l = 1; l <= count; ++l)
        for (const Edge& e : g[l].edges)
            if (e.script.empty() && e.step != Step::Exit && g.Exists(e.line))
                ++preds[static_cast<std::size_t>(e.line)];

    // Runs: a line joins the run of the line before it when that line leads only to it, it is
    // led to only from there, and neither is a node of its own.
    std::vector<int> runOf(static_cast<std::size_t>(count) + 1, 0);
    std::map<int, std::vector<int>> runs;  // first line -> lines
    for (int l = 1; l <= count; ++l) {
        if (runOf[static_cast<std::size_t>(l)])
            continue;
        // Lines are taken in ascending order, so every line below l already has its run and a new
        // run can only grow into higher, unassigned lines. With edges 5 to 6 to 7 and nothing else
        // leading to 6 or 7, the box is keyed by 5 and holds all three.
        std::vector<int>& run = runs[l];
        int cur = l;
        for (;;) {
            run.push_back(cur);
            runOf[static_cast<std::size_t>(cur)] = l;
            // The check comes after the line is added and again before a next line is taken, so a
            // node of its own ends up in a run of exactly one line. The labels below rely on this
            // when they look at the first line alone.
            if (OwnNode(g[cur]))
                break;
            const Edge* next = OnlyNext(g[cur]);
            if (!next || !g.Exists(next->line))
                break;
            const int n = next->line;
            // The run check also ends loops, since a line already placed is not taken twice.
            // Entries start their own box because the story can begin there, and equal
            // reachability keeps a box from being half grey.
            if (runOf[static_cast<std::size_t>(n)] || preds[static_cast<std::size_t>(n)] != 1 || OwnNode(g[n]) ||
                g.entries.count(n) || reached[static_cast<std::size_t>(n)] != reached[static_cast<std::size_t>(cur)])
                break;
            cur = n;
        }
    }

    std::ostringstream out;
    out << "digraph \"" << Escape(s.name) << "\" {\n"
        << "  graph [rankdir=TB, nodesep=0.3, ranksep=0.35, fontname=\"DejaVu Sans\", fontsize=16, labelloc=t,"
        << " label=\"" << Escape(s.name) << "  (" << count << " lines)\"];\n"
        << "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#f4f1ea\", color=\"#5b5346\","
        << " fontname=\"DejaVu Sans\", fontsize=10, margin=\"0.12,0.06\"];\n"
        << "  edge [fontname=\"DejaVu Sans\", fontsize=9, color=\"#5b5346\", fontcolor=\"#2d4a6b\"];\n";

    // Keys of script and line for which a note box has been written.
    std::set<std::string> otherScripts;
    for (auto& [first, lines] : runs) {
        const int last = lines.back();
        const LineNode& n = g[first];
        std::ostringstream label;
        const std::string range = lines.size() == 1 ? std::to_string(first) : std::to_string(first) + "–" + std::to_string(last);
        std::string shape, fill, extra;
        const bool english = options.english;
        // The typ is tested before the stop, so a typ with its own wording keeps it even if the
        // line also stops. What matches nothing is a plain run and lists its lines.
        if (n.typ == "entscheidung" || n.typ == "entscheidunginvertiert") {
            label << range << "  decision\\n" << Escape(Shown(s, first, english));
            shape = "box";
            fill = "#dbe8f5";
        } else if (n.typ == "verzweigung" || n.typ == "gamespeichern") {
            label << range << "  " << (n.typ == "verzweigung" ? "branch by keywords" : "game saved, then a branch");
            shape = "diamond";
            fill = "#e8e0f3";
        } else if (n.typ == "timing") {
            label << range << "  story time";
            shape = "diamond";
            fill = "#e8e0f3";
        } else if (n.typ == "ZeigeDieStory") {
            label << range << "  the story variant";
            shape = "diamond";
            fill = "#e8e0f3";
        } else if (n.typ == "BeendeDasSpiel") {
            label << range << "  the ending";
            shape = "diamond";
            fill = "#e8e0f3";
        } else if (n.typ == "tippfeld") {
            label << range << "  the reader types " << Escape(s.Cell(first, "Text"));
            fill = "#dbe8f5";
        } else if (n.typ == "zufall") {
            label << range << "  the theme roulette";
            fill = "#dbe8f5";
        } else if (n.typ == "zeichenbrett") {
            label << range << "  the reader draws " << Escape(s.Cell(first, "Text"));
            fill = "#dbe8f5";
        } else if (n.typ == "kapitel" || n.typ == "kapitelohnepling" || n.typ == "kapitelergebnis") {
            label << range << "  title: " << Escape(Shown(s, first, english));
            shape = "box";
            fill = "#fbf3c8";
        } else if (n.typ == "ende") {
            label << range << "  ending number " << Escape(s.Cell(first, "Text"));
            shape = "doubleoctagon";
            fill = "#f7d9a8";
        } else if (n.typ == "aufnahme") {
            label << range << "  the recorder (" << Escape(s.Cell(first, "Text")) << ")";
            fill = "#dbe8f5";
        } else if (n.stop == Stop::ChapterEnd) {
            label << range << "  chapter end\\n→ " << Escape(s.Cell(first, english ? "Text_EN" : "Text"));
            shape = "house";
            fill = "#cfe8cf";
        } else if (n.stop == Stop::Finished) {
            label << range << "  ENDING: the slot is finished\\n→ " << Escape(s.Cell(first, english ? "Text_EN" : "Text"));
            shape = "doubleoctagon";
            fill = "#f7d9a8";
        } else if (n.stop == Stop::Menu) {
            label << range << "  to the main menu";
            shape = "house";
            fill = "#cfe8cf";
        } else if (n.stop == Stop::Game) {
            label << range << "  " << n.typ << ": the game " << Escape(s.Cell(first, "Text"));
            shape = "house";
            fill = "#cfe8cf";
        } else if (n.stop == Stop::Panel || n.stop == Stop::Halt) {
            label << range << "  " << n.typ << "\nthe story stops; only an element goes on";
            shape = "octagon";
            fill = "#f3e0d6";
        } else {
            label << range;
            // Up to four lines are shown in full; a longer run shows three and a count. Five lines
            // give three and "2 more lines", so the count is at least 2 and the plural holds.
            const std::size_t shownLines = lines.size() <= 4 ? lines.size() : 3;
            for (std::size_t i = 0; i < shownLines; ++i) {
                const int l = lines[i];
                const std::string& typ = g[l].typ;
                std::string what = Shown(s, l, english);
                // A text made of the variants alone shows its first variant.
                if ((typ == "auswahl" || typ == "auswahlinvertiert") && Trimmed(what) == "<wert>")
                    what = Shown(s, l, english, 42, english ? "Antwort1_EN" : "Antwort1") + " / …";
                else if (g[l].control)
                    what = typ + (s.Cell(l, "Text").empty() ? "" : ": " + what);
                else if (what.empty())
                    what = typ;
                // In dot, \l ends a line and aligns it left, where \n centres it. Each entry
                // starts with the mark that closes the line before it, and the last one is closed
                // after the loop.
                label << "\\l" << Escape(what);
            }
            if (shownLines < lines.size())
                label << "\\l… " << (lines.size() - shownLines) << " more lines";
            label << "\\l";
        }
        // This comes after the choice of colour so that grey replaces it. The first line speaks
        // for the whole box, as a run does not mix reached and unreached lines.
        if (!reached[static_cast<std::size_t>(first)]) {
            fill = "#e6e6e6";
            extra = ", style=\"rounded,filled,dashed\", fontcolor=\"#777777\"";
        }
        // The label is written as it stands: it holds dot's own line breaks, and escaping it as a
        // whole would turn them into visible backslashes.
        out << "  L" << first << " [label=\"" << label.str() << "\"";
        if (!shape.empty() && shape != "box")
            out << ", shape=" << shape << (shape == "diamond" ? "" : "") ;
        if (!fill.empty())
            out << ", fillcolor=\"" << fill << "\"";
        out << extra << "];\n";
    }

    // Arrows: from the last line of each run.
    for (auto& [first, lines] : runs) {
        const int last = lines.back();
        for (const Edge& e : g[last].edges) {
            // Exit edges get no arrow, in keeping with the count of edges above, which leaves them
            // out too.
            if (e.step == Step::Exit)
                continue;
            std::string target;
            if (!e.script.empty()) {
                if (e.step != Step::Script)
                    continue;
                // Numbered by how many such boxes exist so far, S_0, then S_1; the set only grows,
                // so a number is not given out twice.
                target = "S_" + std::to_string(otherScripts.size());
                const std::string key = e.script + ":" + std::to_string(e.line);
                bool known = false;
                for (const std::string& o : otherScripts)
                    known = known || o == key;
                if (known)
                    continue;
                otherScripts.insert(key);
                out << "  " << target << " [label=\"" << Escape(e.script) << " line " << e.line
                    << "\", shape=note, fillcolor=\"#ffffff\"];\n";
            } else if (g.Exists(e.line)) {
                target = "L" + std::to_string(runOf[static_cast<std::size_t>(e.line)]);
            } else {
                target = "M" + std::to_string(last) + "_" + std::to_string(e.line);
                out << "  " << target << " [label=\"line " << e.line << "\\nis missing\", shape=box,"
                    << " fillcolor=\"#f5c6c6\", color=\"#a33\"];\n";
            }
            // Going on to the next line is the ordinary case and needs no words; a jump replaces
            // whatever label the edge had.
            std::string label = e.step == Step::Next ? "" : e.label;
            if (e.step == Step::Jump)
                label = "goes on at " + std::to_string(e.line);
            // An arrow into the middle of a run names its line.
            if (e.script.empty() && g.Exists(e.line) && runOf[static_cast<std::size_t>(e.line)] != e.line)
                label += (label.empty() ? "" : " ") + std::string("→ line ") + std::to_string(e.line);
            out << "  L" << first << " -> " << target;
            std::string attrs;
            if (!label.empty())
                attrs += "label=\" " + Escape(label) + " \"";
            if (e.step == Step::Jump || e.step == Step::NoMicrophone || e.step == Step::Script)
                attrs += std::string(attrs.empty() ? "" : ", ") + "style=dashed";
            if (e.script.empty() && g.Exists(e.line) && e.line <= last && runOf[static_cast<std::size_t>(e.line)] <= first)
                attrs += std::string(attrs.empty() ? "" : ", ") + "color=\"#a35d2d\"";
            if (!attrs.empty())
                out << " [" << attrs << "]";
            out << ";\n";
        }
    }
    out << "}\n";
    return out.str();
}

bool RenderDot(const std::string& dot, const std::string& format, const std::string& file, std::string& error) {
    int input[2];
    if (pipe(input) != 0) {
        error = std::string("cannot start dot: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads the pipe as its standard input. Its copy of the write end must be closed, or
    // dot would hold its own input open and wait for an end that never comes.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    // The file name goes to dot as one argument; no shell sees it.
    const std::string formatArg = "-T" + format;
    // The call wants plain char pointers and a closing null. The strings behind them stay alive
    // until it returns, as both are held in this function's scope or the caller's.
    std::vector<char*> argv = {const_cast<char*>("dot"), const_cast<char*>(formatArg.c_str()), const_cast<char*>("-o"),
                               const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "dot", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the read end closed, a write after dot has gone fails instead of
    // blocking on a full pipe.
    close(input[0]);
    // The spawn call returns the error number itself and does not report through errno; ENOENT
    // means no dot was found on the search path.
    if (rc != 0) {
        close(input[1]);
        error = rc == ENOENT ? "Graphviz's dot is not installed (scripts/setup installs it); --dot FILE writes the graph "
                               "without it"
                             : std::string("cannot start dot: ") + std::strerror(rc);
        return false;
    }
    // dot that ends early must not take this program with it.
    struct sigaction ignore {}, old {};
    // The setting holds for the whole process, so the old one is kept and put back below. It comes
    // after the spawn because an ignored signal stays ignored in a started program, and dot should
    // not inherit that.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    std::size_t written = 0;
    while (written < dot.size()) {
        // A pipe may take just part of the text, so the loop goes on from what was written. An
        // interrupted call is repeated; any other failure ends the writing and leaves the verdict
        // to the exit status.
        const ssize_t n = write(input[1], dot.data() + written, dot.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // Closing is what tells dot the graph is complete. It has to come before the wait, or both
    // processes would wait for each other.
    close(input[1]);
    sigaction(SIGPIPE, &old, nullptr);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A dot ended by a signal has no exit status and is reported as -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "dot failed on the graph (exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return false;
    }
    return true;
}

} // namespace kap::authoring
