#pragma once
// A story script as a graph of its lines: where each line can lead (its follow-up lines, a
// decision's answers, the branches, the lines the interpreter jumps to by number, a template
// that continues at a line of its own), where the story stops, and what each line looks at and
// changes in the choices string. lint checks it, map draws it, explore works out from it which
// keywords can still matter.
//
// The graph reads the cells as the interpreter does, but forgives what does not parse (lint
// reports that): a target that is not a whole number leads nowhere.

#include "authoring/Content.h"

#include <set>
#include <string>
#include <vector>

namespace kap::authoring {

enum class Step {
    Next,          // the line's "Folgetext": the story goes on
    Answer,        // a decision's answer
    Branch,        // a branch by keywords ("verzweigung", "gamespeichern")
    Time,          // "timing"
    Variant,       // "ZeigeDieStory"
    Ending,        // "BeendeDasSpiel"
    Jump,          // the element's template continues at a line by number
    Exit,          // every branch by keywords leads here once "beenden" or "einreichen" is held
    NoMicrophone,  // the recorder, when the microphone is refused
    Script,        // another script: the next chapter, the result script, the prototype's return
};

struct Edge {
    Step step = Step::Next;
    int line = 0;
    // Empty: the same script.
    std::string script;
    std::string label;
};

// How the story stops at a line, if it does.
enum class Stop {
    None,
    ChapterEnd,  // "kapitelende": the chapter end panel, then the next script
    Finished,    // "zukunft": the slot is finished (an ending)
    Menu,        // "hauptmenu"
    Game,        // "level", "prototype": a mini-game
    Panel,       // "zumintro", "zummenu", "bewertungen": a panel with its own way on
    Halt,        // "feuerwerk", "tafelbild", "ergebnis": stops; only an element can go on
};

struct LineNode {
    std::string typ;
    // A control line; `instant` ones go on at once, in the same step (a chain).
    bool control = false;
    bool instant = false;
    std::vector<Edge> edges;
    Stop stop = Stop::None;
    // What the line tests and changes, for the explorer's state merging.
    std::vector<std::string> tests;     // keywords tested as held (GameSystem::HasItem)
    std::vector<std::string> anywhere;  // words looked for anywhere in the choices string
    bool testsAnyKeyword = false;       // an empty keyword: held whenever any keyword is
    bool testsTime = false;             // story time
    int minutes = 0;                    // what a clock line adds to the story time
    bool countsGames = false;           // GameSystem::checkBefehle counts its two lists here
    std::vector<std::string> writes;    // keywords stored or removed
    // Keywords the line removes (RemoveItem also takes every keyword ending in the removed one:
    // "falke" takes "#falke"), and keywords it sets one way or the other (the game's "space"
    // and "baum"): after the line their earlier state no longer matters.
    std::vector<std::string> kills, sets;
    // What the line shows (German), for the map.
    std::string text;
};

struct ScriptGraph {
    std::string script;
    // Index = line; entry 0 unused.
    std::vector<LineNode> lines;
    // Line 1 and the lines the program starts or resumes at by number.
    std::set<int> entries;

    int LineCount() const { return lines.empty() ? 0 : static_cast<int>(lines.size()) - 1; }
    bool Exists(int line) const { return line >= 1 && line <= LineCount(); }
    const LineNode& operator[](int line) const { return lines[static_cast<std::size_t>(line)]; }
    // Which lines can be reached from the entries within the script.
    std::vector<bool> Reachable() const;
};

// The Typ values the interpreter acts on itself (no template).
bool IsControlTyp(const std::string& typ);
// Control lines after which the next line follows at once.
bool IsInstantTyp(const std::string& typ);
// The template an element line places, in German or English.
std::string TemplateOf(const ScriptFile& script, int line, bool english);

ScriptGraph BuildScriptGraph(const ScriptFile& script, Content& content);

} // namespace kap::authoring
