#include "authoring/Commands.h"

#include "app/App.h"
#include "authoring/Lint.h"
#include "authoring/StoryMap.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>

namespace kap::authoring {

namespace {

constexpr int kUsageError = 64;

// The options every subcommand shares, and its own ones as flags and values.
struct CommandLine {
    std::vector<std::filesystem::path> contentDirs;
    std::vector<std::string> names;
    std::vector<std::string> flags;
    std::vector<std::pair<std::string, std::string>> values;

    bool Flag(const std::string& f) const { return std::find(flags.begin(), flags.end(), f) != flags.end(); }
    std::optional<std::string> Value(const std::string& key) const {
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
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto takes = [&](const std::string& name) { return std::find(valued.begin(), valued.end(), name) != valued.end(); };
        if (a == "--content" || takes(a)) {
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
    RegisterGameClasses();
    Content content(c->contentDirs);
    const std::vector<std::string> scripts = c->names.empty() ? content.DefaultScripts() : c->names;
    const LintReport report = LintScripts(content, scripts);
    if (c->Flag("--json")) {
        std::cout << DiagnosticsJson(report);
    } else {
        std::cout << FormatDiagnostics(report) << std::flush;
        std::cerr << "kapitel lint: " << scripts.size() << (scripts.size() == 1 ? " script, " : " scripts, ")
                  << report.Errors() << (report.Errors() == 1 ? " error, " : " errors, ") << report.Warnings()
                  << (report.Warnings() == 1 ? " warning" : " warnings")
                  << (report.Notes() ? ", " + std::to_string(report.Notes()) + (report.Notes() == 1 ? " note" : " notes") : "")
                  << "\n";
    }
    return report.Errors() > 0 ? 1 : 0;
}

const char* kMapUsage =
    "usage: kapitel map SCRIPT [--content DIR]... [--lang de|en] (--svg FILE | --png FILE | --dot FILE)\n"
    "Draws the script as a graph: runs of lines as boxes, decisions and branches as labelled arrows,\n"
    "endings marked. --svg and --png need Graphviz (scripts/setup installs it); --dot writes its input.\n";

int Map(const std::vector<std::string>& args) {
    std::string error;
    auto c = Parse(args, {"--help"}, {"--svg", "--png", "--dot", "--lang"}, error);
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
    options.english = c->Value("--lang") == std::optional<std::string>("en");
    const std::string dot = StoryMapDot(*script, BuildScriptGraph(*script, content), options);
    if (auto file = c->Value("--dot")) {
        std::ofstream out(*file, std::ios::binary | std::ios::trunc);
        out << dot;
        if (!out) {
            std::cerr << "kapitel map: cannot write " << *file << "\n";
            return 1;
        }
    }
    for (const char* format : {"svg", "png"})
        if (auto file = c->Value(std::string("--") + format))
            if (!RenderDot(dot, format, *file, error)) {
                std::cerr << "kapitel map: " << error << "\n";
                return 1;
            }
    return 0;
}

} // namespace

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
    std::cerr << "kapitel: unknown command " << args[0] << "\n";
    return kUsageError;
}

} // namespace kap::authoring
