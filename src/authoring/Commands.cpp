/*
 * Parses and runs the subcommands that check, draw and explore story scripts. RunAuthoringCommand
 * picks a handler by the first word; the handler has Parse sort the rest into folders, names,
 * flags and values, checks them, does its work through the lint, graph or explorer functions and
 * turns the result into an exit code. Results go to standard output or to the named files, while
 * error messages, summaries and progress go to standard error, so the output can be piped. A
 * subcommand whose arguments do not fit prints its usage text and returns 64.
 */
#include "authoring/Commands.h"

#include "app/App.h"
#include "authoring/Explorer.h"
#include "authoring/Lint.h"
#include "authoring/StoryMap.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace kap::authoring {

namespace {

constexpr int kUsageError = 64;

// The options every subcommand shares, and its own ones as flags and values.
struct CommandLine {
    std::vector<std::filesystem::path> contentDirs;
    std::vector<std::string> names;
    std::vector<std::string> flags;
    // Kept in command-line order, duplicates included; Value depends on that order.
    std::vector<std::pair<std::string, std::string>> values;

    bool Flag(const std::string& f) const { return std::find(flags.begin(), flags.end(), f) != flags.end(); }
    std::optional<std::string> Value(const std::string& key) const {
        // Searched from the back, so the last one wins: "--lang de --lang en" gives en.
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (it->first == key)
                return it->second;
        return std::nullopt;
    }
};

// Parses "--content DIR" (repeatable), the flags and the options that take a value; everything
// else that does not start with "--" is a script name.
std::optional<CommandLine> Parse(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                                 const std::vector<std::string>& valued, std::string& error) {
    CommandLine c;
    // args[0] is the subcommand's own word.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto takes = [&](const std::string& name) { return std::find(valued.begin(), valued.end(), name) != valued.end(); };
        if (a == "--content" || takes(a)) {
            // The next word is taken as it is, even if it starts with "--": "--svg --dot" makes
            // --dot the file name. Only a missing word is an error.
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            if (a == "--content")
                c.contentDirs.emplace_back(args[++i]);
            else
                c.values.emplace_back(a, args[++i]);
        } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
            c.flags.push_back(a);
        } else if (a.starts_with("--")) {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            c.names.push_back(a);
        }
    }
    return c;
}

const char* kLintUsage =
    "usage: kapitel lint [--content DIR]... [--json] [SCRIPT...]\n"
    "Checks story scripts (all of the --content folders, or the built-in ones, when none is named).\n"
    "Prints FILE:LINE: error: WHAT and warnings; the exit code is 1 when there is an error.\n";

int Lint(const std::vector<std::string>& args) {
    std::string error;
    auto c = Parse(args, {"--json", "--help"}, {}, error);
    if (!c) {
        std::cerr << "kapitel lint: " << error << "\n" << kLintUsage;
        return kUsageError;
    }
    if (c->Flag("--help")) {
        std::cout << kLintUsage;
        return 0;
    }
    // Content::Implements looks component classes up by name in the class registry, so they are
    // registered before any checking starts.
    RegisterGameClasses();
    Content content(c->contentDirs);
    const std::vector<std::string> scripts = c->names.empty() ? content.DefaultScripts() : c->names;
    const LintReport report = LintScripts(content, scripts);
    if (c->Flag("--json")) {
        std::cout << DiagnosticsJson(report);
    } else {
        // Flushed before the summary goes to standard error, so that on a terminal the diagnostics
        // come first.
        std::cout << FormatDiagnostics(report) << std::flush;
        std::cerr << "kapitel lint: " << scripts.size() << (scripts.size() == 1 ? " script, " : " scripts, ")
                  << report.Errors() << (report.Errors() == 1 ? " error, " : " errors, ") << report.Warnings()
                  << (report.Warnings() == 1 ? " warning" : " warnings")
                  << (report.Notes() ? ", " + std::to_string(report.Notes()) + (report.Notes() == 1 ? " note" : " notes") : "")
                  << "\n";
    }
    // Warnings and notes alone leave the code at 0.
    return report.Errors() > 0 ? 1 : 0;
}

const char* kMapUsage =
    "usage: kapitel map SCRIPT [--content DIR]... [--lang de|en] (--svg FILE | --png FILE | --dot FILE)\n"
    "Draws the script as a graph: runs of lines as boxes, decisions and branches as labelled arrows,\n"
    "endings marked. --svg and --png need Graphviz (scripts/setup installs it); --dot writes its input.\n";

int Map(const std::vector<std::string>& args) {
    std::string error;
    auto c = Parse(args, {"--help"}, {"--svg", "--png", "--dot", "--lang"}, error);
    // With --help nothing else is checked, so "map --help" works without a script or an output.
    // Otherwise the first check that fails gives the message.
    if (c && !c->Flag("--help")) {
        if (c->names.size() != 1)
            error = "name one script";
        else if (!c->Value("--svg") && !c->Value("--png") && !c->Value("--dot"))
            error = "say where the map goes: --svg FILE, --png FILE or --dot FILE";
        else if (auto lang = c->Value("--lang"); lang && *lang != "de" && *lang != "en")
            error = "--lang takes de or en, not " + *lang;
    }
    if (!c || !error.empty()) {
        std::cerr << "kapitel map: " << error << "\n" << kMapUsage;
        return kUsageError;
    }
    if (c->Flag("--help")) {
        std::cout << kMapUsage;
        return 0;
    }
    RegisterGameClasses();
    Content content(c->contentDirs);
    const ScriptFile* script = content.Script(c->names[0]);
    if (!script) {
        std::cerr << "kapitel map: no script \"" << c->names[0] << "\" in the content folders\n";
        return 1;
    }
    MapOptions options;
    // Without --lang the empty optional differs from "en", so english is false.
    options.english = c->Value("--lang") == std::optional<std::string>("en");
    // Built once and used for every output asked for, so --dot, --svg and --png can be combined in
    // one run.
    const std::string dot = StoryMapDot(*script, BuildScriptGraph(*script, content), options);
    if (auto file = c->Value("--dot")) {
        std::ofstream out(*file, std::ios::binary | std::ios::trunc);
        out << dot;
        if (!out) {
            std::cerr << "kapitel map: cannot write " << *file << "\n";
            return 1;
        }
    }
    // Looks for --svg, then --png; a failed rendering ends the command and leaves the files
    // already written in place.
    for (const char* format : {"svg", "png"})
        if (auto file = c->Value(std::string("--") + format))
            if (!RenderDot(dot, format, *file, error)) {
                std::cerr << "kapitel map: " << error << "\n";
                return 1;
            }
    return 0;
}

const char* kExploreUsage =
    "usage: kapitel explore [--content DIR]... [--lang de|en] [--words W1,W2,...] [--max-states N]\n"
    "                       [--jobs N] [--frame S] [--patience S] [--horizon N] [--keys] [--json] [SCRIPT...]\n"
    "Walks every reader choice through the real story screen, headless, and reports the lines\n"
    "reached, every ending with a shortest path of choices, and every path that gets stuck, fails\n"
    "or never ends. --horizon N merges states by what their own script and the N - 1 after it test\n"
    "(faster, may miss combinations across scripts); --keys prints each new state's key to stderr.\n"
    "Exit code 1 for a fault or a line never reached, 2 when the state bound was hit.\n";

// The whole text must be a number: "1e3" gives 1000, while "12x", "+5" and an empty text give
// nothing.
std::optional<double> Number(const std::string& text) {
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size())
        return std::nullopt;
    return v;
}

int ExploreCommand(const std::vector<std::string>& args) {
    std::string error;
    auto c = Parse(args, {"--json", "--help", "--keys"}, {"--lang", "--words", "--max-states", "--jobs", "--frame", "--patience", "--horizon"}, error);
    ExploreOptions o;
    if (c) {
        o.contentDirs = c->contentDirs;
        o.scripts = c->names;
        o.printKeys = c->Flag("--keys");
        if (auto lang = c->Value("--lang")) {
            if (*lang != "de" && *lang != "en")
                error = "--lang takes de or en, not " + *lang;
            o.lang = *lang;
        }
        if (auto words = c->Value("--words")) {
            // The list given replaces the default words instead of adding to them.
            o.words.clear();
            std::string w;
            // The comma added at the end closes the last word, and empty ones are dropped: "a,,b"
            // gives a and b.
            for (char ch : *words + ",")
                if (ch == ',') {
                    if (!w.empty())
                        o.words.push_back(w);
                    w.clear();
                } else {
                    w += ch;
                }
            if (o.words.empty())
                error = "--words needs at least one word";
        }
        // Reads one number into out, and leaves out alone if the option is absent or its value
        // does not fit; in the second case error is set.
        auto positive = [&](const char* name, double& out, double least) {
            if (auto v = c->Value(name)) {
                auto n = Number(*v);
                if (!n || *n < least)
                    error = std::string(name) + " takes a number of at least " + std::to_string(least).substr(0, 4) + ", not " + *v;
                else
                    out = *n;
            }
        };
        // All pass through double because positive writes to one; the casts to int below cut
        // fractions off, so "--jobs 2.9" means 2. The horizon starts at 0, which stands when the
        // option is absent.
        double states = o.maxStates, jobs = o.jobs, frame = o.frameSeconds, patience = o.patience, horizon = 0;
        positive("--horizon", horizon, 0);
        o.horizon = static_cast<int>(horizon);
        positive("--max-states", states, 1);
        positive("--jobs", jobs, 1);
        positive("--frame", frame, 0.001);
        positive("--patience", patience, 1);
        o.maxStates = static_cast<int>(states);
        o.jobs = static_cast<int>(jobs);
        o.frameSeconds = static_cast<float>(frame);
        o.patience = patience;
    }
    // Errors are looked at before --help here, so "explore --help --lang fr" prints the usage to
    // standard error and returns 64.
    if (!c || !error.empty()) {
        std::cerr << "kapitel explore: " << error << "\n" << kExploreUsage;
        return kUsageError;
    }
    if (c->Flag("--help")) {
        std::cout << kExploreUsage;
        return 0;
    }
    // Progress rewrites one line with a carriage return, which would only clutter a log file, so
    // it is shown on a terminal alone.
    if (isatty(2))
        o.progress = [](int states, int segments) {
            std::cerr << "\rkapitel explore: " << states << " states, " << segments << " stretches read" << std::flush;
        };
    const ExploreReport report = Explore(o);
    // Wipes the progress line, so that the report starts on an empty one.
    if (isatty(2))
        std::cerr << "\r\033[K";
    std::cout << (c->Flag("--json") ? ExploreReportJson(report) : FormatExploreReport(report));
    if (!report.setupError.empty())
        return 1;
    // Comes ahead of the bound: a run that hit the bound and also left lines unreached returns 1,
    // so 2 means that the bound was hit with no fault and no line missed.
    if (report.Faults() > 0 || !report.AllLinesReached())
        return 1;
    return report.boundHit ? 2 : 0;
}

} // namespace

// These words have to match the ones RunAuthoringCommand dispatches: main asks here first, so a
// command added only there would not be reached from the command line.
bool IsAuthoringCommand(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "lint" || args[0] == "explore" || args[0] == "map");
}

int RunAuthoringCommand(const std::vector<std::string>& args) {
    if (args.empty())
        return kUsageError;
    if (args[0] == "lint")
        return Lint(args);
    if (args[0] == "map")
        return Map(args);
    if (args[0] == "explore")
        return ExploreCommand(args);
    std::cerr << "kapitel: unknown command " << args[0] << "\n";
    return kUsageError;
}

} // namespace kap::authoring
