#pragma once
// kapitel explore: walks every reader choice of the story through the real story screen, run
// headless in fixed frames: both answers of each decision, each word of the theme roulette, the
// microphone allowed and refused, and each word of a short list in each typing field. Between
// the choices the reader just reads on (StoryReader).
//
// Each choice is a snapshot: the process forks, and each child takes one answer, so the story
// screen, its timed sequences and the game state go on exactly as they were. States that cannot
// differ later are merged: at a choice the explorer looks at what the lines still ahead (in
// this script and the ones that follow) can test (the keywords of branches, the words of the
// story's ending and variant selections, the count of checkBefehle, the story time) and keys
// the state by the script, the line and that part of the choices string and time alone. A key
// seen before is not walked again. What only changes a text (a choice-dependent text, a typed
// word) does not keep states apart; such texts cannot stop a story or lead elsewhere.
//
// The report: lines reached per script, every ending, chapter end and exit with one shortest
// choice path to it, and every place where a path stops (stuck, script error, a loop that never
// ends) with its path. A bound on the number of states keeps the walk finite; the report says
// when it was hit.

#include "authoring/Content.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kap::authoring {

struct ExploreOptions {
    std::vector<std::filesystem::path> contentDirs;
    // The scripts to walk; the walk starts at those that no other one leads to. Empty: the
    // scripts of the content folders (the built-in story without them).
    std::vector<std::string> scripts;
    std::string lang = "de";
    // Typed into every typing field, one path each.
    std::vector<std::string> words = {"Ada", "Zoë"};
    int maxStates = 100000;
    // How far ahead the merging looks: 0, everywhere (states are merged only when nothing ahead
    // can tell them apart); n, what their own script and the n - 1 scripts after it test. A
    // horizon makes far fewer states on a long story, but a line or ending that only a
    // combination of choices from scripts further back reaches may be missed. Whatever the walk
    // reports, it met on a real way through the story.
    int horizon = 0;
    // Each new state's key on stderr, to see what keeps states apart.
    bool printKeys = false;
    // Snapshots walked at once.
    int jobs = 1;
    float frameSeconds = 1.0f / 30;
    // Seconds of story time in which nothing happens before a path counts as stuck.
    double patience = 30;
    // Told now and then how far the walk is (states, stretches read).
    std::function<void(int states, int segments)> progress;
};

struct ExploreFinding {
    enum class Kind {
        ChapterEnd,  // the chapter end panel, into a script that is not walked
        Finished,    // a "zukunft" line: an ending
        Menu,        // the story leaves for the main menu
        Game,        // a mini-game, and from there the menu
        Panel,       // a panel of the story screen took over
        Stuck,       // nothing to tap and nothing goes on
        Error,       // a script error
        NeverEnds,   // lines repeat without a choice, or every choice leads back
        Bound,       // the state bound stopped the walk here
    };
    Kind kind = Kind::Stuck;
    std::string script;
    int line = 0;
    std::string detail;
    // One shortest way there: the reader's choices in order.
    std::vector<std::string> path;
    // How many times a walk arrived here.
    int arrivals = 0;
    bool Fault() const { return kind == Kind::Stuck || kind == Kind::Error || kind == Kind::NeverEnds; }
};

struct ScriptCoverage {
    std::string script;
    int lines = 0;
    int reached = 0;
    std::vector<int> unreached;
};

struct ExploreReport {
    std::vector<ScriptCoverage> coverage;
    std::vector<ExploreFinding> findings;  // ends first, then faults
    int states = 0;
    // Complete choice paths through the merged states (may be huge); `loops` when choices can
    // lead back, which those counts leave out.
    double paths = 0;
    bool loops = false;
    bool boundHit = false;
    int segments = 0;
    double seconds = 0;
    std::string setupError;

    bool AllLinesReached() const;
    int Faults() const;
};

ExploreReport Explore(const ExploreOptions& options);
std::string FormatExploreReport(const ExploreReport& report);
std::string ExploreReportJson(const ExploreReport& report);
const char* FindingKindName(ExploreFinding::Kind kind);

} // namespace kap::authoring
